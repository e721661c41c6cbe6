"""Fixtures for the module's tests: the emulated buses t9l53-emulate serves to this process,
each with its trace, and a camera on each."""

import array
import fcntl
import os
import pathlib

import select
import termios

import pytest
import t9l53


class EmulatedBus:
    """One emulated /dev/i2c-N with the emulator's trace of it."""

    def __init__(self, number, folder):
        self.number = number
        self.trace_path = pathlib.Path(os.environ["T9L53_TEST_TRACES"] + f"-{number}.trace")
        self.settings = folder / f"bus{number}.cfg"
        self.settings.write_text(f"dongle = I2CDEV\nbus = {number}\n")
        self._seen = self._all_lines()

    def _all_lines(self):
        if not self.trace_path.exists():
            return 0
        return len(self.trace_path.read_text().splitlines())

    def new_lines(self):
        """The transactions since the fixture was made or new_lines was last called."""
        lines = self.trace_path.read_text().splitlines() if self.trace_path.exists() else []
        new, self._seen = lines[self._seen:], len(lines)
        return new


@pytest.fixture(autouse=True)
def no_waits_and_own_backups(tmp_path, monkeypatch):
    """The emulated camera restarts at once; EEPROM backups go to the test's own folder."""
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path / "state"))
    previous = t9l53.set_wait_scale(0)
    yield
    t9l53.set_wait_scale(previous)


@pytest.fixture
def bus3(tmp_path):
    return EmulatedBus(3, tmp_path)


@pytest.fixture
def bus4(tmp_path):
    return EmulatedBus(4, tmp_path)


@pytest.fixture
def cam(bus3):
    """A camera on bus 3; the bus's new lines start after its connection."""
    with t9l53.Camera(bus3.settings) as camera:
        bus3.new_lines()
        yield camera


def data_lines(path):
    """The data lines of a dump file (comments left out)."""
    return [line for line in pathlib.Path(path).read_text().splitlines()
            if line.strip() and not line.startswith("//")]


class StallingPipe:
    """A named pipe for a bus log that nobody reads until drain(): a camera whose log goes there
    stops, holding its camera and its adapter, once about 4 KiB of lines wait in it."""

    def __init__(self, folder):
        self.path = folder / "log"
        os.mkfifo(self.path)
        self._reader = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
        self._size = fcntl.fcntl(self._reader, fcntl.F_SETPIPE_SZ, 4096)

    def wait_full(self, still_writing=lambda: True):
        """Returns once no further line fits (or the writer has ended)."""
        pending = array.array("i", [0])
        while pending[0] < self._size - 64 and still_writing():
            select.select([], [], [], 0.01)
            fcntl.ioctl(self._reader, termios.FIONREAD, pending)

    def drain(self):
        """Reads it all, up to the writer's end, and closes it."""
        os.set_blocking(self._reader, True)
        while os.read(self._reader, 65536):
            pass
        os.close(self._reader)
