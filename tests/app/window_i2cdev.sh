#!/usr/bin/env bash
# The real program on a Linux I2C bus: starts quorin_gui_T9L53 under `t9l53-emulate --i2c-dev 3`
# on a virtual display with the bus log on (T9L53_TRACE), finds its window by its title, closes
# it with Escape, and checks the start-up traffic: the presence probe, the 110 table reads and
# the serial number, the same transactions as on the maker's USB dongle, and a bus log equal to
# the emulator's trace.
#   window_i2cdev.sh T9L53_EMULATE QUORIN_GUI
set -euo pipefail
emulate=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix='GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: '

# run_window NAME SETTINGS TITLE [EMULATE_OPTION...]: the window's start-up in $work/NAME.
run_window() {
  local name=$1 settings=$2 title=$3
  shift 3
  mkdir -p "$work/$name"
  printf '%b' "$settings" >"$work/$name/settings.cfg"
  (cd "$work/$name" && xvfb-run -a -s "-screen 0 1920x1080x24" \
    env QT_QPA_PLATFORM=xcb T9L53_TRACE="$work/$name/bus.log" \
    "$here/open_and_close_window.sh" "$emulate" "$program" "$title" "" \
    --trace "$work/$name/emulator.trace" "$@")
}

run_window usb 'dongle = I2CKESTRONEL\n' "${prefix}Kestronel I2C Dongle at address: 0x70 (6kHz)"
run_window i2cdev 'dongle = I2CDEV\nbus = 3\n' \
  "${prefix}Linux I2C bus /dev/i2c-3 at address: 0x70" --i2c-dev 3

fail() {
  echo "$*" >&2
  exit 1
}
trace=$work/i2cdev/emulator.trace
[ "$(wc -l <"$trace")" -eq 112 ] || fail "expected 112 transactions, got $(wc -l <"$trace")"
[ "$(head -n 1 "$trace")" = "R 70 31 FF : 01" ] || fail "no presence probe first: $(head -n 1 "$trace")"
[ "$(tail -n 1 "$trace")" = "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31" ] ||
  fail "no serial number read last: $(tail -n 1 "$trace")"
cmp "$work/usb/emulator.trace" "$trace" || fail "the bus and the USB dongle differ in their start-up"
cmp "$trace" "$work/i2cdev/bus.log" || fail "the bus log differs from the emulator's trace"
cmp "$work/usb/emulator.trace" "$work/usb/bus.log" || fail "the USB dongle's bus log differs"
echo "start-up on /dev/i2c-3: 112 transactions as on the USB dongle, bus log equal"
