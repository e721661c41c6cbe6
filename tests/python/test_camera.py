"""The camera's methods against the emulated camera on /dev/i2c-3, checked on the emulator's
trace of the bus wherever they write."""

import threading

import pytest
import t9l53

SERIAL = "T9L53EMU00000001"  # the emulated camera's, byte 0 first


def test_help_is_the_reference():
    text = t9l53.Camera.__doc__ + "".join(
        getattr(t9l53.Camera, name).__doc__ or "" for name in dir(t9l53.Camera))
    for method in ("info", "read_register", "write_register", "dump", "refresh", "save_eeprom",
                   "write_eeprom", "save_registers", "load_registers", "command", "trace"):
        assert getattr(t9l53.Camera, method).__doc__, method
    assert "settings" in text and "context manager" in text


@pytest.mark.parametrize("error", [t9l53.AdapterError, t9l53.CameraNotResponding,
                                   t9l53.DumpFileError, t9l53.VerifyError])
def test_every_error_is_a_t9l53_error(error):
    assert issubclass(error, t9l53.Error)
    assert issubclass(t9l53.Error, Exception)


def test_settings_file_and_keywords_reach_the_same_camera(bus3):
    for opened in (lambda: t9l53.Camera(bus3.settings), lambda: t9l53.Camera(str(bus3.settings)),
                   lambda: t9l53.Camera(dongle="I2CDEV", bus=3),
                   lambda: t9l53.Camera(dongle="I2CDEV", bus="/dev/i2c-3", address=0x70,
                                        speed=400000)):
        with opened() as cam:
            assert (cam.dongle, cam.bus, cam.address) == ("I2CDEV", "/dev/i2c-3", 0x70)
            assert repr(cam) == "<t9l53.Camera I2CDEV /dev/i2c-3 at 0x70>"
            assert cam.read_register(0xFF) == 0x01
        assert cam.closed
    assert bus3.new_lines() == ["R 70 31 FF : 01"] * 4


@pytest.mark.parametrize("keywords", [
    {"settings": "x.cfg", "dongle": "I2CDEV"},
    {"dongle": "I2CDEVICE"},
    {"dongle": "I2CDEV", "bus": 3, "address": 0x71},
    {"dongle": "I2CDEV", "bus": 3, "address": 0x100},
])
def test_contradictory_or_unknown_settings_are_refused(keywords, bus3):
    with pytest.raises(ValueError):
        t9l53.Camera(**keywords)
    assert bus3.new_lines() == []


def test_a_settings_file_that_cannot_be_read(tmp_path):
    with pytest.raises(t9l53.Error, match="missing.cfg"):
        t9l53.Camera(tmp_path / "missing.cfg")


def test_info_as_the_window_shows_it(cam, bus3):
    info = cam.info()
    assert info == {"firmware": "1.23", "type": "AHD 30fps", "frame_rate": "30 Hz",
                    "serial": "0x" + "".join(f"{ord(c):02X}" for c in reversed(SERIAL)),
                    "adapter": "Linux I2C bus /dev/i2c-3", "address": 0x70}
    assert bus3.new_lines() == [
        "R 70 31 FF : 01", "R 70 31 FE : 17", "R 70 31 F4 : 03", "R 70 31 F5 : 1E",
        "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31"]


@pytest.mark.parametrize("name,register", [("Brightness", 0x00), ("brightness", 0x00),
                                           ("Gamma1", 0x03), ("0x00", 0x00)])
def test_parameters_by_name(cam, bus3, name, register):
    cam[name] = 0x10
    assert cam[name] == 0x10
    assert bus3.new_lines() == [f"W 70 30 {register:02X} 10", f"R 70 31 {register:02X} : 10"]


@pytest.mark.parametrize("name,value,error", [
    ("Nonsense", 1, KeyError),
    ("0xF9", 1, KeyError),  # a register without a row
    ("Brightness", 0x100, ValueError),
    ("Brightness", -1, ValueError),
])
def test_names_and_values_are_checked_before_the_bus(cam, bus3, name, value, error):
    with pytest.raises(error):
        cam[name] = value
    assert bus3.new_lines() == []


def test_a_value_above_the_rows_maximum_is_refused(cam, bus3):
    cam["Mirror"] = 0x03  # the row's maximum
    with pytest.raises(ValueError, match="0x03"):
        cam["Mirror"] = 0x04
    assert bus3.new_lines() == ["W 70 30 02 03"]


def test_registers_by_number(cam, bus3):
    cam.write_register(0xF9, 0x5A)
    assert cam.read_register(0xF9) == 0x5A
    for bad in (-1, 0x100):
        with pytest.raises(ValueError):
            cam.read_register(bad)
        with pytest.raises(ValueError):
            cam.write_register(0x00, bad)
    assert bus3.new_lines() == ["W 70 30 F9 5A", "R 70 31 F9 : 5A"]


