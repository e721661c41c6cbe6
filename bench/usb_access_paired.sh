#!/usr/bin/env bash
# The emulated USB register access of two builds side by side: each round runs the link's
# maker's-dongle accesses (bench/link/link_access_bench, the emulator in the bench's process)
# and the emulator's own USB accesses (t9l53_emulator_bench under t9l53-emulate), first for the
# build BEFORE, then for AFTER, so that both meet the same load of a shared machine. Prints, per
# benchmark and build, the median over the rounds of the wall and CPU time per access, and
# the load average at the start and the end.
#   bench/usb_access_paired.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [ROUNDS] [SECONDS_PER_RUN]
# A build folder needs bench/link/link_access_bench, bench/t9l53_emulator_bench,
# emulator/t9l53-emulate and lib/ (its libbusbridge, taken before the RUNPATH's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
rounds=${3:-7}
seconds=${4:-1}
preload=$root/cmake/with-umockdev-preload.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of both benchmarks of one build: lines "build,benchmark,wall ns,cpu ns".
run() {  # label build
  local label=$1 build=$2
  {
    LD_LIBRARY_PATH=$build/lib "$preload" "$build/bench/link/link_access_bench" \
      --benchmark_filter=kind0 --benchmark_min_time="$seconds" --benchmark_format=csv
    "$build/emulator/t9l53-emulate" -- "$build/bench/t9l53_emulator_bench" \
      --benchmark_filter=Usb --benchmark_min_time="$seconds" --benchmark_format=csv
  } 2>/dev/null | awk -F, -v label="$label" '$1 ~ /^"/ && $3 ~ /^[0-9.e+]+$/ {
      gsub(/"/, "", $1); print label "," $1 "," $3 "," $4 }'
}

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; i++)); do
  run before "$before" >>"$work/results"
  run after "$after" >>"$work/results"
done
echo "load at end:   $(cut -d' ' -f1-3 /proc/loadavg)"

# Median wall and CPU time (microseconds) per benchmark and build.
printf '%-48s %-7s %10s %10s\n' benchmark build "wall us" "cpu us"
cut -d, -f2 "$work/results" | sort -u | while read -r benchmark; do
  for label in before after; do
    awk -F, -v b="$benchmark" -v l="$label" '$1 == l && $2 == b { print $3, $4 }' \
      "$work/results" >"$work/one"
    wall=$(sort -g -k1,1 "$work/one" | awk '{ v[NR] = $1 } END {
      print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }')
    cpu=$(sort -g -k2,2 "$work/one" | awk '{ v[NR] = $2 } END {
      print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }')
    printf '%-48s %-7s %10.0f %10.0f\n' "$benchmark" "$label" "$wall" "$cpu"
  done
done
