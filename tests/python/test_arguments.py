"""Bad arguments against the camera on /dev/i2c-3: each gives an exception, never a crash or a
hang (the run's ctest TIMEOUT bounds it), and nothing reaches the camera's EEPROM or registers."""

import os
import pathlib

import pytest
import t9l53
from conftest import data_lines


class BytesPath:
    """An os.PathLike that names its file as bytes."""

    def __fspath__(self):
        return b"/tmp/x.rgf"


PATH_CALLS = {
    "save_eeprom": lambda cam, path: cam.save_eeprom(path),
    "write_eeprom": lambda cam, path: cam.write_eeprom(path),
    "save_registers": lambda cam, path: cam.save_registers(path),
    "load_registers": lambda cam, path: cam.load_registers(path),
    "compare": lambda cam, path: cam.compare(path),
    "trace": lambda cam, path: cam.trace(path).__enter__(),
}
READERS = ("write_eeprom", "load_registers", "compare")


def place(tmp_path, what):
    """A path to something that is no dump file."""
    if what == "folder":
        return tmp_path
    if what == "fifo":
        os.mkfifo(tmp_path / "fifo")
        return tmp_path / "fifo"
    if what == "huge":  # 2 GiB, sparse
        with open(tmp_path / "huge.rgf", "wb") as huge:
            huge.truncate(2 << 30)
        return tmp_path / "huge.rgf"
    if what == "long line":  # under the size limit, one line far longer than a dump line
        (tmp_path / "long.rgf").write_text("// " + "x" * 900_000)
        return tmp_path / "long.rgf"
    raise AssertionError(what)


BAD_TYPES = [(None, TypeError), (3, TypeError), (b"e.rgf", TypeError), (object(), TypeError),
             (BytesPath(), TypeError), ("e\0.rgf", ValueError),
             (pathlib.Path("e\0.rgf"), ValueError)]


@pytest.mark.parametrize("call", PATH_CALLS)
@pytest.mark.parametrize("value,error", BAD_TYPES)
def test_a_path_is_str_or_pathlike_without_nul(cam, bus3, call, value, error):
    with pytest.raises(error):
        PATH_CALLS[call](cam, value)
    assert bus3.new_lines() == []
    assert cam.closed is False


@pytest.mark.parametrize("call", PATH_CALLS)
@pytest.mark.parametrize("what", ["folder", "fifo", "huge", "long line"])
def test_what_is_no_dump_file_is_refused_without_hanging(cam, bus3, tmp_path, call, what):
    if what in ("huge", "long line") and call not in READERS:
        pytest.skip("only read files are judged by their content")
    path = place(tmp_path, what)
    expected = t9l53.DumpFileError if call != "trace" else t9l53.Error
    with pytest.raises(expected) as failure:
        PATH_CALLS[call](cam, path)
    assert str(path) in str(failure.value)
    if call in READERS:
        assert failure.value.line in (0, 1)
    # The backup read or the probe of a writer may have read; nothing was written.
    assert [line for line in bus3.new_lines() if line.startswith("W ")] == []


def test_a_huge_file_is_refused_by_its_size(cam, tmp_path):
    with pytest.raises(t9l53.DumpFileError, match="larger than 1048576 bytes") as failure:
        cam.write_eeprom(place(tmp_path, "huge"))
    assert failure.value.line == 0


