"""examples/station.py on two emulated cameras (with distinct serial numbers, or, in the
`same_serial` run, with one serial number for both), one of which may not answer: its JSON
lines, what it did to the cameras, and its exit status."""

import json
import os
import subprocess
import sys

import t9l53
from conftest import data_lines

SERIAL = "0x" + "".join(f"{ord(c):02X}" for c in reversed("T9L53EMU00000001"))
SERIAL4 = "0x" + "".join(f"{ord(c):02X}" for c in reversed("T9L53EMU00000002"))


def run_station(tmp_path, registers, *settings):
    result = subprocess.run(
        [sys.executable, os.environ["T9L53_STATION"], "--wait-scale", "0",
         "--registers", str(registers), "--eeprom-dir", str(tmp_path / "eeproms"),
         *map(str, settings)],
        capture_output=True, text=True, timeout=60)
    return result.returncode, [json.loads(line) for line in result.stdout.splitlines()]


def known_state(cam, tmp_path):
    """A register file with Brightness 0x4C; the camera itself left at 0x80."""
    cam["Brightness"] = 0x4C
    registers = tmp_path / "known-state.rgf"
    cam.save_registers(registers)
    cam["Brightness"] = 0x80
    return registers


def test_one_camera_fails_the_other_is_set_and_saved(cam, bus3, tmp_path):
    registers = known_state(cam, tmp_path)
    silent = tmp_path / "silent.cfg"
    silent.write_text("dongle = I2CDEV\nbus = 4\ndevice = 0x72\n")  # nobody at 0x72 on bus 4
    bus3.new_lines()

    status, records = run_station(tmp_path, registers, bus3.settings, silent)

    assert status == 1
    assert [r["settings"] for r in records] == [str(bus3.settings), str(silent)]
    good, bad = records
    assert (good["serial"], good["result"]) == (SERIAL, "pass")
    assert "error" not in good and isinstance(good["time"], float) and good["time"] >= 0
    assert (bad["serial"], bad["result"]) == (None, "fail")
    assert bad["error"].startswith("CameraNotResponding: ")
    assert isinstance(bad["time"], float)
    # Applied, read back, and the EEPROM kept under the serial number.
    assert "W 70 30 00 4C" in bus3.new_lines()
    assert cam["Brightness"] == 0x4C
    assert len(data_lines(tmp_path / "eeproms" / (SERIAL + ".rgf"))) == 64


def test_every_camera_passes_each_with_its_own_file(cam, bus3, bus4, tmp_path):
    registers = known_state(cam, tmp_path)
    status, records = run_station(tmp_path, registers, bus3.settings, bus4.settings)
    assert status == 0
    assert [r["result"] for r in records] == ["pass", "pass"]
    assert [r["serial"] for r in records] == [SERIAL, SERIAL4]
    with t9l53.Camera(bus4.settings) as cam4:
        assert cam4["Brightness"] == 0x4C
    saved = sorted(path.name for path in (tmp_path / "eeproms").iterdir())
    assert saved == sorted([SERIAL + ".rgf", SERIAL4 + ".rgf"])


def test_same_serial_fails_both_cameras_and_writes_nothing(cam, bus3, bus4, tmp_path):
    registers = known_state(cam, tmp_path)
    bus3.new_lines()
    bus4.new_lines()
    status, records = run_station(tmp_path, registers, bus3.settings, bus4.settings)
    assert status == 1
    assert [(r["serial"], r["result"]) for r in records] == [(SERIAL, "fail")] * 2
    assert records[0]["error"] == (f"DuplicateSerial: serial {SERIAL} is also reported by "
                                   f"{bus4.settings}; nothing written: give each camera its "
                                   "own serial number")
    assert records[1]["error"].startswith(f"DuplicateSerial: serial {SERIAL} is also reported "
                                          f"by {bus3.settings}; ")
    # Identified only: no register written, no EEPROM read, no file made.
    for bus in (bus3, bus4):
        lines = bus.new_lines()
        assert lines and all(line.startswith("R 70 ") for line in lines), lines
        assert not any(line.startswith("R 70 A") for line in lines)
    assert list((tmp_path / "eeproms").iterdir()) == []
    assert cam["Brightness"] == 0x80


def test_a_bad_register_file_fails_every_camera(bus3, tmp_path):
    registers = tmp_path / "not-a-dump.rgf"
    registers.write_text("hello\n")
    status, records = run_station(tmp_path, registers, bus3.settings)
    assert status == 1
    assert records[0]["error"].startswith("DumpFileError: ")
    assert bus3.new_lines()[-1].startswith("R 70 25 : ")  # identity read, nothing written
