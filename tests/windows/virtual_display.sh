# A virtual display (Xvfb) with a real window manager (openbox) for programs under wine, and
# the xdotool steps the window tests share. Sourced by bash scripts that have set $scratch (a
# folder of their own); start_display sets DISPLAY, stop_display ends both servers. The screen
# is 1920x1080 unless T9L53_SCREEN names another size (WIDTHxHEIGHT).

# display_tools_missing: names the first tool that is not installed (scripts/setup.sh installs
# them all); nothing when all are there.
display_tools_missing() {
  local tool
  for tool in Xvfb openbox xdotool xprop xwininfo wmctrl import; do
    command -v "$tool" >/dev/null || { echo "$tool"; return 0; }
  done
  return 1
}

start_display() {
  # A display of our own, at a number far from the ones other programs pick first (0 and up,
  # 99 and up); Xvfb tells once it is ready, or ends at once when the number is taken.
  for _ in $(seq 10); do
    : >"$scratch/display"
    Xvfb ":$((300 + RANDOM % 600))" -displayfd 3 -screen 0 "${T9L53_SCREEN:-1920x1080}x24" -nolisten tcp \
      3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
      [ -s "$scratch/display" ] && break 2
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb" 2>/dev/null
  done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n 1 "$scratch/display")"
  # On a busy machine the new server may take a moment to accept its first client.
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  for _ in 1 2 3; do
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    echo "openbox did not start, once more: $(cat "$scratch/openbox.log")"
  done
  echo "openbox did not start:"; cat "$scratch/openbox.log"; kill "$xvfb"
  return 1
}

stop_display() {
  kill "$wm" "$xvfb" 2>/dev/null
}

# await_window REGEX [SECONDS]: the id of the first visible window whose name matches. Polled:
# a search fails as a whole when some window goes away while it runs.
await_window() {
  local found
  for _ in $(seq $((${2:-60} * 5))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# await_no_window REGEX [SECONDS]: until no visible window's name matches.
await_no_window() {
  timeout "${2:-20}" sh -c "while xdotool search --onlyvisible --name '$1' >/dev/null; do sleep 0.2; done"
}

# press WINDOW KEY...: the keys to that window once the window manager has made it active.
press() {
  local target=$1
  shift
  for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$target" ] && break
    xdotool windowactivate "$target" 2>/dev/null
    sleep 0.1
  done
  # wine takes the focus from the window manager's a moment later.
  sleep 0.3
  xdotool key --delay 50 "$@"
}

# close_window WINDOW: the window manager's close request (what the close box sends).
close_window() {
  wmctrl -i -c "$1"
}

# frame_of WINDOW: the window manager's frame around the window on the screen, "LEFT TOP RIGHT
# BOTTOM" (right and bottom exclusive): the client's place less the frame's extents the window
# manager announces. Not xdotool's getwindowgeometry, whose position of a window inside a frame
# counts the client's offset in the frame twice (20 px too low under openbox).
frame_of() {
  local x= y= width= height= left top right bottom
  eval "$(xwininfo -id "$1" | sed -n \
    -e 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)$/x=\1/p' \
    -e 's/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)$/y=\1/p' \
    -e 's/^ *Width: *\([0-9]*\)$/width=\1/p' -e 's/^ *Height: *\([0-9]*\)$/height=\1/p')"
  [ -n "$height" ] || return 1
  read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^.*= //p' | tr -d ,)"
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((x + width + ${right:-0})) $((y + height + ${bottom:-0}))"
}

# work_area: the window manager's work area of the current desktop, "LEFT TOP RIGHT BOTTOM"
# (right and bottom exclusive).
work_area() {
  local desktop x y width height
  desktop=$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/^.*= //p')
  read -r x y width height <<<"$(xprop -root _NET_WORKAREA | sed -n 's/^.*= //p' | tr -d , |
    cut -d ' ' -f "$((${desktop:-0} * 4 + 1))-$((${desktop:-0} * 4 + 4))")"
  [ -n "$height" ] || return 1
  echo "$x $y $((x + width)) $((y + height))"
}
