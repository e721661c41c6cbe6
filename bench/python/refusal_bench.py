#!/usr/bin/env python3
"""How long write_eeprom takes to refuse a file that holds no dump, against the camera
t9l53-emulate serves on /dev/i2c-3 (see CMakeLists.txt here): a 2 GiB file (sparse, so that
making it costs nothing) and files of one line without an end, 100 KiB and 900 KiB long.
Prints milliseconds per refusal: the best of several rounds."""

import os
import sys
import tempfile
import time

import t9l53

ROUNDS = 5


def best_refusal(cam, path):
    best = float("inf")
    for _ in range(ROUNDS):
        started = time.perf_counter()
        try:
            cam.write_eeprom(path)
        except t9l53.DumpFileError:
            pass
        else:
            raise SystemExit(f"{path} was written")
        best = min(best, time.perf_counter() - started)
    return best * 1e3


def main():
    with tempfile.TemporaryDirectory() as folder, t9l53.Camera(dongle="I2CDEV", bus=3) as cam:
        huge = os.path.join(folder, "huge.rgf")
        with open(huge, "wb") as file:
            file.truncate(2 << 30)
        print(f"2 GiB file: {best_refusal(cam, huge):.3f} ms per refusal")
        for size in (100 << 10, 900 << 10):
            line = os.path.join(folder, f"line{size}.rgf")
            with open(line, "w", encoding="ascii") as file:
                file.write("// " + "x" * size)
            print(f"one line of {size >> 10} KiB: {best_refusal(cam, line):.3f} ms per refusal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
