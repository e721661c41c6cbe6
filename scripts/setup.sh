#!/usr/bin/env bash
# Installs the system packages the project needs.
#   scripts/setup.sh run   what building and running the window on the emulated camera needs
#                          (scripts/run.sh)
#   scripts/setup.sh       everything: the tests, the fuzzers, the packaging checks and the
#                          Windows cross builds (scripts/test.sh)
# Idempotent: packages already installed are skipped, and apt is not touched at all when
# nothing is missing.
set -euo pipefail

RUN_PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  # USB: the bridge on libusb, the emulated adapter through umockdev
  libusb-1.0-0-dev umockdev libumockdev-dev
  # the program and the command-line tool
  qt6-base-dev libcli11-dev fonts-dejavu-core
)
TEST_PACKAGES=(
  clang-format
  # a faster linker, which the build takes when it is installed
  mold
  # tests, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the Python module and its tests
  pybind11-dev python3-dev python3-pytest
  # window tests and screenshots under a virtual display
  xvfb xauth xdotool imagemagick
  # the window read as a screen reader reads it (AT-SPI on a session bus)
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-x11
  # installing: icons drawn from the SVG, checks of the menu entry, AppStream data and .debs
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian
  # a real window manager for the window-behaviour test; xprop reads its hints, wmctrl asks it
  openbox x11-utils wmctrl
  # Windows build of the bridge, tested under wine (never wine32: it breaks wine here)
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64
  # the Windows installer (.msi): built by wixl, read and amended with msitools
  wixl msitools
)

case ${1:-} in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  '') PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [run]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run as root (or: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
