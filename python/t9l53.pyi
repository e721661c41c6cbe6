"""Control T9L53 cameras from Python (type stubs of the compiled module)."""

import os
from typing import Literal, NamedTuple, TypedDict

_Path = str | os.PathLike[str]

COMMANDS: tuple[str, ...]

class Error(RuntimeError):
    """Anything the camera or its link refused or could not do."""

class AdapterError(Error):
    """The adapter or bus the settings name could not be opened, or went away (unplugged)."""

class CameraNotResponding(Error):
    """The camera did not acknowledge an access."""
    status: int

class DumpFileError(Error):
    """A file that holds no dump, or cannot be opened or written."""
    file: str
    line: int

class VerifyError(Error):
    """The EEPROM read back other bytes than were written."""
    chunk: int
    backup: str

class Interrupted(KeyboardInterrupt):
    """A sequence stopped by Ctrl-C (SIGINT) or SIGTERM at its next safe point."""
    signal: int
    chunks_written: int
    chunks_read_back: int
    backup: str

class Info(TypedDict):
    firmware: str
    type: str
    frame_rate: str
    serial: str
    adapter: str
    address: int

class Difference(NamedTuple):
    """One place where the camera and a file differ (Camera.compare)."""
    where: int  # the register (register file) or the EEPROM address (EEPROM dump)
    name: str
    camera: int
    file: int

class Trace:
    def __enter__(self) -> Trace: ...
    def __exit__(self, *exception: object) -> Literal[False]: ...

class Camera:
    """One T9L53 camera on its own link."""

    def __init__(
        self,
        settings: _Path | None = None,
        *,
        dongle: str | None = None,
        bus: int | str | None = None,
        address: int | None = None,
        speed: int | None = None,
        wait: float | None = None,
    ) -> None: ...
    def __enter__(self) -> Camera: ...
    def __exit__(self, *exception: object) -> Literal[False]: ...
    def reconnect(self, *, timeout: float | None = None) -> None: ...
    def close(self) -> None: ...
    @property
    def closed(self) -> bool: ...
    @property
    def dongle(self) -> str: ...
    @property
    def bus(self) -> str: ...
    @property
    def address(self) -> int: ...
    @property
    def speed(self) -> int: ...
    def info(self) -> Info: ...
    def __getitem__(self, name: str) -> int: ...
    def __setitem__(self, name: str, value: int) -> None: ...
    def set(self, name: str, value: int, *, force: bool = False) -> None: ...
    def read_register(self, register: int) -> int: ...
    def write_register(self, register: int, value: int, *, force: bool = False) -> None: ...
    def dump(self) -> dict[str, int]: ...
    def refresh(self) -> None: ...
    def save_eeprom(self, path: _Path) -> None: ...
    def write_eeprom(self, path: _Path, *, backup: bool = True, verify: bool = True) -> str: ...
    def save_registers(self, path: _Path) -> None: ...
    def load_registers(self, path: _Path) -> dict[str, int]: ...
    def compare(self, path: _Path) -> list[Difference]: ...
    def push_to_white(self, kind: Literal["auto", "manual"] = "auto") -> dict[str, int]: ...
    def command(self, name: str) -> str: ...
    def trace(self, path: _Path) -> Trace: ...

def set_wait_scale(scale: float) -> float: ...
