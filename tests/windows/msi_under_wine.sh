#!/usr/bin/env bash
# The installer under wine64, in one throw-away wine prefix: install (all features), run the
# installed t9l53ctl.exe through PATH from another folder with its settings in
# %APPDATA%\t9l53\ over the stand-in adapter, start the installed window from its Start-menu
# shortcut on a virtual display and check its title line, install a newer package over it,
# remove it.
# msi_under_wine.sh WINE64 SCRATCH MSI MSI_INPUTS BUILD_MSI_SCRIPT STANDIN_DIR WITH_WINDOW
set -u
. "$(dirname "$0")/stop_wine.sh"
wine=$1 scratch=$2 msi=$3 inputs=$4 build_msi=$5 standins=$6 with_window=$7
. "$(dirname "$0")/msi_expected.sh"
. "$(dirname "$0")/virtual_display.sh"
newer_version=1.1.0.0

rm -rf "$scratch"
mkdir -p "$scratch/prefix" "$scratch/work"
unset DISPLAY WAYLAND_DISPLAY
# Native first for the stand-ins' names: only the installed tool finds them (beside it).
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml=;winusb,setupapi=n,b" T9L53_STANDIN_STATE_DIR=camera
program_dir="$WINEPREFIX/drive_c/Program Files/T9L53"
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
msiexec() {
  "$wine" msiexec "$@" /qn
  status=$?
  [ "$status" -eq 0 ] || fail "msiexec $* exited with $status"
}
# The tool by its bare name through cmd, as a technician types it: found along PATH.
ctl() {
  (cd "$scratch/work" && "$wine" cmd /c t9l53ctl.exe "$@" >../out 2>../err)
  status=$?
  out=$(tr -d '\r' < "$scratch/out")
  err=$(tr -d '\r' < "$scratch/err" | grep -v '^wine: ')
}
installed_files() { (cd "$program_dir" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }
path_entries() {
  reg_query "$environment_key" /v PATH | tr ';' '\n' | grep -ci 'Program Files\\T9L53'
}
products() { reg_query "$uninstall_key" /s | grep -c 'DisplayName.*T9L53 Camera Control'; }
shortcuts() { find "$WINEPREFIX/drive_c" -name 'T9L53 Camera Control.lnk' | wc -l; }

# The newer package from the same files, as the next release would be.
cmake -DINPUTS="$inputs" -DVERSION=$newer_version -DOUTPUT="$scratch/newer.msi" -P "$build_msi" \
  || fail "the newer package was not built"

msiexec /i "$msi" ADDLOCAL=ALL
[ "$(installed_files)" = "$(msi_files "$with_window")" ] || fail "installed: $(installed_files)"
[ "$(path_entries)" -eq 1 ] || fail "the program folder is $(path_entries) times on PATH"
if [ "$with_window" = yes ]; then
  [ "$(shortcuts)" -eq 1 ] || fail "no Start-menu shortcut"
fi

# The user's folders of the wine prefix (its user is the one running the test).
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
roaming="$user_dir/AppData/Roaming" local="$user_dir/AppData/Local"
mkdir -p "$roaming/t9l53"
printf 'dongle = I2CKESTRONEL\r\nspeed = 50000\r\n' > "$roaming/t9l53/settings.cfg"
cp "$standins/setupapi.dll" "$standins/winusb.dll" "$program_dir/"
ctl info
[ "$status" -eq 0 ] || fail "info exited with $status: $err"
[ -z "$err" ] || fail "info said '$err'"
case "$out" in
  *"Firmware version  1.23"*"Adapter           Kestronel I2C Dongle"*"Speed             50kHz"*) ;;
  *) fail "info printed '$out'" ;;
