#!/usr/bin/env bash
# Builds what is missing and starts the control program on the emulated adapter and camera.
# The camera keeps its EEPROM, stored settings and serial number in the user's state folder;
# the program runs in a working folder there whose settings.cfg selects the maker's dongle.
# Arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${T9L53_BUILD_DIR:-$root/build}

# Only what building and running the window needs; the tests' packages come with scripts/test.sh.
bash "$root/scripts/setup.sh" run
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DT9L53_TESTS=OFF -DT9L53_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target quorin_gui_T9L53 t9l53-emulate -j "$(nproc)"

state=${XDG_STATE_HOME:-$HOME/.local/state}/t9l53
mkdir -p "$state/camera" "$state/work"
if [ ! -f "$state/work/settings.cfg" ]; then
  printf 'dongle = I2CKESTRONEL\n' >"$state/work/settings.cfg"
fi

cd "$state/work"
exec "$build/emulator/t9l53-emulate" --state "$state/camera" -- \
  "$build/app/quorin_gui_T9L53" "$@"
