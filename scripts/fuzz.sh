#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds over its seed corpus in fuzz/corpus/<target> and the inputs found
# before in fuzz/regressions/<target>, with the options in
# fuzz/<target>.options (settings-sized inputs at once, for example). New
# inputs go to a scratch folder, so the committed corpus stays as it is.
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
# The targets make their settings folders there; a run that ends on its
# time limit leaves them behind.
export TMPDIR=$scratch
# What a target finds is kept for the look afterwards.
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  seeds=()
  for folder in "fuzz/corpus/${name#fuzz_}" "fuzz/regressions/${name#fuzz_}"; do
    [ -d "$folder" ] && seeds+=("$folder")
  done
  options=()
  [ -f "fuzz/$name.options" ] && read -r -a options <"fuzz/$name.options"
  echo "fuzz: $name for ${seconds}s ${options[*]}"
  "$target" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$scratch/$name" "${seeds[@]}" 2>&1 |
    tail -n 12
done
