"""cam.compare against the camera on /dev/i2c-3: register files and EEPROM dumps, equal, one
place different, and files that hold no dump. It only reads."""

import pytest
import t9l53
from test_files import edited_eeprom


def writes(bus):
    return [line for line in bus.new_lines() if line.startswith("W ")]


@pytest.mark.parametrize("save", ["save_registers", "save_eeprom"])
def test_a_camera_equal_to_its_file_has_no_differences(cam, bus3, tmp_path, save):
    path = tmp_path / "saved.rgf"
    getattr(cam, save)(path)
    bus3.new_lines()
    assert cam.compare(path) == []
    lines = bus3.new_lines()
    assert lines and writes(bus3) == [] and all(line.startswith("R ") for line in lines)


def test_one_register_different(cam, bus3, tmp_path):
    cam["Brightness"] = 0x31
    path = tmp_path / "registers.rgf"
    cam.save_registers(path)
    cam["Brightness"] = 0x32
    bus3.new_lines()
    differences = cam.compare(path)
    assert differences == [t9l53.Difference(0x00, "Brightness", 0x32, 0x31)]
    difference = differences[0]
    assert (difference.where, difference.name, difference.camera, difference.file) == (
        0x00, "Brightness", 0x32, 0x31)
    assert writes(bus3) == []


def test_one_eeprom_byte_different(cam, bus3, tmp_path):
    saved, edited = edited_eeprom(cam, tmp_path, first_byte="A5")
    camera_value = int(next(line for line in saved.read_text().splitlines()
                            if line.strip() and not line.startswith("//"))[:2], 16)
    bus3.new_lines()
    differences = cam.compare(edited)
    assert len(differences) == 1
    where, name, camera, file = differences[0]
    assert (where, camera, file) == (0x000, camera_value, 0xA5)
    assert name == "page 0xA0 byte 0x00"
    assert writes(bus3) == []


@pytest.mark.parametrize("save,keep", [("save_registers", 8), ("save_eeprom", 32)])
def test_a_cut_file_is_a_dump_file_error(cam, bus3, tmp_path, save, keep):
    saved = tmp_path / "saved.rgf"
    getattr(cam, save)(saved)
    cut = tmp_path / "cut.rgf"
    lines = saved.read_text().splitlines()
    data = [i for i, line in enumerate(lines) if line.strip() and not line.startswith("//")]
    cut.write_text("\r\n".join(lines[:data[keep]]) + "\r\n")
    bus3.new_lines()
    with pytest.raises(t9l53.DumpFileError) as failure:
        cam.compare(cut)
    assert str(cut) in str(failure.value)
    assert failure.value.file == str(cut)
    # Nothing reached the camera: the file is judged first.
    assert bus3.new_lines() == []

