#!/usr/bin/env bash
# quorin_gui_T9L53.exe under wine64 on a virtual display (Xvfb) with a real window manager
# (openbox), driven with xdotool. The wine prefix is made once per test run (the "prefix-setup"
# case) and removed at its end ("prefix-cleanup"); each case has folders of its own: the program
# folder with the exe and busbridge.dll (and the stand-in adapter DLLs), the working folder with
# settings.cfg, the camera's state and the bus trace.
#   gui_under_wine.sh WINE64 PREFIX SCRATCH GUI_EXE BUSBRIDGE_DLL FIXTURES CASE [SCREENSHOT]
# FIXTURES holds standin/setupapi.dll and standin/winusb.dll. Exits 77 (skipped) when a tool is
# missing; scripts/setup.sh installs them all.
set -u
wine=$1 prefix=$2 scratch=$3 gui=$4 bridge=$5 fixtures=$6 case=$7 screenshot=${8:-}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver="$(dirname "$wine")/wineserver"
command -v "$wineserver" >/dev/null 2>&1 || wineserver=wineserver

case "$case" in
  prefix-setup)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    env -u DISPLAY -u WAYLAND_DISPLAY "$wine" wineboot -i >/dev/null 2>&1
    status=$?
    "$wineserver" -w 2>/dev/null
    exit "$status"
    ;;
  prefix-cleanup)
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w 2>/dev/null
    rm -rf "$prefix"
    exit 0
    ;;
esac

