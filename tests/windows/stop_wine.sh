# stop_wine WINE64: ends the wineserver of $WINEPREFIX and waits for it, so that the prefix
# can be deleted. Sourced by the scripts that run programs under wine.
stop_wine() {
  wineserver="$(dirname "$1")/wineserver"
  command -v "$wineserver" >/dev/null 2>&1 || wineserver=wineserver
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
}
