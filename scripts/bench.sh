#!/usr/bin/env bash
# Prints the ratio table: every figure the median of repetitions measured in
# one run of bench_interface, beside its goal. Builds the default preset
# first when needed. The library's full report goes to
# build/default/bench_interface.log. The repetitions of all rows are run in
# a random interleaving, so that a spell in which the shared machine runs
# slower falls on a figure and its baseline alike instead of on one of them.
#
#   scripts/bench.sh [REPETITIONS]      (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8
if [[ ! -f build/default/build.ninja ]]; then
  cmake --preset default >/dev/null
fi
cmake --build --preset default -j "$jobs" --target bench_interface >/dev/null
log=build/default/bench_interface.log
if ! build/default/bin/bench_interface --table_only \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true 2>"$log"; then
  tail -n 20 "$log" >&2
  exit 1
fi
echo "(medians of $repetitions repetitions; full report in $log)"
