#!/usr/bin/env python3
"""cam["Brightness"] = v per call, through the module, against the camera t9l53-emulate serves
on /dev/i2c-3 (see CMakeLists.txt here); script_access_bench gives the same write through the
C++ core. Beside it, a call into the module that does no bus I/O (cam.address: argument
passing, the camera's lock, the result), which is what the binding adds to each access.
Prints microseconds per call: the best of several rounds."""

import sys
import time

import t9l53

ROUNDS, WRITES = 5, 2000


def best_per_call(call, calls):
    best = float("inf")
    for _ in range(ROUNDS):
        started = time.perf_counter()
        for value in range(calls):
            call(value & 0xFF)
        best = min(best, (time.perf_counter() - started) / calls)
    return best * 1e6


def main():
    with t9l53.Camera(dongle="I2CDEV", bus=3) as cam:
        write = best_per_call(lambda v: cam.__setitem__("Brightness", v), WRITES)
        bare = best_per_call(lambda v: cam.address, WRITES * 50)
    print(f"cam[\"Brightness\"] = v: {write:.2f} us per write (best of {ROUNDS} x {WRITES})")
    print(f"a call without bus I/O: {bare:.3f} us ({bare / write:.2%} of the write)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