def test_dump_reads_every_row_in_table_order(cam, bus3):
    cam["Brightness"] = 0x44
    bus3.new_lines()
    dump = cam.dump()
    lines = bus3.new_lines()
    assert len(dump) == 110 and len(lines) == 110
    assert list(dump)[:4] == ["Brightness", "Contrast", "Mirror", "Gamma1"]
    assert dump["Brightness"] == 0x44
    assert dump["FirmwareMajor"] == 0x01
    assert all(line.startswith("R 70 31 ") for line in lines)
    cam.refresh()
    assert bus3.new_lines() == lines


def test_maintenance_commands_with_their_steps(cam, bus3):
    cam["Brightness"] = 0x55
    assert cam.command("store") == ""
    cam["Brightness"] = 0x66
    cam.command("reboot")
    lines = bus3.new_lines()
    assert lines[:4] == ["W 70 30 00 55", "W 70 30 F0 01", "W 70 30 00 66", "W 70 30 F0 99"]
    # The reboot reads everything again: the stored value is back.
    assert len(lines) == 4 + 110
    assert cam["Brightness"] == 0x55
    assert "recover-factory" in t9l53.COMMANDS and "reboot" in t9l53.COMMANDS
    with pytest.raises(ValueError, match="reboot"):
        cam.command("explode")


def test_trace_logs_the_block_only(cam, bus3, tmp_path):
    log = tmp_path / "bus.log"
    with cam.trace(log):
        cam["Brightness"] = 0x21
        assert cam["Brightness"] == 0x21
    cam["Brightness"] = 0x22
    assert log.read_text().splitlines() == ["W 70 30 00 21", "R 70 31 00 : 21"]
    assert bus3.new_lines() == ["W 70 30 00 21", "R 70 31 00 : 21", "W 70 30 00 22"]


def test_a_closed_camera_does_nothing(bus3):
    with t9l53.Camera(bus3.settings) as cam:
        pass
    with pytest.raises(t9l53.Error, match="closed"):
        cam["Brightness"]
    cam.close()
    assert bus3.new_lines() == []


def test_other_threads_run_during_bus_io(cam, tmp_path):
    # The EEPROM write pauses 10 ms after each of its 64 chunks; without the interpreter lock
    # released, this thread could not count during them.
    t9l53.set_wait_scale(1)
    path = tmp_path / "eeprom.rgf"
    cam.save_eeprom(path)
    counted, stop = [0], threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    before = counted[0]
    cam.write_eeprom(path, backup=False, verify=False)
    during = counted[0] - before
    stop.set()
    counter.join()
    assert during > 100


@pytest.mark.parametrize("write,start", [
    (lambda cam: cam.__setitem__("MaintenanceCommand", 0x99), "MaintenanceCommand (0xF0)"),
    (lambda cam: cam.write_register(0xF0, 0x00), "MaintenanceCommand (0xF0)"),
    (lambda cam: cam.set("CameraType", 0x01), "CameraType (0xF4)"),
    (lambda cam: cam.write_register(0xFF, 0x02), "FirmwareMajor (0xFF)"),
])
def test_the_command_register_and_identity_rows_are_refused_as_the_tool_refuses_them(
        cam, bus3, write, start):
    with pytest.raises(ValueError) as refused:
        write(cam)
    assert str(refused.value).startswith(start)
    assert str(refused.value).endswith("; nothing written (force=True writes it anyway)")
    assert bus3.new_lines() == []


def test_writing_a_dump_back_by_name_never_gives_a_command(cam, bus3):
    refused = []
    for name, value in cam.dump().items():
        try:
            cam[name] = value
        except ValueError:
            refused.append(name)
    assert sorted(refused) == ["CameraType", "FirmwareMajor", "FirmwareMinor", "FrameRate",
                               "MaintenanceCommand"]
    assert not any(line.startswith(("W 70 30 F0", "W 70 30 F4")) for line in bus3.new_lines())


def test_forced_writes(cam, bus3):
    cam.write_register(0xF4, 0x03, force=True)
    assert bus3.new_lines() == ["W 70 30 F4 03"]
    # A command's code runs as that command: the reboot's wait and re-read.
    cam.set("MaintenanceCommand", 0x99, force=True)
    lines = bus3.new_lines()
    assert lines[0] == "W 70 30 F0 99" and len(lines) == 1 + 110


@pytest.mark.parametrize("kind,start,polls", [("auto", "10", 3), ("manual", "90", 0)])
def test_push_to_white_writes_the_measured_gains(cam, bus3, kind, start, polls):
    gains = cam.push_to_white(kind)
    lines = bus3.new_lines()
    assert lines[0] == f"W 70 30 1A {start}"
    assert len(lines) == 1 + polls + 6 + 6 + 6
    assert list(gains) == ["red", "green", "blue"]
    expected = []
    for colour, low_register in zip(("red", "green", "blue"), (0x22, 0x24, 0x26)):
        expected += [f"W 70 30 {low_register + 1:02X} {gains[colour] >> 8:02X}",
                     f"W 70 30 {low_register:02X} {gains[colour] & 0xFF:02X}"]
    assert lines[-6:] == expected
    with pytest.raises(ValueError):
        cam.push_to_white("sideways")
    assert bus3.new_lines() == []
