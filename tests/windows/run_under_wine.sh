#!/bin/sh
# Runs a Windows test program under wine64 without a display, in a wine prefix of its own that
# is created for this run and thrown away afterwards.
# run_under_wine.sh WINE64 PREFIX PROGRAM [ARGUMENT...]
set -u
. "$(dirname "$0")/stop_wine.sh"
wine=$1
prefix=$2
shift 2

rm -rf "$prefix"
mkdir -p "$prefix"
# Without a display a message box returns at once instead of waiting for a click.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking for them would stall the first start.
# T9L53_EXTRA_DLL_OVERRIDES adds the test's own (stand-in DLLs).
export WINEDLLOVERRIDES="mscoree,mshtml=${T9L53_EXTRA_DLL_OVERRIDES:+;$T9L53_EXTRA_DLL_OVERRIDES}"

"$wine" "$@"
status=$?

stop_wine "$wine"
rm -rf "$prefix"
exit "$status"
