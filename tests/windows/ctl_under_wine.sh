#!/bin/sh
# t9l53ctl.exe under wine64, in a throw-away wine prefix and folders of its own: the program
# folder holds t9l53ctl.exe and busbridge.dll (and the case's adapter libraries), the working
# folder settings.cfg and the files the tool writes.
# ctl_under_wine.sh WINE64 SCRATCH CTL_EXE BUSBRIDGE_DLL FIXTURES CASE
# FIXTURES is the folder with the test libraries: planted/i2capi32.dll, fake-i2capi32/,
# fake-ftdi/ (ftd2xx.dll and LibFT4222-64.dll), standin/ (setupapi.dll and winusb.dll).
set -u
. "$(dirname "$0")/stop_wine.sh"
wine=$1 scratch=$2 ctl=$3 bridge=$4 fixtures=$5 case=$6
planted=$fixtures/planted/i2capi32.dll

rm -rf "$scratch"
mkdir -p "$scratch/prefix" "$scratch/bin" "$scratch/work"
cp "$ctl" "$bridge" "$scratch/bin/"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The fake libraries' camera keeps its state in the working folder between the tool's runs.
export T9L53_FAKE_STATE_DIR=camera T9L53_STANDIN_STATE_DIR=camera

failures=0
fail() { echo "FAIL ($case): $*"; failures=$((failures + 1)); }
# run SETTINGS ARGS...: runs the tool in the working folder; sets status, out, err.
run() {
  printf '%s\n' "$1" > "$scratch/work/settings.cfg"
  shift
  (cd "$scratch/work" && "$wine" ../bin/t9l53ctl.exe "$@" >../out 2>../err)
  status=$?
  out=$(tr -d '\r' < "$scratch/out")
  # Less wine's own notes on setting up the fresh prefix.
  err=$(tr -d '\r' < "$scratch/err" | grep -v '^wine: ')
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1; stderr: $err"; }
expect_out() { [ "$out" = "$1" ] || fail "stdout '$out', expected '$1'"; }
expect_err() { [ "$err" = "$1" ] || fail "stderr '$err', expected '$1'"; }
expect_err_has() {
  case "$err" in *"$1"*) ;; *) fail "stderr '$err' lacks '$1'" ;; esac
}
marker="$scratch/work/planted-dll-was-loaded"

# The EEPROM file's 64 data lines (page headers and comments dropped), without line ends.
eeprom_data() { grep -v '^//' "$1" | tr -d '\r'; }
# A file of the wine prefix from its Windows path on drive C.
prefix_path() { printf '%s\n' "$WINEPREFIX/drive_c/${1#[Cc]:\\}" | tr '\\' /; }

# adapter_case SETTINGS ADAPTER_TEXT LIBRARY...: the libraries (paths in FIXTURES) beside the
# program, their camera at the factory values: info, get, set, and the EEPROM saved, written
# back with two bytes changed and saved again; the camera's state folder holds what was written.
adapter_case() {
  settings=$1 adapter=$2
  shift 2
  for library in "$@"; do
    cp "$fixtures/$library" "$scratch/bin/"
  done
  run "$settings" info
  expect_status 0
  expect_err ""
  case "$out" in
    *"Firmware version  1.23"*"Adapter           $adapter"*"Address           0x70"*) ;;
    *) fail "info printed '$out'" ;;
  esac
  run "$settings" get Brightness
  expect_status 0
  expect_out "0x80"
  run "$settings" --trace set.trace set Brightness 0x20
  expect_status 0
  expect_out ""
  trace=$(tr -d '\r' < "$scratch/work/set.trace")
  [ "$trace" = "W 70 30 00 20" ] || fail "set made the bus accesses '$trace'"
  if [ -n "${T9L53_STANDIN_TRACE:-}" ]; then
    trace=$(tr -d '\r' < "$scratch/work/$T9L53_STANDIN_TRACE")
    [ "$trace" = "W 70 30 00 20" ] || fail "the adapter's bus saw '$trace'"
  fi
  run "$settings" set Brightness 0x100
  expect_status 2

  run "$settings" save-eeprom first.rgf
  expect_status 0
  expect_err ""
  [ "$(eeprom_data "$scratch/work/first.rgf" | wc -l)" -eq 64 ] || fail "first.rgf has no 64 data lines"
  # 0xA5 into the first byte of page 0, 0x5A into the last byte of page 3.
  awk '/^\/\// { print; next }
       { n++; if (n == 1) $0 = "A5" substr($0, 3); if (n == 64) $0 = substr($0, 1, 45) "5A" substr($0, 48); print }' \
    "$scratch/work/first.rgf" > "$scratch/work/edited.rgf"
  run "$settings" write-eeprom edited.rgf
  expect_status 0
  # That one line and nothing else (a camera that failed to keep the write would say so).
  case "$err" in
    "t9l53ctl: EEPROM contents before the write saved to "*) ;;
    *) fail "write-eeprom said '$err'" ;;
  esac
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "write-eeprom said '$err'"
  backup=$(prefix_path "$(printf '%s\n' "$err" | sed -n 's/^t9l53ctl: EEPROM contents before the write saved to //p')")
  [ -f "$backup" ] || fail "no backup at $backup"
  [ "$(eeprom_data "$backup")" = "$(eeprom_data "$scratch/work/first.rgf")" ] \
    || fail "the backup is not the EEPROM before the write"
  run "$settings" save-eeprom second.rgf
  expect_status 0
  [ "$(eeprom_data "$scratch/work/second.rgf")" = "$(eeprom_data "$scratch/work/edited.rgf")" ] \
    || fail "the EEPROM read back differs from the file written"
  [ "$(eeprom_data "$scratch/work/edited.rgf" | head -c 2)" = "A5" ] || fail "the edit did not apply"
  camera=$(od -An -v -tx1 -w16 "$scratch/work/camera/eeprom.bin" | sed 's/^ //' | tr a-f A-F)
  [ "$camera" = "$(eeprom_data "$scratch/work/edited.rgf")" ] \
    || fail "the camera's EEPROM is not the file written"
}

