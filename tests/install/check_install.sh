#!/usr/bin/env bash
# cmake --install into a temporary prefix, then what a user of that prefix meets: files in
# their places, programs that start from there, a C program built against busbridge through
# pkg-config and through find_package, and a menu entry and AppStream data that validate.
# Arguments: BUILD_DIR SOURCE_DIR(tests/install) LIBDIR UDEV_RULES_DIR [PYTHON PYTHON_SITE_DIR]
set -euo pipefail
build=$1 here=$2 libdir=$3 udevdir=$4 python=${5:-} python_site=${6:-}
work=$(mktemp -d /tmp/t9l53-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

app=org.t9l53.control
for file in \
  bin/quorin_gui_T9L53 bin/t9l53ctl bin/t9l53-emulate \
  "$libdir/libbusbridge.so.3.0.1" "$libdir/libbusbridge.so.3" "$libdir/libbusbridge.so" \
  "$libdir/t9l53-emulate/libt9l53-preload-yield.so" \
  include/busbridge.h \
  "$libdir/pkgconfig/busbridge.pc" \
  "$libdir/cmake/busbridge/busbridge-config.cmake" \
  "$libdir/cmake/busbridge/busbridge-config-version.cmake" \
  "$libdir/cmake/busbridge/busbridgeTargets.cmake" \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app.svg \
  share/icons/hicolor/16x16/apps/$app.png share/icons/hicolor/48x48/apps/$app.png \
  share/icons/hicolor/256x256/apps/$app.png \
  share/man/man1/t9l53ctl.1.gz share/man/man1/t9l53-emulate.1.gz \
  share/man/man1/quorin_gui_T9L53.1.gz \
  "$udevdir/70-t9l53.rules"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in quorin_gui_T9L53 t9l53ctl t9l53-emulate; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done
# The soname is what programs record; the links lead to the versioned file.
soname=$(objdump -p "$prefix/$libdir/libbusbridge.so.3.0.1" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libbusbridge.so.3 ] || fail "soname is '$soname'"
[ "$(readlink "$prefix/$libdir/libbusbridge.so")" = libbusbridge.so.3 ] || fail "libbusbridge.so link"
# The PNG sizes are what their names say.
for size in 16 48 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  [ -f "$png" ] || continue
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

# The programs run from the prefix, finding the installed library and nothing of the build.
# A build for a system prefix (/usr) has no RPATH: there the library folder is searched anyway,
# which LD_LIBRARY_PATH stands in for in the temporary prefix.
unset LD_LIBRARY_PATH
dynamic=$(readelf -d "$prefix/bin/t9l53ctl")
if ! grep -q RUNPATH <<<"$dynamic"; then
  export LD_LIBRARY_PATH=$prefix/$libdir
elif ! grep -q 'RUNPATH.*\[\$ORIGIN/' <<<"$dynamic"; then
  fail "the RUNPATH does not move with the prefix: $(grep RUNPATH <<<"$dynamic")"
fi
for program in t9l53ctl t9l53-emulate; do
  if ! "$prefix/bin/$program" --help >"$work/$program.help" 2>&1; then
    fail "$program --help"; cat "$work/$program.help" >&2
  fi
done
grep -q "save-eeprom" "$work/t9l53ctl.help" || fail "t9l53ctl --help lists no subcommands"
# One version everywhere: the programs, the man pages and the AppStream release.
version=$("$prefix/bin/t9l53ctl" --version | awk '{print $2}')
[[ $version =~ ^[0-9]+(\.[0-9]+)+$ ]] || fail "t9l53ctl --version: '$version'"
[ "$("$prefix/bin/t9l53-emulate" --version)" = "t9l53-emulate $version" ] ||
  fail "t9l53-emulate --version: $("$prefix/bin/t9l53-emulate" --version)"
for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | head -n 1 | grep -qF "\"t9l53 $version\"" || fail "$page: $(zcat "$page" | head -n 1)"
done
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/$app.metainfo.xml" ||
  fail "the AppStream release is not $version"
# Debian's own files (copyright, changelog, lintian overrides) only in the Debian packages.
for debian_only in share/lintian share/doc; do
  [ ! -e "$prefix/$debian_only" ] || fail "a plain install has $debian_only: $(find "$prefix/$debian_only")"
done
grep -q -- "--trace" "$work/t9l53-emulate.help" || fail "t9l53-emulate --help lists no options"
# (Outputs are taken whole before grep -q looks at them: with pipefail, a writer cut off by
# grep's early exit would fail the pipe.)
for program in quorin_gui_T9L53 t9l53ctl; do
  libraries=$(ldd "$prefix/bin/$program")
  grep -q "libbusbridge.so.3 => $prefix/" <<<"$libraries" ||
    fail "installed $program does not load the installed library: $(grep busbridge <<<"$libraries")"
done
# The installed emulator runs an installed program against its adapter.
echo "dongle = I2CKESTRONEL" >"$work/settings.cfg"
if ! (cd "$work" && "$prefix/bin/t9l53-emulate" -- "$prefix/bin/t9l53ctl" get 0xFF \
      >"$work/emulated.out" 2>&1); then
  fail "installed t9l53ctl under the installed t9l53-emulate"; cat "$work/emulated.out" >&2
fi
grep -qx "0x01" "$work/emulated.out" || fail "firmware register read: $(cat "$work/emulated.out")"
# Behind umockdev's preload the command gets the emulator's usleep from the prefix.
preloaded=$("$prefix/bin/t9l53-emulate" -- sh -c 'echo "$LD_PRELOAD"')
expected="libumockdev-preload.so.0:$prefix/$libdir/t9l53-emulate/libt9l53-preload-yield.so"
[[ "$preloaded" == "$expected" || "$preloaded" == "$expected:"* ]] ||
  fail "the installed emulator's command preloads: $preloaded"

# The Python module imports from the prefix's site folder, with its stubs beside it (only in
# builds that make it).
if [ -n "$python_site" ]; then
  [ -f "$prefix/$python_site/t9l53.pyi" ] || fail "not installed: $python_site/t9l53.pyi"
  if ! (cd "$work" && PYTHONPATH=$prefix/$python_site "$python" -c \
        'import t9l53, sys; sys.exit(0 if t9l53.__file__.startswith(sys.argv[1]) else 1)' \
        "$prefix/" >"$work/python.out" 2>&1); then
    fail "import t9l53 from the prefix"; cat "$work/python.out" >&2
  fi
fi

# Every subcommand and option has its entry in the man pages.
ctl_page=$(zcat "$prefix/share/man/man1/t9l53ctl.1.gz")
for subcommand in info get set dump save-registers load-registers save-eeprom write-eeprom command scan; do
  grep -q "^\.B[IR]\? ${subcommand//-/\\\\-}\b" <<<"$ctl_page" || fail "t9l53ctl.1 lacks $subcommand"
done
emulate_page=$(zcat "$prefix/share/man/man1/t9l53-emulate.1.gz")
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/t9l53-emulate.help" | sort -u); do
  grep -q -- "${option//-/\\\\-}" <<<"$emulate_page" || fail "t9l53-emulate.1 lacks $option"
done
if command -v man >/dev/null; then
  for page in t9l53ctl t9l53-emulate; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "man $page: $warnings"
  done
fi

# A C program finds busbridge through pkg-config ...
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion busbridge)" = 3.0.1 ] || fail "pkg-config --modversion"
# shellcheck disable=SC2046
cc -Wall -Werror -o "$work/pc-consumer" "$here/consumer/consumer.c" \
  $(pkg-config --cflags --libs busbridge) -Wl,-rpath,"$(pkg-config --variable=libdir busbridge)" ||
  fail "building against pkg-config's busbridge"
[ -x "$work/pc-consumer" ] && { "$work/pc-consumer" || fail "pkg-config consumer ran wrong"; }
# ... and through find_package.
unset PKG_CONFIG_PATH
if cmake -S "$here/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
     -DCMAKE_C_COMPILER_LAUNCHER= >"$work/consumer.log" 2>&1 &&
   cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  "$work/consumer/consumer" || fail "find_package consumer ran wrong"
else
  fail "building against find_package(busbridge)"; cat "$work/consumer.log" >&2
fi

# The menu entry and the AppStream data validate.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
else
  fail "desktop-file-validate is missing (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic --explain "$prefix/share/metainfo/$app.metainfo.xml" ||
    fail "appstreamcli validate"
else
  fail "appstreamcli is missing (appstream)"
fi
grep -qx "Exec=quorin_gui_T9L53" "$prefix/share/applications/$app.desktop" || fail "Exec line"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree checked"
