#!/bin/sh
# The installer's tables and files, read with msitools: version, upgrade code, per-machine
# install, files and folders, features, the PATH entry, the shortcut (when the window is built)
# and the driver file's device identifiers.
# check_msi.sh MSI ARCH VERSION WITH_WINDOW BRIDGE_WINUSB_SOURCE
set -u
msi=$1 arch=$2 version=$3 with_window=$4 winusb_source=$5
. "$(dirname "$0")/msi_expected.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# row TABLE KEY: the table's row whose first column is KEY, without the key.
row() { awk -F '\t' -v key="$2" 'NR > 3 && $1 == key { sub(/^[^\t]*\t/, ""); print }' \
  "$scratch/tables/$1.idt" | tr -d '\r'; }
expect_row() {
  [ "$(row "$1" "$2")" = "$3" ] || fail "$1 row $2 is '$(row "$1" "$2")', expected '$3'"
}

mkdir -p "$scratch/tables"
# msidump writes binary columns (the icon) below the working folder, whatever -d says.
msi=$(realpath "$msi")
(cd "$scratch/tables" && msidump -t -d . "$msi" >/dev/null) || fail "msidump could not read $msi"
expect_row Property ProductVersion "$version"
expect_row Property UpgradeCode "$upgrade_code"
expect_row Property ALLUSERS 1
# Windows Installer's platform names: x64, and Intel for x86.
if [ "$arch" = x64 ]; then
  platform=x64 program_files=ProgramFiles64Folder
else
  platform=Intel program_files=ProgramFilesFolder
fi
msiinfo suminfo "$msi" | grep -qx "Template: $platform;1033" || fail "the package is not for $arch"
expect_row Directory INSTALLDIR "$program_files	T9L53"
# Every file in its folder, and nothing else.
msiextract -C "$scratch/files" "$msi" > "$scratch/extracted" || fail "msiextract failed"
# (msiextract names the 32-bit program files folder, not the 64-bit one.)
files=$(sed 's|^\(Program Files/\)\{0,1\}T9L53/||' "$scratch/extracted" | LC_ALL=C sort)
[ "$files" = "$(msi_files "$with_window")" ] || fail "the package holds: $files"

# Features: the programs always, PATH by default, developer files only when chosen.
expect_row Feature Developer "	Developer files	busbridge.h, the import library, the module-definition file, an example	2	2		0"
features=$(awk -F '\t' 'NR > 3 { print $1 ":" $2 }' "$scratch/tables/FeatureComponents.idt" |
  tr -d '\r' | LC_ALL=C sort | tr '\n' ' ')
expected="Developer:DevExample Developer:DevHeader Developer:DevLibrary PathFeature:PathEntry Programs:Bridge Programs:Docs Programs:Driver Programs:Tool "
if [ "$with_window" = yes ]; then
  expected="Developer:DevExample Developer:DevHeader Developer:DevLibrary PathFeature:PathEntry Programs:Bridge Programs:Docs Programs:Driver Programs:StartMenu Programs:Tool Programs:Window "
fi
[ "$features" = "$expected" ] || fail "features and components: $features"
expect_row Environment PathEntry "=-*PATH	[~];[INSTALLDIR]	PathEntry"
for action in WriteEnvironmentStrings RemoveEnvironmentStrings FindRelatedProducts RemoveExistingProducts; do
  [ -n "$(row InstallExecuteSequence "$action")" ] || fail "no $action in the install sequence"
done

shortcuts=$(awk 'NR > 3' "$scratch/tables/Shortcut.idt" | tr -d '\r')
if [ "$with_window" = yes ]; then
  case "$shortcuts" in
    "WindowShortcut	ProgramMenuFolder	T9L53 Camera Control	StartMenu	[INSTALLDIR]quorin_gui_T9L53.exe	"*"	t9l53.ico	"*) ;;
    *) fail "shortcut: $shortcuts" ;;
  esac
  [ -n "$(row Icon t9l53.ico)" ] || fail "no icon t9l53.ico"
else
  [ -z "$shortcuts" ] || fail "a shortcut without the window: $shortcuts"
fi

# The driver file binds USB 1209:0001 and registers the interface class the bridge enumerates
# (written out from the bridge's own initializer).
inf=$(find "$scratch/files" -path '*/T9L53/drivers/t9l53-winusb.inf' -exec cat {} + | tr -d '\r')
# shellcheck disable=SC2046
guid=$(printf '{%s-%s-%s-%s%s-%s%s%s%s%s%s}' $(awk '/kAdapterInterfaceClass = \{/ { getline; print }' \
  "$winusb_source" | grep -o '0x[0-9A-Fa-f]*' | sed 's/^0x//') | tr a-f A-F)
[ ${#guid} -eq 38 ] || fail "no interface class initializer in $winusb_source"
case "$inf" in
  *"USB\\VID_1209&PID_0001"*) ;;
  *) fail "the driver file does not name USB\\VID_1209&PID_0001" ;;
esac
printf '%s\n' "$inf" | grep -q "^HKR,,DeviceInterfaceGUIDs,0x00010000,\"$guid\"\$" \
  || fail "the driver file does not register $guid"
[ "$failures" -eq 0 ]
