"""A cable pulled while a script runs: calls fail with AdapterError ("adapter unplugged"), and
cam.reconnect(timeout=...) opens the adapter afresh once it is back. Each test runs under its own
emulator configuration (tests/python/CMakeLists.txt selects it by name), on the bus or the USB
adapter as T9L53_UNPLUG_ON says; the tests that choose their moment pull the cable with SIGUSR1
to t9l53-emulate, this process's parent, and plug it back with SIGUSR2."""

import os
import select
import signal
import threading

import pytest
import t9l53

from conftest import data_lines

ON_USB = os.environ.get("T9L53_UNPLUG_ON") == "usb"
SETTINGS = "dongle = I2CKESTRONEL\n" if ON_USB else "dongle = I2CDEV\nbus = 3\n"
NODE = "/dev/bus/usb/001/002" if ON_USB else "/dev/i2c-3"


@pytest.fixture
def settings(tmp_path):
    path = tmp_path / "settings.cfg"
    path.write_text(SETTINGS)
    return path


def cable(sig, node_there):
    """Pulls (SIGUSR1) or plugs (SIGUSR2) the emulator's cable and waits until it is done."""
    os.kill(os.getppid(), sig)
    for _ in range(500):
        if os.path.exists(node_there) if sig == signal.SIGUSR2 else not os.path.exists(NODE):
            return
        select.select([], [], [], 0.01)
    pytest.fail("the emulator did not change the cable")


def test_unplug_while_idle_then_reconnect(settings, bus3):
    with t9l53.Camera(settings) as cam:
        cam["Brightness"] = 0x42
        cable(signal.SIGUSR1, NODE)
        with pytest.raises(t9l53.AdapterError):
            cam["Brightness"]
        # Still out: the reconnect says so, at once or when its time is up.
        with pytest.raises(t9l53.AdapterError):
            cam.reconnect()
        with pytest.raises(t9l53.AdapterError, match=r"\(timeout=\); the last try: "):
            cam.reconnect(timeout=0.3)
        # Back as a new device: the reconnect opens it and the next call works.
        cable(signal.SIGUSR2, "/dev/bus/usb/001/003" if ON_USB else NODE)
        cam.reconnect(timeout=20)
        assert cam["Brightness"] == 0x42


def test_wait_for_an_adapter_plugged_in_while_it_waits(settings, bus3):
    # Pulled before the camera is opened, plugged in again while Camera(wait=) tries.
    cable(signal.SIGUSR1, NODE)
    threading.Timer(0.5, os.kill, (os.getppid(), signal.SIGUSR2)).start()
    with t9l53.Camera(settings, wait=20) as cam:
        assert cam["Brightness"] == 0x80
    assert bus3.new_lines() == ["R 70 31 FF : 01", "R 70 31 00 : 80"]


def test_unplug_during_start_up_then_wait_rides_over_it(settings, bus3):
    # --unplug-at 1 --replug-after 300: the opening's first probe is cut; wait= tries until the
    # adapter is back and the camera answers.
    with t9l53.Camera(settings, wait=20) as cam:
        assert cam["Brightness"] == 0x80
    assert bus3.new_lines() == ["R 70 31 FF : 01", "R 70 31 00 : 80"]


def test_unplug_during_push_to_white_then_reconnect(settings, bus3):
    # --unplug-at 3 --replug-after 0: cut after the sequence started the measurement.
    with t9l53.Camera(settings) as cam:
        with pytest.raises(t9l53.AdapterError, match="adapter unplugged: "):
            cam.push_to_white("auto")
        assert bus3.new_lines() == ["W 70 30 1A 10", "R 70 31 1A : 10"]
        cam.reconnect(timeout=20)
        assert cam["Brightness"] == 0x80
        # Nothing of the cut sequence is written afterwards.
        assert bus3.new_lines() == ["R 70 31 FF : 01", "R 70 31 00 : 80"]


def test_unplug_during_a_call_is_said_and_reconnect_opens_afresh(settings, bus3):
    # --unplug-at 3 --replug-after 0: the dump's third read is cut.
    with t9l53.Camera(settings) as cam:
        with pytest.raises(t9l53.AdapterError, match="adapter unplugged: ") as failure:
            cam.dump()
        assert "Reading" in str(failure.value)
        # Every call says so until the reconnect, without touching the adapter.
        with pytest.raises(t9l53.AdapterError, match="adapter unplugged: "):
            cam["Contrast"]
        assert bus3.new_lines() == ["R 70 31 00 : 80", "R 70 31 01 : 40"]
        cam.reconnect(timeout=20)
        assert cam["Contrast"] == 0x40
        # The reconnect's probe of the firmware version, then the call.
        assert bus3.new_lines() == ["R 70 31 FF : 01", "R 70 31 01 : 40"]


def test_eeprom_write_cut_by_an_unplug_says_what_was_written(settings, bus3, tmp_path):
    # --unplug-at 150 --replug-after 0: the save reads 64 chunks, the write's backup 65
    # transactions, then the 21st chunk written is cut.
    dump = tmp_path / "e.rgf"
    with t9l53.Camera(settings) as cam:
        cam.save_eeprom(dump)
        assert len(data_lines(dump)) == 64
        with pytest.raises(t9l53.AdapterError) as failure:
            cam.write_eeprom(dump)
        text = str(failure.value)
        backups = sorted((tmp_path / "state" / "t9l53" / "eeprom-backups").iterdir())
        assert len(backups) == 1
        assert ("EEPROM write cut by the adapter's unplug: 20 of 64 chunks written; the "
                f"contents before the write are in {backups[0]}") in text
        assert "adapter unplugged: " in text
        # Once back, the next call works and nothing of the cut write is written again.
        bus3.new_lines()
        cam.reconnect(timeout=20)
        assert cam["Brightness"] == 0x80
        assert bus3.new_lines() == ["R 70 31 FF : 01", "R 70 31 00 : 80"]
