#!/usr/bin/env bash
# Runs a command on the current X display under openbox, once openbox has announced itself on
# the root window, then ends openbox; exits with the command's status.
#   with_openbox.sh LOG_FOLDER COMMAND [ARG...]
set -u
log=$1/openbox.log
shift
openbox --sm-disable >"$log" 2>&1 &
wm=$!
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "openbox did not start:" >&2
  cat "$log" >&2
  kill "$wm" 2>/dev/null
  exit 1
fi
"$@"
status=$?
kill "$wm" 2>/dev/null
exit "$status"