esac
# An EEPROM write backs the camera up into %LOCALAPPDATA%\t9l53\eeprom-backups\.
ctl save-eeprom camera.rgf
[ "$status" -eq 0 ] || fail "save-eeprom exited with $status: $err"
ctl write-eeprom camera.rgf
[ "$status" -eq 0 ] || fail "write-eeprom exited with $status: $err"
backups=$(find "$local/t9l53/eeprom-backups" -name '*.rgf' 2>/dev/null | wc -l)
[ "$backups" -eq 1 ] || fail "$backups backups in %LOCALAPPDATA%\\t9l53\\eeprom-backups: $err"

# The window as the Start-menu shortcut starts it (wine's start opens the link: its target in
# its working folder), over the stand-in adapter, with the settings of %APPDATA%\t9l53\.
if [ "$with_window" = yes ]; then
  if missing=$(display_tools_missing); then
    echo "the installed window is not started: $missing is not installed"
  else
    # The prefix's wine server was started without a display; the window's starts afresh.
    stop_wine "$wine"
    if start_display; then
      # The maker's adapter shows its own fixed speed, whatever the settings ask.
      version=$(basename "$msi" | sed 's/^t9l53-\([0-9.]*\)-.*/\1/')
      settings_file="C:\\users\\$(basename "$user_dir")\\AppData\\Roaming\\t9l53\\settings.cfg"
      expected_title="GUI Controller for T9L53 camera, Version: $version, Using: Kestronel I2C Dongle at address: 0x70 (6kHz), Settings: $settings_file"
      link=$(find "$WINEPREFIX/drive_c" -name 'T9L53 Camera Control.lnk' | head -n 1)
      "$wine" start /wait /unix "$link" >"$scratch/window.out" 2>"$scratch/window.err" &
      app=$!
      if window=$(await_window '^GUI Controller for T9L53 camera' 60); then
        title=$(xdotool getwindowname "$window")
        [ "$title" = "$expected_title" ] || fail "window title '$title', expected '$expected_title'"
        press "$window" Escape
      else
        fail "the installed window did not open: $(cat "$scratch/window.err")"
      fi
      if timeout 30 tail --pid="$app" -f /dev/null; then
        wait "$app" || fail "the installed window ended with status $?"
      else
        fail "the installed window did not end on Escape"
        kill "$app" 2>/dev/null
      fi
      stop_wine "$wine"
      stop_display
    else
      fail "no virtual display for the installed window"
    fi
    unset DISPLAY
  fi
fi
rm -f "$program_dir/setupapi.dll" "$program_dir/winusb.dll"

# The newer package replaces the older: one product, one set of files, one PATH entry. (wine
# does not carry the chosen features over to the newer package as Windows does: chosen again.)
msiexec /i "$scratch/newer.msi" ADDLOCAL=ALL
[ "$(products)" -eq 1 ] || fail "$(products) products installed after the upgrade"
reg_query "$uninstall_key" /s | grep -q "DisplayVersion.*$newer_version" \
  || fail "version $newer_version is not the one installed"
[ "$(installed_files)" = "$(msi_files "$with_window")" ] || fail "after the upgrade: $(installed_files)"
[ "$(path_entries)" -eq 1 ] || fail "after the upgrade the folder is $(path_entries) times on PATH"

# Removal takes every installed file and the PATH entry, and leaves the user's folders alone.
msiexec /x "$scratch/newer.msi"
[ ! -e "$program_dir" ] || fail "left behind: $(cd "$program_dir" && find . | tr '\n' ' ')"
[ "$(products)" -eq 0 ] || fail "still registered after removal"
[ "$(path_entries)" -eq 0 ] || fail "the program folder is still on PATH"
[ "$(shortcuts)" -eq 0 ] || fail "a Start-menu shortcut is left"
[ -f "$roaming/t9l53/settings.cfg" ] || fail "removal took %APPDATA%\\t9l53\\settings.cfg"
[ "$(find "$local/t9l53/eeprom-backups" -name '*.rgf' | wc -l)" -eq 1 ] \
  || fail "removal took the EEPROM backup"

stop_wine "$wine"
rm -rf "$scratch"
[ "$failures" -eq 0 ]
