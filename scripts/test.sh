#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test through ctest:
# the normal build, the AddressSanitizer + UBSan build, the fuzzers and, where the cross
# compilers are present, the Windows bridge, t9l53ctl.exe, the window and the installer under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

# Each step's wall time, printed as it ends and again in a summary when the script ends
# (the step that failed, if one did, is named there with the time it ran).
timings=()
step=""
step_start=0
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
timed() {  # label, command...
  step=$1 step_start=$SECONDS
  shift
  "$@"
  local took=$((SECONDS - step_start))
  printf -- '--- %s: %s\n' "$step" "$(minutes "$took")"
  timings+=("$(printf '%8s  %s' "$(minutes "$took")" "$step")")
  step=""
}
summary() {  # exit status
  if [ -n "$step" ]; then
    timings+=("$(printf '%8s  %s (failed)' "$(minutes $((SECONDS - step_start)))" "$step")")
  fi
  printf '\n=== time per step\n'
  if [ ${#timings[@]} -gt 0 ]; then printf '%s\n' "${timings[@]}"; fi
  printf '%8s  total, %s\n' "$(minutes "$SECONDS")" "$([ "$1" -eq 0 ] && echo passed || echo failed)"
}
trap 'summary $?' EXIT

timed setup bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
# Tests run the real libusb code under umockdev's preload; ASan must accept not being first.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -f "$root/tests/lsan.supp" ]; then
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
fi

stage() { printf '\n=== %s\n' "$*"; }

# Every build with line tables for debug information (stack traces keep file:line) and, where
# the compiler can use it, mold or lld as linker: much less to compile, write and link.
run_build() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DT9L53_DEBUG_LEVEL=1 "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

stage "build and test"
timed "build" run_build build
timed "test" ctest --test-dir build --output-on-failure -j "$jobs"

stage "sanitizer build (ASan + UBSan) and test"
timed "sanitizer build" run_build build-asan -DT9L53_SANITIZE=ON -DT9L53_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=Debug
timed "sanitizer test" ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -f tests/fuzz/CMakeLists.txt ]; then
  stage "fuzzers (clang libFuzzer)"
  CC=clang CXX=clang++ timed "fuzz build" run_build build-fuzz -DT9L53_FUZZ=ON \
    -DT9L53_BENCHMARKS=OFF
  timed "fuzz run" ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
fi

for arch in x86_64 i686; do
  toolchain=cmake/mingw-$arch.cmake
  if [ -f "$toolchain" ] && command -v "$arch-w64-mingw32-g++-posix" >/dev/null 2>&1; then
    # busbridge.dll, t9l53ctl.exe, quorin_gui_T9L53.exe and the installer with their tests (the
    # DLL's own tests among them; the installer is installed, upgraded and removed under wine on
    # x86_64).
    stage "Windows bridge library, t9l53ctl.exe, the window and installer ($arch)"
    timed "Windows $arch build" run_build "build-win-$arch" \
      -DCMAKE_TOOLCHAIN_FILE="$root/$toolchain" -DT9L53_GUI=OFF -DT9L53_BENCHMARKS=OFF
    # In parallel: each wine test has a prefix and a display of its own, and the window's
    # cases, which share one prefix, hold a lock on it.
    timed "Windows $arch test" ctest --test-dir "build-win-$arch" --output-on-failure -j "$jobs"
  fi
done
