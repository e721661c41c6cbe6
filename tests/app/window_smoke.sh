#!/usr/bin/env bash
# Starts the real program under t9l53-emulate on a virtual display, finds its window by its
# title, optionally takes a picture of it, and closes it with Escape.
#   window_smoke.sh T9L53_EMULATE QUORIN_GUI [SCREENSHOT.png]
set -euo pipefail
emulate=$1
program=$2
screenshot=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'dongle = I2CKESTRONEL\n' >"$work/settings.cfg"
cd "$work"

title='GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at address: 0x70 (6kHz)'

# The test environment selects Qt's offscreen platform; this test needs a real X window.
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb bash -c '
  set -u
  "$1" --state "$2/camera" -- "$3" &
  program=$!
  window=$(timeout 60 xdotool search --sync --name "^GUI Controller for T9L53 camera" | head -n 1) || true
  if [ -z "$window" ] || [ "$(xdotool getwindowname "$window")" != "$4" ]; then
    echo "no window titled: $4" >&2
    kill "$program" 2>/dev/null
    exit 1
  fi
  echo "found window $window: $(xdotool getwindowname "$window")"
  if [ -n "$5" ]; then
    sleep 1
    import -window "$window" "$5"
  fi
  xdotool windowfocus --sync "$window" key Escape
  timeout 20 tail --pid="$program" -f /dev/null
  wait "$program"
' _ "$emulate" "$work" "$program" "$title" "$screenshot"