for tool in Xvfb openbox xdotool xprop wmctrl import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
[ -d "$prefix" ] || { echo "no wine prefix at $prefix (the prefix-setup case makes it)"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/work"
# A display of our own, at a number far from the ones other programs pick first (0 and up, 99
# and up); Xvfb tells once it is ready, or ends at once when the number is taken.
for _ in $(seq 10); do
  : >"$scratch/display"
  Xvfb ":$((300 + RANDOM % 600))" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp \
    3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break 2
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  kill "$xvfb" 2>/dev/null
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
# On a busy machine the new server may take a moment to accept its first client.
for _ in $(seq 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
cp "$gui" "$bridge" "$scratch/bin/"
export T9L53_STANDIN_STATE_DIR=camera T9L53_STANDIN_TRACE=bus.trace

failures=0
fail() { echo "FAIL ($case): $*"; failures=$((failures + 1)); }
title_kestronel='GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at address: 0x70 (6kHz)'

for _ in 1 2 3; do
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break 2
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start, once more: $(cat "$scratch/openbox.log")"
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "openbox did not start:"; cat "$scratch/openbox.log"; kill "$xvfb"; exit 1
fi

# with_standin: the stand-in setupapi.dll and winusb.dll beside the program, native first for
# those two names (wine's own processes, started from the system folder, keep the builtins).
with_standin() {
  cp "$fixtures/standin/setupapi.dll" "$fixtures/standin/winusb.dll" "$scratch/bin/"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winusb,setupapi=n,b"
}
# start_program [PROGRAM]: quorin_gui_T9L53.exe, or another program of the folder.
start_program() {
  (cd "$scratch/work" && exec "$wine" "../bin/${1:-quorin_gui_T9L53.exe}" >../out 2>../err) &
  app=$!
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
# window_title: the main window's, once it shows.
main_window() {
  window=$(await_window '^GUI Controller for T9L53 camera')
  [ -n "$window" ] || { fail "no program window"; return 1; }
  title=$(xdotool getwindowname "$window")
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
# end_with KEY|close-box: the key to the main window, or the window manager's close request
# (what its close box sends); the program must end, with status 0.
end_with() {
  if [ "$1" = close-box ]; then
    wmctrl -i -c "$window"
  else
    press "$window" "$1"
  fi
  if timeout 30 tail --pid="$app" -f /dev/null; then
    wait "$app"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
  else
    fail "the program did not end on $1"
    kill "$app" 2>/dev/null
  fi
}
# about_round_trip: F1 opens the About box over the main window, its OK (Enter) closes it.
about_round_trip() {
  local about
  press "$window" F1
  about=$(await_window '^About$' 20)
  [ -n "$about" ] || { fail "F1 opened no About box"; return 1; }
  press "$about" Return
  timeout 20 sh -c "while xdotool search --onlyvisible --name '^About\$' >/dev/null; do sleep 0.2; done" ||
    { fail "the About box stayed open"; return 1; }
}
trace() { tr -d '\r' < "$scratch/work/bus.trace" 2>/dev/null; }
# The start-up reads: the probe of register 0xFF, then every row of the table in row order.
expect_startup_reads() {
  local lines
  lines=$(trace)
  [ "$(printf '%s\n' "$lines" | head -n 1)" = "R 70 31 FF : 01" ] || fail "first access: $(printf '%s\n' "$lines" | head -n 1)"
  [ "$(printf '%s\n' "$lines" | grep -c '^R 70 31 [0-9A-F][0-9A-F] : [0-9A-F][0-9A-F]$')" -eq 111 ] ||
    fail "start-up made $(printf '%s\n' "$lines" | wc -l) accesses: $lines"
}

case "$case" in
  opens)
    # The window opens with the title line against the stand-in adapter and reads the camera;
    # Escape ends the program with status 0.
    with_standin
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    start_program
    if main_window; then
      [ "$title" = "$title_kestronel" ] || fail "title '$title'"
      if [ -n "$screenshot" ]; then
        eval "$(xdotool getwindowgeometry --shell "$window")"
        # The frame that openbox draws above the client area is part of the picture. The
        # window has painted all of its controls once two pictures half a second apart agree.
        previous=
        for _ in $(seq 20); do
          sleep 0.5
          import -window root -crop "${WIDTH}x$((HEIGHT + Y))+${X}+0" +repage "$screenshot" ||
            { fail "no screenshot"; break; }
          current=$(md5sum < "$screenshot")
          [ "$current" = "$previous" ] && break
          previous=$current
        done
      fi
      expect_startup_reads
      end_with Escape
    fi
    ;;
  keys)
    # F1 opens the About box, whose OK (Enter) closes it and leaves the window open; Enter and
    # the close box end the program with status 0, as Escape does.
    with_standin
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    for key in Return close-box; do
      start_program
      main_window || break
      if [ "$key" = Return ]; then
        about_round_trip && { kill -0 "$app" 2>/dev/null || fail "closing the About box ended the program"; }
      fi
      end_with "$key"
    done
    ;;
  no-adapter)
    # No adapter behind wine's own SetupAPI: the probe gives up, the message comes first and
    # alone; once it is answered the window opens.
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    start_program
    box=$(await_window '^ERROR$')
    if [ -z "$box" ]; then
      fail "no ERROR message box"
    else
      [ -z "$(xdotool search --onlyvisible --name '^GUI Controller for T9L53 camera')" ] ||
        fail "the window showed before the message was answered"
      # Enter answers it (pressed again should the first press reach the box before wine
      # gives it the focus).
      for _ in 1 2 3; do
        press "$box" Return
        await_window '^ERROR$' 1 >/dev/null || break
      done
      main_window && { [ "$title" = "$title_kestronel" ] || fail "title '$title'"; end_with Escape; }
    fi
    ;;
  settings-from-appdata)
    # No settings.cfg in the working folder: the one under %APPDATA%\t9l53\ is read, and the
    # title says which file it was.
    with_standin
    # wine's user is the login name; its roaming application data is under drive C.
    user=$(id -un)
    appdata="C:\\users\\$user\\AppData\\Roaming"
    folder="$prefix/drive_c/users/$user/AppData/Roaming/t9l53"
    mkdir -p "$folder"
    printf 'dongle = I2CKESTRONEL\ndevice = 0x70\n' > "$folder/settings.cfg"
    start_program
    if main_window; then
      [ "$title" = "$title_kestronel, Settings: $appdata\\t9l53\\settings.cfg" ] ||
        fail "title '$title' (settings file $appdata\\t9l53\\settings.cfg)"
      end_with Escape
    fi
    rm -rf "$folder"
    ;;
  events)
    # Which notifications of the controls become events (window_events_probe.exe records them):
    # "shown" once; typed text is one change with the text, the program's own text none; the
    # focus leaving an edit for the About box is no leaving, for another control it is; one key
    # press on a trackbar is one move, however many WM_HSCROLLs it sends; a check box reports
    # its new state; a drop-down list acts only on an entry chosen in its open list, and a key
    # over the closed list neither acts nor changes it; a click on a push button and Enter on
    # the focused one are one event each, by the button's name. Then the view's side: what
    # the setters show (read back with the Win32 API), a posted task running after its handler,
    # a click, Escape and a close request on a busy window (wait cursor) that never arrive, and
    # a pause that paints and a message box that takes its answer while the window is busy.
    cp "$fixtures/window_events_probe.exe" "$scratch/bin/"
    start_program window_events_probe.exe
    window=$(await_window '^T9L53 window events$')
    if [ -z "$window" ]; then
      fail "no window"
    else
      log="$scratch/work/events.log"
      events() { tr -d '\r' < "$log" | grep -v '^place '; }
      place() { tr -d '\r' < "$log" | sed -n "s/^place $1 //p"; }
      # click NAME: a click on the centre of the control.
      click() {
        # shellcheck disable=SC2046
        xdotool mousemove --window "$window" $(place "$1") click 1
        sleep 0.3
      }
      # settle COUNT: waits until that many events are recorded.
      settle() {
        for _ in $(seq 100); do
          [ "$(events | wc -l)" -ge "$1" ] && break
          sleep 0.1
        done
        sleep 0.5
      }
      settle 1                         # shown
      press "$window" shift            # the window active, nothing else
      click 1172                       # the partner edit
      press "$window" End BackSpace 1  # "0x8", then "0x81"
      settle 3
      about_round_trip                 # the About box takes the focus: no leaving
      press "$window" shift+Tab Right  # back to its trackbar, one step up
      settle 5
      press "$window" Right
      settle 6
      click 1176                       # the check box
      settle 7
      click 1040                       # opens the list
      press "$window" Down Return      # the second entry, chosen in the open list
      settle 8
      press "$window" Down             # over the closed list
      sleep 0.5
      click 1040                       # open again: Enter chooses what the list shows
      press "$window" Return
      settle 9
      click SaveRegistersToFile        # a button without a number: by its name
      press "$window" Return           # Enter on the focused button
      settle 11
      click 1107                       # the setters
      settle 20
      click 1100                       # a task posted
      settle 23
      click 1108                       # busy until a timer ends it
      settle 25
      click 1176                       # dropped: the window is busy
      press "$window" Escape           # dropped
      wmctrl -i -c "$window"           # refused
      settle 26
      click 1176                       # taken: it reports the state the earlier click left
      settle 27
      click 1103                       # a message box while busy
      box=$(await_window '^Busy message$' 20)
      if [ -z "$box" ]; then
        fail "no message box while busy"
      else
        press "$box" Return            # it takes its answer
      fi
      settle 30
      got=$(events | grep -v '^status place ')
      expected="shown
