#!/usr/bin/env bash
# The real program under a real X window manager (openbox) on a virtual display: a normal
# top-level window with the program icon that can be minimised and restored, is offered no
# maximise and cannot be resized.
#   window_manager.sh T9L53_EMULATE QUORIN_GUI
# Exits 77 (skipped) when a tool it needs is missing; scripts/setup.sh installs them all.
set -euo pipefail
emulate=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in xvfb-run openbox xdotool xprop xwininfo wmctrl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'dongle = I2CKESTRONEL\n' >"$work/settings.cfg"
cd "$work"

# The test environment selects Qt's offscreen platform; this test needs a real X window.
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
  "$here/with_openbox.sh" "$work" bash -c '
  set -u
  emulate=$1 work=$2 program=$3
  failures=0
  fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

  "$emulate" --state "$work/camera" -- "$program" &
  app=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^GUI Controller for T9L53 camera" | head -n 1) || true
  if [ -z "$window" ]; then
    echo "no program window" >&2; kill "$app" 2>/dev/null; exit 1
  fi
  echo "window $window: $(xdotool getwindowname "$window")"
  # Openbox publishes the allowed actions once it manages the window.
  for _ in $(seq 100); do
    xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION" && break
    sleep 0.1
  done

  prop() { xprop -id "$window" "$1"; }
  state() { xprop -id "$window" WM_STATE | sed -n "s/.*window state: *//p"; }
  size() { xwininfo -id "$window" | awk "/Width:/{w=\$2} /Height:/{h=\$2} END{print w \"x\" h}"; }
  # Waits up to 5 s for a condition (a shell command), polling.
  await() { for _ in $(seq 50); do eval "$1" && return 0; sleep 0.1; done; return 1; }

  # A normal top-level window of its own, not a transient dialog and not hidden from a taskbar.
  prop _NET_WM_WINDOW_TYPE | grep -q "= _NET_WM_WINDOW_TYPE_NORMAL$" ||
    fail "window type: $(prop _NET_WM_WINDOW_TYPE)"
  prop WM_TRANSIENT_FOR | grep -q "not found" || fail "transient: $(prop WM_TRANSIENT_FOR)"
  prop _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "skips the taskbar: $(prop _NET_WM_STATE)"

  # What the window manager offers: minimise and close, no maximise, no resize.
  actions=$(prop _NET_WM_ALLOWED_ACTIONS)
  echo "$actions"
  for wanted in MINIMIZE CLOSE MOVE; do
    echo "$actions" | grep -q "_NET_WM_ACTION_$wanted" || fail "no $wanted in: $actions"
  done
  for refused in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    echo "$actions" | grep -q "_NET_WM_ACTION_$refused" && fail "$refused offered: $actions"
  done

  # The program icon, in the sizes the program draws it.
  icons=$(prop _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | sort -u | tr "\n" " ")
  echo "icons: $icons"
  for s in 16 32 48; do
    echo "$icons" | grep -q "Icon ($s x $s)" || fail "no ${s}x${s} window icon: $icons"
  done

  # Neither a maximise request nor a resize changes the size.
  before=$(size)
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  xdotool windowsize "$window" 400 300
  # The window manager handles requests in order: once this move is done, so are those above.
  xdotool windowmove --sync "$window" 40 30
  [ "$(size)" = "$before" ] || fail "size changed from $before to $(size)"
  prop _NET_WM_STATE | grep -q MAXIMIZED && fail "maximised: $(prop _NET_WM_STATE)"

  # Minimise and restore.
  xdotool windowminimize "$window"
  await "[ \"\$(state)\" = Iconic ]" || fail "not minimised: $(state)"
  prop _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN || fail "no hidden state: $(prop _NET_WM_STATE)"
  wmctrl -i -a "$window"
  await "[ \"\$(state)\" = Normal ]" || fail "not restored: $(state)"
  await "xwininfo -id $window | grep -q IsViewable" || fail "restored window not viewable"
  [ "$(size)" = "$before" ] || fail "restored at $(size), was $before"

  xdotool windowactivate --sync "$window" key Escape
  timeout 20 tail --pid="$app" -f /dev/null || fail "program did not end on Escape"
  wait "$app" || fail "program exit status $?"
  [ "$failures" -eq 0 ] || exit 1
  echo "window manager checks passed"
' _ "$emulate" "$work" "$program"
