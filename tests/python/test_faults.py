"""Each exception from a fault of the emulator. Every test runs under its own emulator
configuration (tests/python/CMakeLists.txt selects it by name)."""

import pathlib

import pytest
import t9l53


def test_no_adapter_is_an_adapter_error(tmp_path):  # --no-adapter: no USB adapter, no bus
    settings = tmp_path / "settings.cfg"
    settings.write_text("dongle = I2CKESTRONEL\n")
    # The maker's dongle is opened for each access; a Linux I2C bus when connecting.
    for first_access in (lambda: t9l53.Camera(settings).info(),
                         lambda: t9l53.Camera(dongle="I2CKESTRONEL")["Brightness"],
                         lambda: t9l53.Camera(dongle="I2CDEV", bus=3)):
        with pytest.raises(t9l53.AdapterError) as failure:
            first_access()
        assert str(failure.value)


def test_nack_is_camera_not_responding(cam, bus3):  # --nack "31 00": reads of Brightness
    with pytest.raises(t9l53.CameraNotResponding, match="Brightness") as failure:
        cam["Brightness"]
    assert failure.value.status == 0x1000
    with pytest.raises(t9l53.CameraNotResponding):
        cam.dump()
    lines = bus3.new_lines()
    assert lines[0] == "R 70 31 00 : NACK"
    # The dump stops at the first row that fails: Brightness is the first.
    assert lines[1:] == ["R 70 31 00 : NACK"]
    cam["Brightness"] = 0x10  # writes still go through
    assert bus3.new_lines() == ["W 70 30 00 10"]


def test_failed_verify_is_a_verify_error(cam, bus3, tmp_path):  # --ignore "A4 50": chunk 37
    saved = tmp_path / "saved.rgf"
    cam.save_eeprom(saved)
    lines = saved.read_text().splitlines()
    data = [i for i, line in enumerate(lines) if line.strip() and not line.startswith("//")]
    lines[data[37]] = " ".join(["5A"] * 16)
    edited = tmp_path / "edited.rgf"
    edited.write_text("\r\n".join(lines) + "\r\n")
    bus3.new_lines()
    with pytest.raises(t9l53.VerifyError, match="chunk 37") as failure:
        cam.write_eeprom(edited)
    assert failure.value.chunk == 37
    assert (tmp_path / "state") in pathlib.Path(failure.value.backup).parents
    assert "W 70 A4 50 " + " ".join(["5A"] * 16) in bus3.new_lines()
