"""Each exception from a fault of the emulator. Every test runs under its own emulator
configuration (tests/python/CMakeLists.txt selects it by name)."""

import os
import pathlib
import subprocess
import sys

import pytest
import t9l53
from conftest import StallingPipe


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


def test_push_refused_clear_warns_what_the_camera_took(cam, bus3):  # --nack "30 61"
    with pytest.warns(RuntimeWarning) as warned:
        gains = cam.push_to_white("auto")
    lines = bus3.new_lines()
    assert "W 70 30 61 00 NACK" in lines
    [warning] = warned
    said = str(warning.message)
    assert said.startswith("Push to White: writing 0x00 to 0x61 failed 0x1000; written: 0x10 to "
                           "0x1A, 0x00 to 0x60, 0x00 to 0x62..0x65, ")
    # The gains written, high register first, as the trace shows them.
    for colour, low_register in zip(("red", "green", "blue"), (0x22, 0x24, 0x26)):
        assert f"0x{gains[colour] >> 8:02X} to 0x{low_register + 1:02X}" in said
        assert f"W 70 30 {low_register + 1:02X} {gains[colour] >> 8:02X}" in lines
    assert "may not be measured" not in said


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


# The same fault through t9l53ctl and through the module: the tool's cause line stands in the
# exception's text, and the exception's class is the one for that cause.
TOOL = os.environ.get("T9L53CTL", "")
USB = "dongle = I2CKESTRONEL\n"
BUS3 = "dongle = I2CDEV\nbus = 3\n"
FAULTS = {
    # id (the emulator configuration's name in it): settings, the module's call, its class,
    # the tool's arguments and exit status (3 the adapter, 1 the camera)
    "no_adapter_usb": (USB, lambda cam: cam.info(), t9l53.AdapterError, ["info"], 3),
    "no_adapter_bus": (BUS3, None, t9l53.AdapterError, ["get", "Brightness"], 3),
    "denied_usb": (USB, lambda cam: cam["Brightness"], t9l53.AdapterError, ["get", "Brightness"],
                   3),
    "denied_bus": (BUS3, None, t9l53.AdapterError, ["get", "Brightness"], 3),
    "stuck_pipe": (USB, lambda cam: cam["Brightness"], t9l53.AdapterError, ["get", "Brightness"],
                   3),
    "nack_read": (BUS3, lambda cam: cam["Brightness"], t9l53.CameraNotResponding,
                  ["get", "Brightness"], 1),
}


# Each cause's next step as the tool says it and as the module says it: a command to run again
# in one, a Camera to open again or a call to try again in the other.
NEXT_STEPS = [
    ("; plug the adapter in (or name the right one in the settings) and run the command again",
     "; plug the adapter in (or name the right one in the settings) and open the Camera again"),
    ("; unplug the adapter and plug it in again, then run the command again",
     "; unplug the adapter and plug it in again, then open the Camera again"),
    ("; check the camera's power and wiring and its address (device = in the settings), or run "
     "t9l53ctl scan",
     "; check the camera's power and wiring and its address (device = in the settings, or "
     "address=), then try again"),
    ("; close that program and try again", "; close that program and try again"),
]


def module_words(tool_line):
    """The tool's cause line as the module says it: the same cause, the module's next step."""
    for tool_step, module_step in NEXT_STEPS:
        if tool_line.endswith(tool_step):
            return tool_line.removesuffix(tool_step) + module_step
    return tool_line  # a cause whose detail says its own step (access denied)


def tool_cause(settings, args, status):
    """The last line t9l53ctl writes for the fault: its cause."""
    run = subprocess.run([TOOL, "--settings", str(settings), *args], capture_output=True,
                         text=True, timeout=60, check=False)
    assert run.returncode == status, run.stderr
    return run.stderr.splitlines()[-1].removeprefix("t9l53ctl: ")


@pytest.mark.parametrize("fault", FAULTS)
def test_each_fault_gives_the_tools_cause(tmp_path, fault):
    text, call, error, args, status = FAULTS[fault]
    settings = tmp_path / "settings.cfg"
    settings.write_text(text)
    cause = tool_cause(settings, args, status)
    with pytest.raises(error) as failure:
        call(t9l53.Camera(settings)) if call else t9l53.Camera(settings)
    assert module_words(cause) in str(failure.value).splitlines()
    # The module's words never name the tool or a window button.
    for own_words in ("could not be opened", "did not answer", "Could not connect", "t9l53ctl",
                      "Read Registers"):
        assert own_words not in str(failure.value)


def test_busy_adapter_names_the_program_that_holds_it(bus3, tmp_path):
    """Another process holds the adapter in the middle of an EEPROM write, its bus log going to
    a pipe this test does not read yet: the tool and the module both say who holds it."""
    saved, registers = tmp_path / "saved.rgf", tmp_path / "registers.rgf"
    with t9l53.Camera(bus3.settings) as cam:
        cam.save_eeprom(saved)
        cam.save_registers(registers)
    calls = {
        "get": lambda cam: cam["Brightness"],
        "set": lambda cam: cam.__setitem__("Brightness", 0x10),
        "read_register": lambda cam: cam.read_register(0xF9),
        "info": lambda cam: cam.info(),
        "dump": lambda cam: cam.dump(),
        "save_eeprom": lambda cam: cam.save_eeprom(tmp_path / "new.rgf"),
        "write_eeprom": lambda cam: cam.write_eeprom(saved),
        "save_registers": lambda cam: cam.save_registers(tmp_path / "new.rgf"),
        "load_registers": lambda cam: cam.load_registers(registers),
        "command": lambda cam: cam.command("store"),
    }
    pipe = StallingPipe(tmp_path)
    holder = subprocess.Popen([sys.executable, "-c", (
        "import sys, t9l53\n"
        "t9l53.set_wait_scale(0)\n"
        "with t9l53.Camera(sys.argv[1]) as cam, cam.trace(sys.argv[2]):\n"
        "    cam.write_eeprom(sys.argv[3], backup=False)\n"), str(bus3.settings), str(pipe.path),
        str(saved)])
    try:
        # 128 lines of about 60 characters: the writer stops at a full pipe, mid-write.
        pipe.wait_full(lambda: holder.poll() is None)
        busy = f"the adapter is in use by another program (PID {holder.pid})"
        run = subprocess.run([TOOL, "--settings", str(bus3.settings), "get", "Brightness"],
                             capture_output=True, text=True, timeout=60, check=False,
                             env=dict(os.environ, T9L53CTL_WAIT_SCALE="0"))
        assert run.returncode == 4 and busy in run.stderr, run.stderr
        with t9l53.Camera(bus3.settings) as cam:
            for name, call in calls.items():
                with pytest.raises(t9l53.AdapterError) as failure:
                    call(cam)
                assert busy + "; close that program and try again" in str(
                    failure.value).splitlines(), name
        assert not (tmp_path / "new.rgf").exists()
    finally:
        pipe.drain()
        assert holder.wait(timeout=60) == 0
