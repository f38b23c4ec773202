#!/usr/bin/env bash
# Builds and tests the normal and the sanitizer configurations, runs the
# command-line host over the samples under valgrind, then tests the Windows
# configuration under Wine, then runs every fuzz target for a short, bounded
# time (FUZZ_SECONDS each, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8  # the machine is shared
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/valgrind-tool.sh build/default
scripts/test-windows.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