@pytest.mark.parametrize("keywords,error", [
    ({"settings": 3}, TypeError),
    ({"settings": "s\0.cfg"}, ValueError),
    ({"dongle": "I2CDEV\n", "bus": 3}, ValueError),
    ({"dongle": "I2CDEV", "bus": "3\ndevice = 0x72"}, ValueError),
    ({"dongle": "I2CDEV", "bus": "3\r"}, ValueError),
    ({"dongle": "I2CDEV", "bus": "/dev/i2c-3\0"}, ValueError),
    ({"dongle": "I2CDEV", "bus": 3.0}, TypeError),
    ({"dongle": "I2CDEV", "bus": [3]}, TypeError),
    ({"dongle": 3}, TypeError),
    ({"dongle": "NOPE"}, ValueError),
    ({"dongle": "I2CDEV", "bus": 3, "address": 0x71}, ValueError),
    ({"dongle": "I2CDEV", "bus": 99}, t9l53.AdapterError),
])
def test_bad_settings_leave_no_temporary_folder(tmp_path, monkeypatch, keywords, error):
    folder = tmp_path / "tmp"
    folder.mkdir()
    monkeypatch.setenv("TMPDIR", str(folder))
    for _ in range(3):
        with pytest.raises(error):
            t9l53.Camera(**keywords)
    assert list(folder.iterdir()) == []


@pytest.mark.parametrize("what", ["folder", "fifo", "huge"])
def test_a_settings_path_to_no_settings_file_is_refused(tmp_path, what):
    with pytest.raises(t9l53.Error, match="settings"):
        t9l53.Camera(place(tmp_path, what))


@pytest.mark.parametrize("wait,error", [
    (-1, ValueError), (-0.001, ValueError), (3600.5, ValueError), (float("nan"), ValueError),
    (float("inf"), ValueError), ("5", TypeError), (True, TypeError), ([1], TypeError),
])
def test_bad_waits_are_refused_before_the_bus(bus3, wait, error):
    with pytest.raises(error, match="wait"):
        t9l53.Camera(bus3.settings, wait=wait)
    assert bus3.new_lines() == []


@pytest.mark.parametrize("timeout,error", [
    (-1, ValueError), (3600.5, ValueError), (float("nan"), ValueError), ("5", TypeError),
    (True, TypeError),
])
def test_bad_reconnect_timeouts_are_refused_before_the_bus(bus3, timeout, error):
    with t9l53.Camera(bus3.settings) as cam:
        with pytest.raises(error, match="timeout"):
            cam.reconnect(timeout=timeout)
    assert bus3.new_lines() == []


def test_a_reconnect_to_a_camera_that_stayed_reads_its_firmware_version(bus3):
    with t9l53.Camera(bus3.settings) as cam:
        cam.reconnect()
        assert bus3.new_lines() == ["R 70 31 FF : 01"]
        assert cam.read_register(0xFE) == 23
    with pytest.raises(t9l53.Error, match="closed"):
        cam.reconnect()


def test_a_wait_ends_at_once_on_what_no_wait_mends(bus3, tmp_path):
    # The run's time-out would end a wait that went on for the hour.
    with pytest.raises(t9l53.Error, match="missing.cfg") as failure:
        t9l53.Camera(tmp_path / "missing.cfg", wait=3600)
    assert type(failure.value) is t9l53.Error
    with pytest.raises(ValueError):
        t9l53.Camera(dongle="NOPE", wait=3600)


@pytest.mark.parametrize("wait", [0, 2, 0.5])
def test_a_camera_that_answers_ends_the_wait_at_its_first_try(bus3, wait):
    with t9l53.Camera(bus3.settings, wait=wait) as cam:
        assert bus3.new_lines() == ["R 70 31 FF : 01"]
        assert cam.info()["firmware"]


def test_settings_given_as_a_path_like(bus3):
    with t9l53.Camera(dongle="I2CDEV", bus=pathlib.Path("/dev/i2c-3")) as cam:
        assert cam.bus == "/dev/i2c-3"
    with t9l53.Camera(pathlib.PurePosixPath(bus3.settings)) as cam:
        assert cam.bus == "/dev/i2c-3"


def test_the_files_written_are_untouched_by_a_refused_write(cam, tmp_path):
    saved = tmp_path / "saved.rgf"
    cam.save_eeprom(saved)
    for value, error in BAD_TYPES:
        with pytest.raises(error):
            cam.save_eeprom(value)
    after = tmp_path / "after.rgf"
    cam.save_eeprom(after)
    assert data_lines(after) == data_lines(saved)
