"""Camera(..., wait=SECONDS): a camera just powered up is waited for; one that never answers ends
the wait with what the last try found. Each test runs under its own emulator configuration
(tests/python/CMakeLists.txt selects it by name)."""

import select
import signal
import subprocess
import sys

import pytest
import t9l53


def test_late_camera_is_waited_for(bus3):  # --start-delay 1000: it answers after a second
    with t9l53.Camera(bus3.settings, wait=20) as cam:
        lines = bus3.new_lines()
        # The tries before it answered failed on the bus and said nothing.
        assert len(lines) >= 2
        assert lines[0] == "R 70 31 FF : NACK"
        assert lines[-1].startswith("R 70 31 FF : ") and not lines[-1].endswith("NACK")
        assert cam["Brightness"] == 0x80


LAST_TRIES = {
    # --silent: the bus is there, the camera never acknowledges; tried more than once.
    "silent": (t9l53.CameraNotResponding,
               "Reading register 0xFF failed 0x1000\nthe camera did not acknowledge (NACK at "
               "address 0x70)", 2),
    # --no-adapter: the bus is never listed.
    "no_adapter": (t9l53.AdapterError, "There is no I2C bus /dev/i2c-3.", 0),
}


@pytest.mark.parametrize("fault", LAST_TRIES)
def test_wait_that_ends_says_what_the_last_try_found(bus3, fault):
    error, last_try, least_tries = LAST_TRIES[fault]
    with pytest.raises(error) as failure:
        t9l53.Camera(dongle="I2CDEV", bus=3, wait=0.3)
    text = str(failure.value)
    assert type(failure.value) is error
    assert text.startswith("no camera answered within 0.3 s (wait=); the last try: " + last_try)
    assert text.count("no camera answered") == 1
    assert len(bus3.new_lines()) >= least_tries


def test_silent_camera_wait_ends_on_ctrl_c(bus3):  # --silent
    waiting = subprocess.Popen(
        [sys.executable, "-c",
         "import t9l53; t9l53.Camera(dongle='I2CDEV', bus=3, wait=3600)"],
        stderr=subprocess.PIPE, text=True)
    try:
        # Once it has tried, it is in the wait.
        while not bus3.new_lines():
            assert waiting.poll() is None
            select.select([], [], [], 0.02)
        waiting.send_signal(signal.SIGINT)
        _, errors = waiting.communicate(timeout=60)
    finally:
        waiting.kill()
    assert waiting.returncode != 0
    assert errors.rstrip().endswith("KeyboardInterrupt")
