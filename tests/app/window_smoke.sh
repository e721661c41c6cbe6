#!/usr/bin/env bash
# Starts the real program under t9l53-emulate on a virtual display, finds its window by its
# title, optionally takes a picture of it, and closes it with Escape.
#   window_smoke.sh T9L53_EMULATE QUORIN_GUI [SCREENSHOT.png]
set -euo pipefail
emulate=$1
program=$2
screenshot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'dongle = I2CKESTRONEL\n' >"$work/settings.cfg"
cd "$work"

title='GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at address: 0x70 (6kHz)'

# The test environment selects Qt's offscreen platform; this test needs a real X window.
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
  "$here/open_and_close_window.sh" "$emulate" "$program" "$title" "$screenshot" --state "$work/camera"
