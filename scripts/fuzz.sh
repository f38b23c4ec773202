#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds over its seed corpus in fuzz/corpus/<target>. New inputs go to a
# scratch folder, so the committed corpus stays as it is.
#
#   scripts/fuzz.sh            # CI: 20 seconds for each target
#   scripts/fuzz.sh 3600       # the longer run: an hour for each target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzz targets skipped" >&2
  exit 0
fi
cmake --preset fuzz >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8  # the machine is shared
cmake --build --preset fuzz -j "$jobs"
shopt -s nullglob
targets=(build/fuzz/bin/fuzz_*)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  seeds=fuzz/corpus/${name#fuzz_}
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/$name" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | tail -n 12
done
