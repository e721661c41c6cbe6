#!/usr/bin/env bash
# Starts t9l53ctl --help in a folder holding a planted libusb-1.0.so.0; the planted library must
# not be loaded. First the plant is shown to work when it is asked for by LD_LIBRARY_PATH.
# Arguments: PLANTED_LIBRARY T9L53CTL
set -euo pipefail
planted=$(realpath "$1") ctl=$(realpath "$2")
work=$(mktemp -d /tmp/t9l53-planted-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$planted" "$work/libusb-1.0.so.0"
export T9L53_PLANTED_MARKER=$work/loaded
unset LD_PRELOAD

(cd "$work" && LD_LIBRARY_PATH=. "$ctl" --help >/dev/null 2>&1) || true
if [ ! -e "$work/loaded" ]; then
  echo "FAIL: the planted library leaves no marker even when asked for" >&2
  exit 1
fi
rm "$work/loaded"

unset LD_LIBRARY_PATH
if ! (cd "$work" && "$ctl" --help >"$work/help" 2>&1); then
  echo "FAIL: t9l53ctl --help failed beside the planted library:" >&2
  cat "$work/help" >&2
  exit 1
fi
if [ -e "$work/loaded" ]; then
  echo "FAIL: t9l53ctl loaded libusb-1.0.so.0 from its working folder" >&2
  exit 1
fi
echo "planted library left alone"
