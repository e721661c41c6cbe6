#!/usr/bin/env bash
# Time from process start to the window shown, and peak memory, for the control program
# (on the emulated camera, its whole start-up included) and for a bare Qt dialog of the same
# size, both on one virtual display. The bare dialog runs once alone and once under
# t9l53-emulate, which shows what the emulator's own start costs. Prints the medians of RUNS
# runs and the ratios.
#   bench/app/window_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
cmake --build "$build" --target window_startup_probe t9l53-emulate >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'dongle = I2CKESTRONEL\n' >"$work/settings.cfg"
cd "$work"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  probe=$1 emulate=$2 runs=$3 work=$4
  for ((i = 0; i < runs; i++)); do
    T9L53_BENCH_START_NS=$(date +%s%N) "$probe" bare
    T9L53_BENCH_START_NS=$(date +%s%N) "$emulate" --state "$work/camera" -- "$probe" bare |
      sed "s/^bare/emulated-bare/"
    T9L53_BENCH_START_NS=$(date +%s%N) "$emulate" --state "$work/camera" -- "$probe" program
  done
' _ "$build/bench/app/window_startup_probe" "$build/emulator/t9l53-emulate" "$runs" "$work" \
  2>/dev/null | grep -E '^(bare|emulated-bare|program) ' >"$work/results"

median() {  # kind field
  grep "^$1 " "$work/results" | sed -E "s/.*$2=([0-9.]+).*/\1/" | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
bare_ms=$(median bare shown_ms)
program_ms=$(median program shown_ms)
bare_kb=$(median bare peak_rss_kb)
program_kb=$(median program peak_rss_kb)
emulated_ms=$(median emulated-bare shown_ms)
echo "runs: $runs (medians)"
echo "bare dialog:    shown after ${bare_ms} ms, peak memory ${bare_kb} kB"
echo "bare dialog under t9l53-emulate: shown after ${emulated_ms} ms"
echo "control dialog under t9l53-emulate: shown after ${program_ms} ms, peak memory ${program_kb} kB"
awk -v a="$program_ms" -v b="$bare_ms" -v c="$program_kb" -v d="$bare_kb" -v e="$emulated_ms" \
  'BEGIN { printf "ratio time %.2f (%.2f against the emulated bare dialog), ratio memory %.2f\n",
           a / b, a / e, c / d }'
