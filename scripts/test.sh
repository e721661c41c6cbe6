#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test through ctest:
# the normal build, the AddressSanitizer + UBSan build, the fuzzers and, where the cross
# compilers are present, the Windows bridge, t9l53ctl.exe, the window and the installer under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
# Tests run the real libusb code under umockdev's preload; ASan must accept not being first.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -f "$root/tests/lsan.supp" ]; then
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
fi

stage() { printf '\n=== %s\n' "$*"; }

run_build() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

stage "build and test"
run_build build
ctest --test-dir build --output-on-failure -j "$jobs"

stage "sanitizer build (ASan + UBSan) and test"
run_build build-asan -DT9L53_SANITIZE=ON -DT9L53_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -f tests/fuzz/CMakeLists.txt ]; then
  stage "fuzzers (clang libFuzzer)"
  CC=clang CXX=clang++ run_build build-fuzz -DT9L53_FUZZ=ON -DT9L53_BENCHMARKS=OFF
  ctest --test-dir build-fuzz --output-on-failure
fi

for arch in x86_64 i686; do
  toolchain=cmake/mingw-$arch.cmake
  if [ -f "$toolchain" ] && command -v "$arch-w64-mingw32-g++-posix" >/dev/null 2>&1; then
    # busbridge.dll, t9l53ctl.exe, quorin_gui_T9L53.exe and the installer with their tests (the
    # DLL's own tests among them; the installer is installed, upgraded and removed under wine on
    # x86_64).
    stage "Windows bridge library, t9l53ctl.exe, the window and installer ($arch)"
    run_build "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="$root/$toolchain" -DT9L53_GUI=OFF \
      -DT9L53_BENCHMARKS=OFF
    ctest --test-dir "build-win-$arch" --output-on-failure
  fi
done
