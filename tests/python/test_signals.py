"""Ctrl-C (SIGINT) and SIGTERM while the camera on /dev/i2c-3 works: t9l53-emulate sends the
signal to this process while the camera handles a chosen transaction. Each case runs under its
own emulator configuration (tests/python/CMakeLists.txt selects it by its id), as t9l53ctl's
signal rows do, and stops where the tool stops, with the tool's words."""

import os
import pathlib
import signal

import pytest
import t9l53
from conftest import data_lines

BACKUP = "the contents before the write are in {backup}"
CASES = {
    # id: (signal, chunks written, EEPROM chunk reads, backup saved, message)
    "at_backup": (signal.SIGINT, 0, 20, False,
                  "EEPROM write interrupted while the backup was read: nothing written, the "
                  "EEPROM is unchanged"),
    "at_first_chunk": (signal.SIGINT, 1, 64, True,
                       "EEPROM write interrupted: 1 of 64 chunks written; " + BACKUP),
    "at_chunk_20": (signal.SIGINT, 20, 64, True,
                    "EEPROM write interrupted: 20 of 64 chunks written; " + BACKUP),
    "at_last_chunk": (signal.SIGTERM, 64, 64, True,
                      "EEPROM write interrupted: 64 of 64 chunks written; " + BACKUP),
    "at_read_back": (signal.SIGTERM, 64, 64 + 20, True,
                     "EEPROM write interrupted in the read-back: 64 of 64 chunks written, 20 of "
                     "64 chunks read back, not verified; " + BACKUP),
    "at_the_end": (signal.SIGINT, 64, 128, True,
                   "EEPROM write complete and verified when the stop came; " + BACKUP),
}


def pattern_file(path):
    """An EEPROM dump whose every byte differs from the emulated camera's (0x5A and up)."""
    lines = [" ".join(f"{(0x5A + line + i) & 0xFF:02X}" for i in range(16)) for line in range(64)]
    path.write_text("\r\n".join(lines) + "\r\n")
    return path


@pytest.mark.parametrize("case", CASES)
def test_a_signal_stops_the_eeprom_write_at_its_next_safe_point(cam, bus3, tmp_path, case):
    number, written, reads, backed_up, message = CASES[case]
    with pytest.raises(t9l53.Interrupted) as stop:
        cam.write_eeprom(pattern_file(tmp_path / "pattern.rgf"))
    assert isinstance(stop.value, KeyboardInterrupt)
    assert not isinstance(stop.value, t9l53.Error)
    backups = sorted((tmp_path / "state").rglob("*.rgf"))
    assert len(backups) == (1 if backed_up else 0)
    backup = str(backups[0]) if backed_up else ""
    assert str(stop.value) == message.format(backup=backup)
    assert (stop.value.signal, stop.value.chunks_written, stop.value.backup) == (
        number, written, backup)
    lines = bus3.new_lines()
    chunk_writes = [line for line in lines if line.startswith("W 70 A")]
    assert len(chunk_writes) == written
    assert [line for line in lines if line.startswith("W ")] == chunk_writes
    assert len([line for line in lines if line.startswith("R 70 A")]) == reads
    # The EEPROM holds the file's first chunks and the backup's others.
    now = tmp_path / "now.rgf"
    cam.save_eeprom(now)
    expected = data_lines(tmp_path / "pattern.rgf")[:written]
    if backed_up:
        expected += data_lines(backup)[written:]
    assert data_lines(now)[:len(expected)] == expected
    # The interpreter's own handler is back: the next Ctrl-C is an ordinary KeyboardInterrupt.
    with pytest.raises(KeyboardInterrupt) as later:
        os.kill(os.getpid(), signal.SIGINT)
        for _ in range(1000):
            pass
    assert type(later.value) is KeyboardInterrupt


def test_a_signal_during_a_call_without_safe_points_comes_after_it(cam, bus3):
    # --interrupt-at "31 00": during the dump's read of Brightness, its first row.
    with pytest.raises(KeyboardInterrupt) as stop:
        cam.dump()
    assert type(stop.value) is KeyboardInterrupt
    lines = bus3.new_lines()
    assert lines[0].startswith("R 70 31 00 : ")
    assert len(lines) == 110  # the dump ran whole
