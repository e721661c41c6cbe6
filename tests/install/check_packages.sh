#!/usr/bin/env bash
# cpack -G DEB from the build, then the packages as dpkg sees them: their files, their Depends
# (computed by dpkg-shlibdeps) and what lintian says (every remaining tag is overridden inside
# the package, with its reason).
# Argument: BUILD_DIR
set -euo pipefail
build=$1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
work=$(mktemp -d /tmp/t9l53-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
deb() { ls "$work"/"$1"_*.deb; }
packages=(t9l53 t9l53-emulator libbusbridge3 libbusbridge-dev)
# The Python module's package, from builds that make the module.
if ls "$work"/python3-t9l53_*.deb >/dev/null 2>&1; then
  packages+=(python3-t9l53)
fi
for package in "${packages[@]}"; do
  [ -f "$(deb "$package")" ] || fail "no package $package"
  dpkg-deb -c "$(deb "$package")" | awk '{print $6}' | sed 's|^\./|/|' >"$work/$package.files"
done

expect_files() {  # package, path patterns (grep -E, whole line)...
  local package=$1; shift
  for pattern in "$@"; do
    grep -Eqx "$pattern" "$work/$package.files" || fail "$package lacks $pattern"
  done
}
expect_files t9l53 /usr/bin/quorin_gui_T9L53 /usr/bin/t9l53ctl \
  /usr/lib/udev/rules.d/70-t9l53.rules \
  /usr/share/applications/org.t9l53.control.desktop \
  /usr/share/metainfo/org.t9l53.control.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/org.t9l53.control.svg \
  /usr/share/icons/hicolor/48x48/apps/org.t9l53.control.png \
  /usr/share/man/man1/t9l53ctl.1.gz /usr/share/man/man1/quorin_gui_T9L53.1.gz \
  /usr/share/doc/t9l53/copyright
expect_files t9l53-emulator /usr/bin/t9l53-emulate /usr/share/man/man1/t9l53-emulate.1.gz \
  '/usr/lib/(.*/)?t9l53-emulate/libt9l53-preload-yield\.so' /usr/share/doc/t9l53-emulator/copyright
expect_files libbusbridge3 '/usr/lib/(.*/)?libbusbridge\.so\.3\.0\.1' '/usr/lib/(.*/)?libbusbridge\.so\.3' \
  /usr/share/doc/libbusbridge3/copyright
expect_files libbusbridge-dev /usr/include/busbridge.h '/usr/lib/(.*/)?libbusbridge\.so' \
  '/usr/lib/(.*/)?pkgconfig/busbridge\.pc' '/usr/lib/(.*/)?cmake/busbridge/busbridge-config\.cmake'
if [[ " ${packages[*]} " == *" python3-t9l53 "* ]]; then
  expect_files python3-t9l53 '/usr/lib/python3/dist-packages/t9l53\.cpython-.*\.so' \
    /usr/lib/python3/dist-packages/t9l53.pyi \
    /usr/share/t9l53/examples/station.py /usr/share/doc/python3-t9l53/copyright
fi
# Each file in exactly one package.
sort "$work"/*.files | grep -v '/$' | uniq -d >"$work/twice"
[ ! -s "$work/twice" ] || fail "files in two packages: $(cat "$work/twice")"
grep -q libbusbridge "$work/t9l53.files" && fail "the program package carries the library"
grep -q t9l53-emulate "$work/t9l53.files" && fail "the program package carries the emulator"

expect_depends() {  # package, dependency names...
  local package=$1; shift
  local depends
  depends=$(dpkg-deb -f "$(deb "$package")" Depends)
  for name in "$@"; do
    [[ ", $depends," == *", $name "* || ", $depends," == *", $name,"* ]] ||
      fail "$package Depends lacks $name: $depends"
  done
}
# What shlibdeps finds in the binaries, the library package beside it, and umockdev's preload
# for the emulator alone.
expect_depends t9l53 libbusbridge3 libc6 libstdc++6 libqt6widgets6 libqt6gui6
expect_depends t9l53-emulator libc6 libumockdev0 umockdev
depends=$(dpkg-deb -f "$(deb t9l53)" Depends)
[[ $depends == *umockdev* ]] && fail "t9l53 depends on umockdev: $depends"
for package in t9l53 t9l53-emulator libbusbridge3 libbusbridge-dev; do
  [ "$(dpkg-deb -f "$(deb "$package")" Version)" = "$version" ] ||
    fail "$package version $(dpkg-deb -f "$(deb "$package")" Version), not $version"
done
expect_depends libbusbridge3 libc6 libusb-1.0-0
expect_depends libbusbridge-dev libbusbridge3 libusb-1.0-0-dev
if [[ " ${packages[*]} " == *" python3-t9l53 "* ]]; then
  expect_depends python3-t9l53 libbusbridge3 python3 libc6 libstdc++6
fi
[ "$(dpkg-deb -f "$(deb libbusbridge3)" Section)" = libs ] || fail "libbusbridge3 section"
control=$(dpkg-deb --ctrl-tarfile "$(deb libbusbridge3)" | tar -tf -)
grep -qx './shlibs' <<<"$control" || fail "no shlibs file"
grep -qx './triggers' <<<"$control" || fail "no ldconfig trigger"

# A build configured for another prefix than /usr (the default /usr/local) puts the library
# in lib/ instead of the multiarch folder; its package then draws the one warning that says so.
suppress=()
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ "$prefix" != /usr ]; then
  suppress=(--suppress-tags pkg-config-unavailable-for-cross-compilation)
fi
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "${suppress[@]}" "$work"/*.deb >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian"
  fi
else
  fail "lintian is missing"
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "Debian packages checked"
