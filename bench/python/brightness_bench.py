#!/usr/bin/env python3
"""cam["Brightness"] = v per call, through the module, against the camera t9l53-emulate serves
on /dev/i2c-3 (see CMakeLists.txt here); script_access_bench gives the same write through the
C++ core. Prints microseconds per write: the best of several rounds."""

import sys
import time

import t9l53

ROUNDS, WRITES = 5, 2000


def main():
    with t9l53.Camera(dongle="I2CDEV", bus=3) as cam:
        best = float("inf")
        for _ in range(ROUNDS):
            started = time.perf_counter()
            for value in range(WRITES):
                cam["Brightness"] = value & 0xFF
            best = min(best, (time.perf_counter() - started) / WRITES)
    print(f"cam[\"Brightness\"] = v: {best * 1e6:.2f} us per write (best of {ROUNDS} x {WRITES})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