case "$case" in
  kestronel-no-adapter)
    # Kind 0 opens the adapter for each access: the bridge says why, the access fails (status 3:
    # the adapter).
    run "dongle = I2CKESTRONEL" info
    expect_status 3
    expect_out ""
    expect_err_has "SetupDiEnumDeviceInterfaces failed"
    expect_err_has "t9l53ctl: Reading register 0xFF failed 0x1000"
    discovery=$(printf '%s\n' "$err" | grep -c '^SetupDi')
    [ "$discovery" = 1 ] || fail "the bridge's discovery line $discovery times"
    ;;
  kestronel-ng-no-adapter)
    run "dongle = I2CKESTRONEL_NG" info
    expect_status 3
    expect_out ""
    expect_err "t9l53ctl: Could not connect to I2C Dongle!
no transport: the Kestronel Next generation I2C Dongle has no transport to the camera; name another adapter kind (dongle = in the settings) and run the command again"
    ;;
  planted-dll-ignored)
    # An i2capi32.dll in the working folder is never loaded: there is no I2C Bird library.
    cp "$planted" "$scratch/work/i2capi32.dll"
    run "dongle = I2CBIRD" info
    expect_status 3
    expect_err "t9l53ctl: Could not connect to I2C Dongle!
library not found: i2capi32.dll not found in the system's library path; install the adapter maker's library and run the command again"
    [ ! -e "$marker" ] || fail "the i2capi32.dll of the working folder was loaded"
    ;;
  dll-beside-program-loaded)
    # The same DLL beside the program is found: the marker shows a load where one happens.
    cp "$planted" "$scratch/bin/i2capi32.dll"
    run "dongle = I2CBIRD" info
    expect_status 3
    expect_err "t9l53ctl: Could not connect to I2C Dongle!
library not found: i2capi32.dll has no I2cOpen: it is not an i2capi32 library; install the adapter maker's library and run the command again"
    [ -e "$marker" ] || fail "the i2capi32.dll beside the program was not loaded"
    ;;
  i2cbird-fake-beside-program)
    adapter_case "dongle = I2CBIRD" "I2CBird Dongle" fake-i2capi32/i2capi32.dll
    ;;
  ft4222-fake-beside-program)
    adapter_case "dongle = I2CFT4222" "I2C FT4442 Dongle" fake-ftdi/ftd2xx.dll \
      fake-ftdi/LibFT4222-64.dll
    ;;
  kestronel-standin)
    # busbridge.dll over the stand-in setupapi.dll and winusb.dll: native first for those two
    # names, so the tool finds them beside it while wine's own processes keep the builtins.
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winusb,setupapi=n,b" T9L53_STANDIN_TRACE=bus.trace
    adapter_case "dongle = I2CKESTRONEL" "Kestronel I2C Dongle" standin/setupapi.dll \
      standin/winusb.dll
    ;;
  kestronel-standin-unplug)
    # The stand-in adapter pulled out at a chosen WinUSB transfer (three a transaction: command
    # packet, data, status): the subcommand ends with the unplugged cause and exit status 3, and
    # nothing reaches the bus after the pull. The cable stays in for the runs without a pull.
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winusb,setupapi=n,b" T9L53_STANDIN_TRACE=bus.trace
    cp "$fixtures/standin/setupapi.dll" "$fixtures/standin/winusb.dll" "$scratch/bin/"
    unplugged="adapter unplugged: the adapter went away (code 25); plug it in again and run the command again"
    # pulled_run TRANSFER TRACE_LINES ARGS...: the tool with the pull at that transfer.
    pulled_run() {
      at=$1 lines=$2
      shift 2
      rm -f "$scratch/work/bus.trace"
      export T9L53_STANDIN_UNPLUG_AT=$at
      run "dongle = I2CKESTRONEL" "$@"
      unset T9L53_STANDIN_UNPLUG_AT
      expect_status 3
      expect_out ""
      expect_err_has "$unplugged"
      traced=$(tr -d '\r' < "$scratch/work/bus.trace" | wc -l)
      [ "$traced" -eq "$lines" ] || fail "$*: $traced bus transactions, expected $lines"
    }
    # The first access's command packet; the third access's data (its read was made).
    pulled_run 1 0 get Brightness
    pulled_run 8 3 info
    run "dongle = I2CKESTRONEL" save-eeprom e.rgf
    expect_status 0
    # The serial number and 64 chunks of backup, then the 21st chunk's data cut.
    pulled_run 257 85 write-eeprom e.rgf
    backup=$(printf '%s\n' "$err" | sed -n "s/^t9l53ctl: EEPROM write cut by the adapter's unplug: 20 of 64 chunks written; the contents before the write are in //p")
    [ -n "$backup" ] || fail "write-eeprom said '$err'"
    [ -f "$(prefix_path "$backup")" ] || fail "no backup at $backup"
    ;;
  *)
    fail "unknown case"
    ;;
esac

stop_wine "$wine"
rm -rf "$scratch"
[ "$failures" -eq 0 ]
