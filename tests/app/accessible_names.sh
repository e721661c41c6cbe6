#!/usr/bin/env bash
# The real program under t9l53-emulate, read through AT-SPI as a screen reader reads it, on its
# own virtual display and session bus. Skips (77) when the accessibility tools are missing.
#   accessible_names.sh T9L53_EMULATE QUORIN_GUI LAYOUT_NAMES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian's pyatspi is for Debian's own Python; one earlier on PATH may not see it.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

if [ "${1:-}" = --inside ]; then
  # On the virtual display and the session bus: the accessibility bus, then the program.
  emulate=$2
  program=$3
  layout=$4
  "$launcher" --launch-immediately &
  bus=$!
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$emulate" --state "$PWD/camera" -- "$program" &
  pid=$!
  status=0
  "$python" "$here/accessible_names.py" "$layout" || status=$?
  window=$(timeout 20 xdotool search --sync --name '^GUI Controller for T9L53 camera' |
    head -n 1) || true
  [ -n "$window" ] && xdotool windowfocus --sync "$window" key Escape || true
  if ! timeout 20 tail --pid="$pid" -f /dev/null; then
    echo "the window did not close on Escape" >&2
    kill "$pid" 2>/dev/null || true
    status=1
  fi
  kill "$bus" 2>/dev/null || true
  exit "$status"
fi

emulate=$1
program=$2
layout_names=$3
for tool in xvfb-run dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null ||
  { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$layout_names" >"$work/layout.tsv"
printf 'dongle = I2CKESTRONEL\n' >"$work/settings.cfg"
cd "$work"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  "$0" --inside "$emulate" "$program" "$work/layout.tsv"
