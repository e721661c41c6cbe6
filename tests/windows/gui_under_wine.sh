#!/usr/bin/env bash
# quorin_gui_T9L53.exe under wine64 on a virtual display (Xvfb) with a real window manager
# (openbox), driven with xdotool. The wine prefix is made once per test run (the "prefix-setup"
# case) and removed at its end ("prefix-cleanup"); each case has folders of its own: the program
# folder with the exe and busbridge.dll (and the stand-in adapter DLLs), the working folder with
# settings.cfg, the camera's state and the bus trace.
#   gui_under_wine.sh WINE64 PREFIX SCRATCH GUI_EXE BUSBRIDGE_DLL FIXTURES CASE [SCREENSHOT|TABLE]
# The cases "fits-DPI-WIDTHxHEIGHT" run at that display scaling (LogPixels) on a screen of that
# size.
# FIXTURES holds standin/setupapi.dll and standin/winusb.dll. Exits 77 (skipped) when a tool is
# missing; scripts/setup.sh installs them all.
set -u
wine=$1 prefix=$2 scratch=$3 gui=$4 bridge=$5 fixtures=$6 case=$7 screenshot=${8:-} table=${8:-}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$(dirname "$0")/virtual_display.sh"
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

missing=$(display_tools_missing) && {
  echo "SKIPPED: $missing is not installed (scripts/setup.sh installs it)"
  exit 77
}
[ -d "$prefix" ] || { echo "no wine prefix at $prefix (the prefix-setup case makes it)"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/work"
case "$case" in
  fits-*)
    fit=${case#fits-}
    dpi=${fit%%-*}
    export T9L53_SCREEN=${fit#*-}
    ;;
esac
start_display || exit 1
cp "$gui" "$bridge" "$scratch/bin/"
export T9L53_STANDIN_STATE_DIR=camera T9L53_STANDIN_TRACE=bus.trace

failures=0
fail() { echo "FAIL ($case): $*"; failures=$((failures + 1)); }
serial_read='R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31'
no_adapter_cause='no adapter: no USB device 1209:0001 is connected, or its WinUSB driver is not installed; plug the adapter in and the window connects by itself (or name the right one in the settings and start the window again)'
title_kestronel='GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at address: 0x70 (6kHz)'

# with_standin: the stand-in setupapi.dll and winusb.dll beside the program, native first for
# those two names (wine's own processes, started from the system folder, keep the builtins).
with_standin() {
  cp "$fixtures/standin/setupapi.dll" "$fixtures/standin/winusb.dll" "$scratch/bin/"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winusb,setupapi=n,b"
}
# start_program [PROGRAM [ARGUMENT...]]: quorin_gui_T9L53.exe, or another program of the folder.
start_program() {
  local program=${1:-quorin_gui_T9L53.exe}
  shift
  (cd "$scratch/work" && exec "$wine" "../bin/$program" "$@" >../out 2>../err) &
  app=$!
}
# window_title: the main window's, once it shows.
main_window() {
  window=$(await_window '^GUI Controller for T9L53 camera')
  [ -n "$window" ] || { fail "no program window"; return 1; }
  title=$(xdotool getwindowname "$window")
}
# end_with KEY|close-box: the key to the main window, or the window manager's close request
# (what its close box sends); the program must end, with status 0.
end_with() {
  if [ "$1" = close-box ]; then
    close_window "$window"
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
  await_no_window '^About$' ||
    { fail "the About box stayed open"; return 1; }
}
trace() { tr -d '\r' < "$scratch/work/bus.trace" 2>/dev/null; }
trace_lines() { trace | wc -l; }
# settle_trace: until the trace has not grown for a second (the window answers at once;
# a maintenance command waits for the camera first).
settle_trace() {
  local count previous=-1 still=0
  for _ in $(seq 150); do
    count=$(trace_lines)
    if [ "$count" -eq "$previous" ]; then
      still=$((still + 1))
      [ "$still" -ge 5 ] && return 0
    else
      still=0
    fi
    previous=$count
    sleep 0.2
  done
}
# click NAME: a click on the control's centre, from $scratch/places (noted by the events probe
# before any scrolling), less the page's scrolled origin ($origin_x, $origin_y).
click() {
  local x y
  read -r x y <<<"$(sed -n "s/^$1 //p" "$scratch/places")"
  [ -n "${y:-}" ] || { fail "no place for $1"; return 1; }
  x=$((x - ${origin_x:-0})) y=$((y - ${origin_y:-0}))
  [ "$x" -gt 0 ] && [ "$y" -gt 0 ] && [ "$x" -lt "${WIDTH:-99999}" ] &&
    [ "$y" -lt "${HEIGHT:-99999}" ] || { fail "$1 at $x,$y is outside the window"; return 1; }
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
}
# The start-up reads: the probe of register 0xFF, every row of the table in row order, then the
# serial number; nothing else (1 + 110 + 1 lines, as on Linux).
expect_startup_reads() {
  local lines
  lines=$(trace)
  [ "$(printf '%s\n' "$lines" | head -n 1)" = "R 70 31 FF : 01" ] || fail "first access: $(printf '%s\n' "$lines" | head -n 1)"
  [ "$(printf '%s\n' "$lines" | sed -n '2,111p' | grep -c '^R 70 31 [0-9A-F][0-9A-F] : [0-9A-F][0-9A-F]$')" -eq 110 ] &&
    [ "$(printf '%s\n' "$lines" | sed -n '112p')" = "$serial_read" ] &&
    [ "$(printf '%s\n' "$lines" | wc -l)" -eq 112 ] ||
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
        # The frame that openbox draws around the client area is part of the picture. The
        # window has painted all of its controls once two pictures half a second apart agree.
        read -r fl ft fr fb <<<"$(frame_of "$window")"
        previous=
        for _ in $(seq 20); do
          sleep 0.5
          import -window root -crop "$((fr - fl))x$((fb - ft))+$fl+$ft" +repage "$screenshot" ||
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
    # No adapter behind wine's own SetupAPI: the probe gives up, the message (with its cause)
    # comes first and alone; once it is answered the window opens. The cause stands on
    # standard error too, once, as on Linux.
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    T9L53_TRACE=trace.log start_program
    box=$(await_window '^ERROR$')
    if [ -z "$box" ]; then
      fail "no ERROR message box"
    else
      [ -z "$(xdotool search --onlyvisible --name '^GUI Controller for T9L53 camera')" ] ||
        fail "the window showed before the message was answered"
      # The probe gives up at its first try; the window's looks for the adapter (once a second)
      # wait until start-up, message included, is over.
      probes=$(grep -c '^R 70 31 FF ' "$scratch/work/trace.log") || true
      [ "$probes" = 1 ] || fail "$probes probes in the bus log at the message (one expected)"
      answered=$SECONDS
      # Enter answers it (pressed again should the first press reach the box before wine
      # gives it the focus).
      for _ in 1 2 3; do
        press "$box" Return
        await_window '^ERROR$' 1 >/dev/null || break
      done
      main_window && { [ "$title" = "$title_kestronel" ] || fail "title '$title'"; end_with Escape; }
      # The message's cause, on standard error too, once.
      causes=$(tr -d '\r' < "$scratch/err" | grep '^quorin_gui_T9L53: ')
      [ "$causes" = "quorin_gui_T9L53: $no_adapter_cause" ] ||
        fail "causes on standard error: '$causes'"
      # Then at most one look a second, each one probe.
      probes=$(grep -c '^R 70 31 FF ' "$scratch/work/trace.log") || true
      [ "$probes" -le $((1 + SECONDS - answered + 1)) ] ||
        fail "$probes probes in the bus log within $((SECONDS - answered)) s of the message"
      # The bridge says why once, though every access in the bus log (the probes and the serial
      # number's read) looked for the adapter.
      discovery=$(tr -d '\r' < "$scratch/err" | grep -c '^SetupDi') || true
      accesses=$(grep -c ' : ERROR ' "$scratch/work/trace.log") || true
      [ "$accesses" -gt 1 ] || fail "$accesses failed accesses in the bus log (more expected)"
      [ "$discovery" = 1 ] ||
        fail "the bridge's discovery line $discovery times for $accesses accesses"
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
      settle 21
      click 1100                       # a task posted
      settle 24
      click 1108                       # busy until a timer ends it
      settle 26
      click 1176                       # dropped: the window is busy
      press "$window" Escape           # dropped
      wmctrl -i -c "$window"           # refused
      settle 27
      click 1176                       # taken: it reports the state the earlier click left
      settle 28
      click 1103                       # a message box while busy
      box=$(await_window '^Busy message$' 20)
      if [ -z "$box" ]; then
        fail "no message box while busy"
      else
        press "$box" Return            # it takes its answer
      fi
      settle 31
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
shows tooltip Read failed: no answer / .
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
  unplug)
    # The stand-in adapter pulled out in the middle of a slider's write (the start-up's 112
    # accesses take three WinUSB transfers each; the write's data is the 338th): the line says
    # so, a second move while it is out reaches nothing, and once plugged in again (the cable
    # file) the window's look, once a second, reconnects and re-reads the table and the serial
    # number, and the slider shows the camera's value. No write is replayed.
    with_standin
    cp "$fixtures/window_reader.exe" "$scratch/bin/"
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    export T9L53_STANDIN_UNPLUG_AT=$((112 * 3 + 2)) T9L53_STANDIN_CABLE=cable
    reader() { (cd "$scratch/work" && "$wine" ../bin/window_reader.exe "$@" | tr -d '\r'); }
    unplugged_line='Adapter unplugged: plug it in again; the window reconnects by itself'
    back_line="Adapter plugged in again: reconnected, and every control shows the camera's values"
    start_program
    if main_window; then
      for _ in $(seq 300); do
        [ "$(trace_lines)" -ge 112 ] && break
        sleep 0.1
      done
      expect_startup_reads
      # The slider, focused from its partner edit, moved by one key: the write the pull cuts.
      read -r x y <<<"$(reader place 1172)"
      xdotool mousemove "$x" "$y" click 1
      press "$window" shift+Tab Right
      line=$(reader await "$unplugged_line" 20) || fail "status line '$line' after the pull"
      [ "$line" = "$unplugged_line" ] || fail "status line '$line' after the pull"
      press "$window" Right
      [ "$(trace_lines)" -eq 112 ] || fail "bus traffic while pulled out: $(trace | sed -n '113,$p')"
      printf 'in\n' > "$scratch/work/cable"
      line=$(reader await "$back_line" 20) || fail "status line '$line' after the replug"
      [ "$line" = "$back_line (1 register differed from what the window showed)" ] ||
        fail "status line '$line' after the replug"
      # The re-read: the probe, the 110 rows with the start-up's values, the serial number.
      [ "$(trace | sed -n '113,$p')" = "$(trace | sed -n '1,112p')" ] ||
        fail "the re-read after the replug: $(trace | sed -n '113,$p')"
      ! trace | grep -q '^W ' || fail "a write reached the camera: $(trace | grep '^W ')"
      [ "$(reader text 1172)" = 0x80 ] || fail "the partner edit shows $(reader text 1172), not the camera's 0x80"
      end_with Escape
      # The bridge's discovery line at most once, however many looks came while it was out.
      [ "$(tr -d '\r' < "$scratch/err" | grep -c '^SetupDi')" -le 1 ] ||
        fail "the discovery line: $(cat "$scratch/err")"
    fi
    ;;
  actions)
    # The table of actions (window_actions.txt), also run against the window core on Linux
    # (t9l53_window_actions_test): each action by mouse and keys, and the bus trace lines it caused compared with the
    # table's. Where the controls stand is noted by the events probe, the same view with the
    # same layout, started once with "places".
    with_standin
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    cp "$fixtures/window_events_probe.exe" "$scratch/bin/"
    start_program window_events_probe.exe places
    timeout 60 tail --pid="$app" -f /dev/null || fail "the probe did not end"
    tr -d '\r' < "$scratch/work/events.log" | sed -n 's/^place //p' > "$scratch/places"
    start_program
    main_window || break_table=yes
    # The start-up's row reads, values left open: what a re-read of the table reads.
    settle_trace
    reread=$(trace | sed -n '2,111p' | sed 's/: [0-9A-F][0-9A-F]$/: [0-9A-F][0-9A-F]/')
    # answer_file_dialog TITLE KIND PATH: types PATH into the file dialog of that title.
    answer_file_dialog() {
      local dialog
      dialog=$(await_window "^$1\$" 20) || { fail "no $2 dialog"; return 1; }
      press "$dialog" ctrl+a && xdotool type --delay 50 "$3" && xdotool key Return
      await_no_window "^$1\$" || fail "the $2 dialog stayed open"
    }
    # run_step WORDS...: one step of an action.
    run_step() {
      case "$1" in
        slider)
          click "$3" && press "$window" shift+Tab "$4" ;;
        type)
          click "$2" && press "$window" Home shift+End && xdotool type --delay 80 "$3" ;;
        box)
          click "$2" ;;
        choose)
          click "$2" || return
          # shellcheck disable=SC2046
          press "$window" Home $(yes Down | head -n "$3") Return ;;
        click)
          click "$2" ;;
        save)
          click "$2" && answer_file_dialog 'Save Registers contents to File' save "$3" ;;
        open)
          click "$2" && answer_file_dialog 'Write file to EEPROM' open "$3" ;;
        question)
          # Enter takes the preselected button: No must be it, or the refused write happens.
          local box caption="${*:3}"
          box=$(await_window "^$caption\$" 30) || { fail "no question '$caption'"; return 1; }
          if [ "$2" = Yes ]; then press "$box" y; else press "$box" Return; fi
          await_no_window "^$caption\$" || fail "the question '$caption' stayed open" ;;
        answer)
          local box
          box=$(await_window "^$2\$" 30) || { fail "no message box '$2'"; return 1; }
          for _ in 1 2 3; do
            press "$box" Return
            await_window "^$2\$" 1 >/dev/null || break
          done ;;
        file)
          settle_trace  # the file is written once every register has been read
          # Its own path and the time stand in the head, and Windows ends its lines with CR LF.
          diff <(tr -d '\r' < "$scratch/work/$2" | grep -v '^// Settings file: \|^// Date & Time: ') \
            "$(dirname "$table")/$3" || fail "$2 differs from $3" ;;
        end)
          end_with Escape ;;
        *)
          fail "unknown step '$*'" ;;
      esac
    }
    # check_action NAME BEFORE EXPECTED: the lines the action added to the trace.
    check_action() {
      local got expected_lines
      settle_trace
      got=$(trace | tail -n +"$(($2 + 1))")
      expected_lines=$(printf '%s\n' "$3" | sed '/^$/d' | while IFS= read -r line; do
        if [ "$line" = reread ]; then printf '%s\n' "$reread"; else printf '%s\n' "$line"; fi
      done)
      if [ "$(printf '%s\n' "$got" | wc -l)" -ne "$(printf '%s\n' "$expected_lines" | wc -l)" ] ||
        ! paste -d '|' <(printf '%s\n' "$got") <(printf '%s\n' "$expected_lines") |
          while IFS='|' read -r line pattern; do [[ "$line" =~ ^$pattern$ ]] || exit 1; done; then
        fail "[$1] traced:
$got
expected:
$expected_lines"
      fi
    }
    action= before=0 expected=
    while [ -z "${break_table:-}" ] && IFS= read -r -u 3 line || [ -n "$line" ]; do
      case "$line" in
        '#'* | '') ;;
        '['*']')
          [ -n "$action" ] && check_action "$action" "$before" "$expected"
          action=${line#[} action=${action%]} before=$(trace_lines) expected=
          ;;
        [RW]' '* | reread) expected+="$line"$'\n' ;;
        *)
          # shellcheck disable=SC2086
          run_step $line ;;
      esac
    done 3< "$table"
    [ -n "$action" ] && check_action "$action" "$before" "$expected"
    ;;
  fits-*)
    # At this scaling and screen size the window lies inside the monitor's work area; where the
    # page is larger than the window it scrolls: with the wheel over the status line (which stays
    # in view), as a user would, to the far corner, where the register panel's "Write" and the
    # maintenance list are used and cause their bus traffic. The events probe, the same view,
    # reports the scale it ran at, its frame against the work area, every field's widest text
    # shown whole, the accessible names and the arrow keys' groups, and that the focus brings
    # every control into view.
    set_scale() {
      "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
      "$wineserver" -k 2>/dev/null
      "$wineserver" -w 2>/dev/null
    }
    set_scale "$dpi"
    with_standin
    printf 'dongle = I2CKESTRONEL\n' > "$scratch/work/settings.cfg"
    cp "$fixtures/window_events_probe.exe" "$scratch/bin/"
    start_program window_events_probe.exe places
    timeout 60 tail --pid="$app" -f /dev/null || fail "the probe did not end"
    report=$(tr -d '\r' < "$scratch/work/events.log")
    value() { printf '%s\n' "$report" | sed -n "s/^$1 //p"; }
    [ "$(value dpi)" = "$dpi" ] || fail "the probe ran at $(value dpi) DPI, not $dpi"
    read -r fl ft fr fb <<<"$(value frame)"
    read -r wl wt wr wb <<<"$(value work)"
    [ -n "${wb:-}" ] && [ "$fl" -ge "$wl" ] && [ "$ft" -ge "$wt" ] && [ "$fr" -le "$wr" ] &&
      [ "$fb" -le "$wb" ] || fail "frame $(value frame) outside the work area $(value work)"
    faults='^cut \|^hidden \|^group start \|^misnamed \|^unreadable '
    printf '%s\n' "$report" | grep "$faults" | while IFS= read -r line; do
      echo "FAIL ($case): $line"
    done
    printf '%s\n' "$report" | grep -q "$faults" && failures=$((failures + 1))
    [ "$(value 'texts checked')" -gt 0 ] 2>/dev/null || fail "no field's text checked"
    [ "$(value 'seams at default')" = "messages, questions, file dialogs, pauses / questions, file dialogs" ] ||
      fail "seams at default: $(value 'seams at default')"
    [ "$(value 'focus revealed')" -gt 0 ] 2>/dev/null || fail "no control focused"
    value names | grep -q '^\([1-9][0-9]*\) of \1,' || fail "accessible names: $(value names)"
    echo "accessible names: $(value names) (annotation taken: $(value 'annotation taken'))"
    printf '%s\n' "$report" | sed -n 's/^place //p' > "$scratch/places"
    read -r page_width page_height <<<"$(value page)"
    read -r view_width view_height <<<"$(value view)"
    origin_x=$((page_width > view_width ? page_width - view_width : 0))
    origin_y=$((page_height > view_height ? page_height - view_height : 0))

    start_program
    if main_window; then
      # The client's size (WIDTH, HEIGHT) for the clicks; where it stands, frame_of says.
      eval "$(xdotool getwindowgeometry --shell "$window")"
      # The whole frame as openbox draws it (its title bar and borders, not the caption wine
      # measures with) inside the work area openbox announces, which is the whole screen here.
      read -r fl ft fr fb <<<"$(frame_of "$window")"
      read -r wl wt wr wb <<<"$(work_area)"
      echo "frame on the screen: $fl,$ft to $fr,$fb in the work area $wl,$wt to $wr,$wb"
      [ "$wr" -le "${T9L53_SCREEN%x*}" ] && [ "$wb" -le "${T9L53_SCREEN#*x}" ] ||
        fail "work area $wl,$wt to $wr,$wb on a $T9L53_SCREEN screen"
      [ -n "${fb:-}" ] && [ -n "${wb:-}" ] && [ "$fl" -ge "$wl" ] && [ "$ft" -ge "$wt" ] &&
        [ "$fr" -le "$wr" ] && [ "$fb" -le "$wb" ] ||
        fail "the window's frame $fl,$ft to $fr,$fb is not inside the work area $wl,$wt to $wr,$wb"
      settle_trace
      # The wheel over the status line: down, then with Shift to the right, past the end.
      press "$window" shift
      xdotool mousemove --window "$window" 20 $((HEIGHT - 4))
      # One xdotool for each run of notches: a process per notch cost a quarter of the case.
      xdotool click --repeat 60 --delay 10 5
      xdotool keydown shift
      xdotool click --repeat 100 --delay 10 5
      xdotool keyup shift
      sleep 0.5
      if [ -n "$screenshot" ]; then
        import -window root "$screenshot" || fail "no screenshot"
      fi
      expect_traffic() {  # what ACTION LINE: the line appears in the trace after the action
        settle_trace
        trace | tail -n +"$((before + 1))" | grep -qx "$2" || fail "$1 caused no '$2'"
      }
      before=$(trace | wc -l)
      click 1109 && press "$window" Home shift+End && xdotool type --delay 80 0x05
      click 1112 && press "$window" Home shift+End && xdotool type --delay 80 0x0C
      click 1108
      expect_traffic "Write" "W 70 30 05 0C"
      before=$(trace | wc -l)
      click 1047 && press "$window" Home Down Down Return
      expect_traffic "the maintenance list" "W 70 30 F0 02"
      end_with Escape
    fi
    set_scale 96
    ;;
  *)
    fail "unknown case"
    ;;
esac

# The prefix's wine server and its desktop process belong to this display: the next case, on a
# display of its own, starts them afresh.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
stop_display
if [ "$failures" -ne 0 ]; then
  echo "program's standard error:"; cat "$scratch/err" 2>/dev/null
  exit 1
fi
rm -rf "$scratch"
echo "passed: $case"