edit 1172 0x8
edit 1172 0x81
left 1172
slider 1091 129
slider 1091 130
box 1176 1
chosen 1040 1
chosen 1040 1
button SaveRegistersToFile
button SaveRegistersToFile
button 1107
shows range 0 511 511
shows position 64 64
shows text 0x040 0x040
shows box 0 0
shows selection 3 3
shows enabled 0 0 1
shows status Camera 0x70: answering
button 1100
handler returns
posted
button 1108
busy cursor wait
idle free
box 1176 1
button 1103
painted while busy yes
message answered"
      [ "$got" = "$expected" ] || fail "events recorded:
$got
expected:
$expected"
      # The status line stands right under the controls and ends the client area (the window
      # grew by that line), one margin in from either side.
      read -r controls top bottom client left right width <<EOF
$(events | sed -n 's/^status place //p')
EOF
      [ -n "${width:-}" ] && [ "$top" -eq "$controls" ] && [ "$bottom" -eq "$client" ] &&
        [ "$bottom" -gt "$top" ] && [ "$left" -gt 0 ] && [ "$left" -eq $((width - right)) ] ||
        fail "status line at $top..$bottom, $left..$right (controls end at $controls, client at $client, width $width)"
      end_with Escape
    fi
    ;;
  *)
    fail "unknown case"
    ;;
esac

# The prefix's wine server and its desktop process belong to this display: the next case, on a
# display of its own, starts them afresh.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
kill "$wm" "$xvfb" 2>/dev/null
if [ "$failures" -ne 0 ]; then
  echo "program's standard error:"; cat "$scratch/err" 2>/dev/null
  exit 1
fi
rm -rf "$scratch"
echo "passed: $case"
