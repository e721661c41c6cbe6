#!/usr/bin/env bash
# On the display already set: starts the program under t9l53-emulate, finds its window by its
# title, optionally takes a picture of it, and closes it with Escape. The exit status is the
# program's.
#   open_and_close_window.sh T9L53_EMULATE PROGRAM TITLE SCREENSHOT.png|"" [EMULATE_OPTION...]
set -u
emulate=$1
program=$2
title=$3
screenshot=$4
shift 4

"$emulate" "$@" -- "$program" &
pid=$!
window=$(timeout 60 xdotool search --sync --name "^GUI Controller for T9L53 camera" | head -n 1) || true
if [ -z "$window" ] || [ "$(xdotool getwindowname "$window")" != "$title" ]; then
  echo "no window titled: $title" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "found window $window: $(xdotool getwindowname "$window")"
if [ -n "$screenshot" ]; then
  sleep 1
  import -window "$window" "$screenshot"
fi
xdotool windowfocus --sync "$window" key Escape
timeout 20 tail --pid="$pid" -f /dev/null
wait "$pid"
