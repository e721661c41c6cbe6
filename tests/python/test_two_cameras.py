"""Two cameras in one process, on /dev/i2c-3 and /dev/i2c-4: each has its own link, table and
log, and nothing written to one reaches the other's bus."""

import threading

import t9l53
from conftest import StallingPipe


def test_writes_to_one_camera_never_reach_the_other(bus3, bus4):
    with t9l53.Camera(bus3.settings) as cam3, t9l53.Camera(bus4.settings) as cam4:
        bus3.new_lines(), bus4.new_lines()
        cam3["Brightness"] = 0x33
        cam4["Brightness"] = 0x44
        cam3.write_register(0xF9, 0x03)
        assert (cam3["Brightness"], cam4["Brightness"]) == (0x33, 0x44)
        assert cam3.dump()["Brightness"] == 0x33
        assert cam4.read_register(0xF9) == 0x00  # bus 3's write of it stayed there
    lines3, lines4 = bus3.new_lines(), bus4.new_lines()
    assert lines3[:3] == ["W 70 30 00 33", "W 70 30 F9 03", "R 70 31 00 : 33"]
    assert len(lines3) == 3 + 110
    assert lines4 == ["W 70 30 00 44", "R 70 31 00 : 44", "R 70 31 F9 : 00"]


def test_each_camera_keeps_its_own_bus_log(bus3, bus4, tmp_path):
    with t9l53.Camera(bus3.settings) as cam3, t9l53.Camera(bus4.settings) as cam4:
        with cam3.trace(tmp_path / "3.log"), cam4.trace(tmp_path / "4.log"):
            cam3["Contrast"] = 0x13
            cam4["Contrast"] = 0x14
    assert (tmp_path / "3.log").read_text().splitlines() == ["W 70 30 01 13"]
    assert (tmp_path / "4.log").read_text().splitlines() == ["W 70 30 01 14"]


def test_two_cameras_in_two_threads(bus3, bus4):
    cameras = {3: t9l53.Camera(bus3.settings), 4: t9l53.Camera(bus4.settings)}
    bus3.new_lines(), bus4.new_lines()
    failures = []

    def drive(number):
        try:
            for value in range(20):
                cameras[number]["Contrast"] = number * 0x10 + value
                assert cameras[number]["Contrast"] == number * 0x10 + value
        except Exception as failure:  # reported below, on the test's thread
            failures.append(failure)

    threads = [threading.Thread(target=drive, args=(n,)) for n in cameras]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for camera in cameras.values():
        camera.close()
    assert failures == []
    for number, bus in ((3, bus3), (4, bus4)):
        writes = [line for line in bus.new_lines() if line.startswith("W ")]
        assert writes == [f"W 70 30 01 {number * 0x10 + v:02X}" for v in range(20)]


def test_a_call_waiting_for_a_busy_camera_leaves_other_threads_running(bus3, tmp_path):
    """One thread's EEPROM write stops at a full pipe (its bus log, which the test reads only
    later); a second thread asks the camera's properties meanwhile. The test's own thread must
    go on running Python, or nobody would ever empty the pipe."""
    pipe = StallingPipe(tmp_path)
    cam = t9l53.Camera(bus3.settings)
    cam.save_eeprom(tmp_path / "e.rgf")
    seen = {}

    def save():  # 128 lines of about 60 characters
        with cam.trace(pipe.path):
            cam.write_eeprom(tmp_path / "e.rgf", backup=False)

    def look():
        seen["dongle"], seen["repr"], seen["closed"] = cam.dongle, repr(cam), cam.closed

    saver = threading.Thread(target=save)
    saver.start()
    pipe.wait_full(saver.is_alive)
    looker = threading.Thread(target=look)
    looker.start()
    looker.join(0.2)  # returns only while the waiting looker leaves the interpreter free
    assert looker.is_alive()  # it waits for the save
    pipe.drain()
    saver.join()
    looker.join()
    cam.close()
    assert seen == {"dongle": "I2CDEV", "repr": "<t9l53.Camera I2CDEV /dev/i2c-3 at 0x70>",
                    "closed": False}
