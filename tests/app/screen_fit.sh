#!/usr/bin/env bash
# Runs the screen-fit test on a virtual display of each size under openbox.
#   screen_fit.sh SCREEN_FIT_TEST
# Exits 77 (skipped) when a tool it needs is missing; scripts/setup.sh installs them all.
set -euo pipefail
test_program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for size in 1366x768 1920x1080; do
  echo "=== screen $size"
  xvfb-run -a -s "-screen 0 ${size}x24" env QT_QPA_PLATFORM=xcb T9L53_SCREEN_SIZE="$size" \
    "$here/with_openbox.sh" "$work" "$test_program" || status=1
done
exit "$status"
