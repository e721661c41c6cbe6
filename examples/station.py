#!/usr/bin/env python3
"""A production-line station: bring every camera to a known state and keep its EEPROM.

For each settings file given (one camera each), in parallel:
  1. check that the camera answers (its identity),
  2. write the register file into it,
  3. read back every value written and compare,
  4. save its EEPROM to DIR/<serial>.rgf.
Cameras that report the same serial number all fail before anything is written: their
EEPROM files would overwrite each other. One JSON line per camera, in the order given:
{"settings", "serial", "result", "time"} and, for a camera that failed, "error". Exit status 0
when every camera passed, 1 otherwise.

    station.py --registers known-state.rgf --eeprom-dir eeproms cam1.cfg cam2.cfg
"""

import argparse
import collections
import concurrent.futures
import json
import os
import sys
import time

import t9l53


class DuplicateSerial(Exception):
    """Another camera at this station reports the same serial number."""


class CameraChanged(Exception):
    """The camera on a settings file is no longer the one identified."""


def identify(settings):
    """The camera's serial number, or the failure that kept it from being read."""
    try:
        with t9l53.Camera(settings) as cam:
            return cam.info()["serial"], None
    except (t9l53.Error, OSError, ValueError) as failure:
        return None, failure


def run_camera(settings, registers, eeprom_dir, serial, failure, twins):
    """The station's steps on one camera whose identity was read: its JSON record."""
    record = {"settings": settings, "serial": serial, "result": "fail"}
    started = time.monotonic()
    try:
        if failure is not None:
            raise failure
        if twins:
            raise DuplicateSerial(f"serial {serial} is also reported by {', '.join(twins)}; "
                                  "nothing written: give each camera its own serial number")
        with t9l53.Camera(settings) as cam:
            # The same camera as identified, not one swapped in since.
            if cam.info()["serial"] != serial:
                raise CameraChanged(f"the camera changed: serial {cam.info()['serial']} "
                                      f"where {serial} was read; nothing written")
            written = cam.load_registers(registers)
            wrong = {name: value for name, value in written.items() if cam[name] != value}
            if wrong:
                raise t9l53.Error(f"read back other values than written: {sorted(wrong)}")
            cam.save_eeprom(os.path.join(eeprom_dir, record["serial"] + ".rgf"))
        record["result"] = "pass"
    except (t9l53.Error, OSError, ValueError, DuplicateSerial, CameraChanged) as error:
        record["error"] = f"{type(error).__name__}: {error}"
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
        identities = list(pool.map(identify, args.settings))
        holders = collections.defaultdict(list)
        for settings, (serial, _) in zip(args.settings, identities):
            if serial is not None:
                holders[serial].append(settings)
        records = list(pool.map(
            lambda s, identity: run_camera(
                s, args.registers, args.eeprom_dir, *identity,
                [other for other in holders.get(identity[0], []) if other != s]),
            args.settings, identities))
    for record in records:
        print(json.dumps(record), flush=True)
    return 0 if all(record["result"] == "pass" for record in records) else 1


if __name__ == "__main__":
    sys.exit(main())
