#!/usr/bin/env python3
"""A production-line station: bring every camera to a known state and keep its EEPROM.

For each settings file given (one camera each), in parallel:
  1. check that the camera answers (its identity),
  2. write the register file into it,
  3. read back every value written and compare,
  4. save its EEPROM to DIR/<serial>.rgf.
One JSON line per camera, in the order given: {"settings", "serial", "result", "time"} and,
for a camera that failed, "error". Exit status 0 when every camera passed, 1 otherwise.

    station.py --registers known-state.rgf --eeprom-dir eeproms cam1.cfg cam2.cfg
"""

import argparse
import concurrent.futures
import json
import os
import sys
import time

import t9l53


def run_camera(settings, registers, eeprom_dir):
    """The station's steps on one camera: its JSON record."""
    record = {"settings": settings, "serial": None, "result": "fail"}
    started = time.monotonic()
    try:
        with t9l53.Camera(settings) as cam:
            record["serial"] = cam.info()["serial"]
            written = cam.load_registers(registers)
            wrong = {name: value for name, value in written.items() if cam[name] != value}
            if wrong:
                raise t9l53.Error(f"read back other values than written: {sorted(wrong)}")
            cam.save_eeprom(os.path.join(eeprom_dir, record["serial"] + ".rgf"))
        record["result"] = "pass"
    except (t9l53.Error, OSError, ValueError) as failure:
        record["error"] = f"{type(failure).__name__}: {failure}"
    record["time"] = round(time.monotonic() - started, 3)
    return record


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--registers", required=True, help="register file to apply")
    parser.add_argument("--eeprom-dir", required=True, help="folder for the EEPROM files")
    parser.add_argument("--wait-scale", type=float, default=1.0,
                        help="multiply the camera's pauses (0 for emulated cameras)")
    parser.add_argument("settings", nargs="+", help="one settings file per camera")
    args = parser.parse_args(argv)
    t9l53.set_wait_scale(args.wait_scale)
    os.makedirs(args.eeprom_dir, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(args.settings)) as pool:
        records = list(pool.map(lambda s: run_camera(s, args.registers, args.eeprom_dir),
                                args.settings))
    for record in records:
        print(json.dumps(record), flush=True)
    return 0 if all(record["result"] == "pass" for record in records) else 1


if __name__ == "__main__":
    sys.exit(main())
