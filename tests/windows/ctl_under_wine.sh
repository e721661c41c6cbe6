#!/bin/sh
# t9l53ctl.exe under wine64, in a throw-away wine prefix and folders of its own: the program
# folder holds t9l53ctl.exe and busbridge.dll, the working folder settings.cfg.
# ctl_under_wine.sh WINE64 SCRATCH CTL_EXE BUSBRIDGE_DLL PLANTED_DLL FAKE_I2CAPI32_DLL CASE
set -u
wine=$1 scratch=$2 ctl=$3 bridge=$4 planted=$5 fake_i2capi=$6 case=$7

rm -rf "$scratch"
mkdir -p "$scratch/prefix" "$scratch/bin" "$scratch/work"
cp "$ctl" "$bridge" "$scratch/bin/"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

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

case "$case" in
  kestronel-no-adapter)
    # Kind 0 opens the adapter for each access: the bridge says why, the access fails.
    run "dongle = I2CKESTRONEL" info
    expect_status 1
    expect_out ""
    expect_err_has "SetupDiEnumDeviceInterfaces failed"
    expect_err_has "t9l53ctl: Reading register 0xFF failed 0x1000"
    ;;
  kestronel-ng-no-adapter)
    run "dongle = I2CKESTRONEL_NG" info
    expect_status 1
    expect_out ""
    expect_err "t9l53ctl: Could not connect to I2C Dongle!"
    ;;
  planted-dll-ignored)
    # An i2capi32.dll in the working folder is never loaded: there is no I2C Bird library.
    cp "$planted" "$scratch/work/i2capi32.dll"
    run "dongle = I2CBIRD" info
    expect_status 1
    expect_err "t9l53ctl: Could not connect to I2C Dongle!"
    [ ! -e "$marker" ] || fail "the i2capi32.dll of the working folder was loaded"
    ;;
  dll-beside-program-loaded)
    # The same DLL beside the program is found: the marker shows a load where one happens.
    cp "$planted" "$scratch/bin/i2capi32.dll"
    run "dongle = I2CBIRD" info
    expect_status 1
    expect_err "t9l53ctl: Could not connect to I2C Dongle!"
    [ -e "$marker" ] || fail "the i2capi32.dll beside the program was not loaded"
    ;;
  i2cbird-fake-beside-program)
    # The link tests' fake i2capi32 beside the program, its camera at the factory values.
    cp "$fake_i2capi" "$scratch/bin/i2capi32.dll"
    run "dongle = I2CBIRD" info
    expect_status 0
    expect_err ""
    case "$out" in
      *"Firmware version  1.23"*"Adapter           I2CBird Dongle"*"Address           0x70"*) ;;
      *) fail "info printed '$out'" ;;
    esac
    run "dongle = I2CBIRD" get Brightness
    expect_status 0
    expect_out "0x80"
    run "dongle = I2CBIRD" --trace set.trace set Brightness 0x20
    expect_status 0
    expect_out ""
    trace=$(tr -d '\r' < "$scratch/work/set.trace")
    [ "$trace" = "W 70 30 00 20" ] || fail "set made the bus accesses '$trace'"
    run "dongle = I2CBIRD" set Brightness 0x100
    expect_status 2
    ;;
  *)
    fail "unknown case"
    ;;
esac

wineserver="$(dirname "$wine")/wineserver"
command -v "$wineserver" >/dev/null 2>&1 || wineserver=wineserver
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
rm -rf "$scratch"
[ "$failures" -eq 0 ]
