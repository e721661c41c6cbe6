"""EEPROM and register files through the camera on /dev/i2c-3: the tool's checks, the backup
and the read-back, on the emulator's trace."""

import pathlib

import pytest
import t9l53
from conftest import data_lines


def edited_eeprom(cam, tmp_path, first_byte="A5"):
    """The camera's EEPROM saved, with the first byte of its first data line changed."""
    saved = tmp_path / "saved.rgf"
    cam.save_eeprom(saved)
    lines, changed = [], False
    for line in saved.read_text().splitlines():
        if not changed and line.strip() and not line.startswith("//"):
            line, changed = first_byte + line[2:], True
        lines.append(line)
    edited = tmp_path / "edited.rgf"
    edited.write_text("\r\n".join(lines) + "\r\n")
    return saved, edited


def test_save_eeprom_reads_all_of_it_first(cam, bus3, tmp_path):
    path = tmp_path / "eeprom.rgf"
    cam.save_eeprom(path)
    lines = bus3.new_lines()
    assert len(data_lines(path)) == 64
    assert len(lines) == 64 and lines[0].startswith("R 70 A1 00 : ")
    assert all(line.startswith("R 70 A") for line in lines)


@pytest.mark.parametrize("backup,verify,reads", [(True, True, 128), (True, False, 64),
                                                 (False, True, 64), (False, False, 0)])
def test_write_eeprom_backs_up_writes_and_reads_back(cam, bus3, tmp_path, backup, verify, reads):
    _, edited = edited_eeprom(cam, tmp_path, first_byte=f"{reads // 2:02X}")
    bus3.new_lines()
    backup_path = cam.write_eeprom(edited, backup=backup, verify=verify)
    lines = bus3.new_lines()
    writes = [line for line in lines if line.startswith("W ")]
    assert len(writes) == 64
    assert writes[0].startswith(f"W 70 A0 00 {reads // 2:02X} ")
    # The backup also reads the serial number it is named by.
    assert len(lines) - 64 == reads + (1 if backup else 0)
    if backup:
        assert pathlib.Path(backup_path).is_file()
        assert len(data_lines(backup_path)) == 64
    else:
        assert backup_path == ""
    saved = tmp_path / "after.rgf"
    cam.save_eeprom(saved)
    assert data_lines(saved) == data_lines(edited)


@pytest.mark.parametrize("text,line", [
    ("", 0),
    ("hello\n", 1),
    ("// a comment\n00 11 22\n", 2),
    ("00 " * 16 + "\n", 0),  # one data line: cut short
])
def test_a_file_that_holds_no_dump_is_refused_with_its_line(cam, bus3, tmp_path, text, line):
    bad = tmp_path / "bad.rgf"
    bad.write_text(text)
    for write in (lambda: cam.write_eeprom(bad), lambda: cam.load_registers(bad)):
        with pytest.raises(t9l53.DumpFileError) as refused:
            write()
        assert refused.value.file == str(bad)
        if line:
            assert refused.value.line == line
        assert str(bad) in str(refused.value)
    assert bus3.new_lines() == []


@pytest.mark.parametrize("call", ["load_registers", "compare"])
def test_a_missing_file_is_a_dump_file_error(cam, bus3, tmp_path, call):
    with pytest.raises(t9l53.DumpFileError, match="Can't open file") as missing:
        getattr(cam, call)(tmp_path / "missing.rgf")
    assert missing.value.line == 0
    assert bus3.new_lines() == []


def test_an_eeprom_file_is_no_register_file(cam, bus3, tmp_path):
    eeprom = tmp_path / "eeprom.rgf"
    cam.save_eeprom(eeprom)
    bus3.new_lines()
    with pytest.raises(t9l53.DumpFileError, match="not a register file"):
        cam.load_registers(eeprom)
    assert bus3.new_lines() == []


def test_registers_saved_and_loaded_back(cam, bus3, tmp_path):
    cam["Brightness"] = 0x31
    path = tmp_path / "registers.rgf"
    cam.save_registers(path)
    assert len(data_lines(path)) == 16
    cam["Brightness"] = 0x32
    bus3.new_lines()
    written = cam.load_registers(path)
    lines = bus3.new_lines()
    assert written["Brightness"] == 0x31
    assert "FirmwareMajor" not in written and "MaintenanceCommand" not in written
    assert lines[0] == "W 70 30 00 31"
    assert len(lines) == len(written) and all(line.startswith("W 70 30 ") for line in lines)
    assert cam["Brightness"] == 0x31


def test_a_value_above_a_rows_maximum_refuses_the_whole_register_file(cam, bus3, tmp_path):
    path = tmp_path / "registers.rgf"
    cam.save_registers(path)
    text = path.read_text().splitlines()
    first = next(i for i, line in enumerate(text) if line.strip() and not line.startswith("//"))
    # Mirror (register 0x02) goes to 0x03 at most.
    values = text[first].split()
    values[2] = "04"
    text[first] = " ".join(values)
    path.write_text("\r\n".join(text) + "\r\n")
    bus3.new_lines()
    with pytest.raises(t9l53.DumpFileError, match="nothing written"):
        cam.load_registers(path)
    assert bus3.new_lines() == []


def test_a_register_file_is_never_written_into_the_eeprom(cam, bus3, tmp_path):
    """Page 0 only: writing it would zero pages 1 to 3, and a script has nobody to ask."""
    path = tmp_path / "registers.rgf"
    cam.save_registers(path)
    bus3.new_lines()
    with pytest.raises(t9l53.DumpFileError, match="holds register values only") as refused:
        cam.write_eeprom(path)
    assert refused.value.file == str(path)
    assert bus3.new_lines() == []
