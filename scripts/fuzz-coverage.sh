#!/usr/bin/env bash
# How much of src/ the fuzz targets reach: runs each target for the given
# number of seconds (default 180) from its seeds into a kept corpus under
# build/fuzz-corpus/<target>, then replays that corpus and the seeds through
# a build with clang's source-based coverage and prints each target's line
# coverage of src/ and that of all of them together.
#
#   scripts/fuzz-coverage.sh          # three minutes for each target
#   scripts/fuzz-coverage.sh 0        # replay the kept corpora only
#   scripts/fuzz-coverage.sh 60 fuzz_joboptions fuzz_notation
#
# Needs clang and llvm-profdata-14 / llvm-cov-14 (Debian: llvm-14). CI does
# not run it; scripts/fuzz.sh is CI's short run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz-coverage: SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
fi
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata || true)
cov=$(command -v llvm-cov-14 || command -v llvm-cov || true)
if [ -z "$profdata" ] || [ -z "$cov" ]; then
  echo "fuzz-coverage: llvm-profdata and llvm-cov are needed (apt-get install llvm-14)" >&2
  exit 2
fi

# The fuzzing build, and a second one with coverage for the replay.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j4 >/dev/null
coverage_flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B build/fuzz-coverage -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPDFSETTINGS_FUZZ=ON \
  -DPDFSETTINGS_TESTS=OFF -DPDFSETTINGS_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$coverage_flags" "-DCMAKE_CXX_FLAGS=$coverage_flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$coverage_flags" >/dev/null
cmake --build build/fuzz-coverage -j4 >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in build/fuzz/bin/fuzz_*; do targets+=("$(basename "$bin")"); done
fi
for name in "${targets[@]}"; do
  if [ ! -x "build/fuzz/bin/$name" ]; then
    echo "fuzz-coverage: no fuzz target $name (see build/fuzz/bin/)" >&2
    exit 2
  fi
done
# The TOTAL row of a report: lines, missed lines, cover.
lines_of() {
  awk -v name="$1" '$1 == "TOTAL" {
    printf "%-20s %6.2f%% of the lines of src/ (%d of %d)\n", name, $10, $8 - $9, $8 }'
}
profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
# The targets' settings folders, which a timed run leaves behind.
export TMPDIR=$profiles
objects=()
for name in "${targets[@]}"; do
  seeds=()
  for folder in "fuzz/corpus/${name#fuzz_}" "fuzz/regressions/${name#fuzz_}"; do
    [ -d "$folder" ] && seeds+=("$folder")
  done
  corpus=build/fuzz-corpus/$name
  mkdir -p "$corpus" build/fuzz/artifacts
  if [ "$seconds" -gt 0 ]; then
    echo "fuzz-coverage: $name for ${seconds}s" >&2
    # The target's own options (fuzz/<target>.options), as scripts/fuzz.sh uses them.
    options=()
    [ -f "fuzz/$name.options" ] && read -r -a options <"fuzz/$name.options"
    "build/fuzz/bin/$name" "${options[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix=build/fuzz/artifacts/ "$corpus" "${seeds[@]}" >/dev/null 2>&1 ||
      echo "fuzz-coverage: $name stopped on a finding, kept in build/fuzz/artifacts/" >&2
  fi
  # Replay: every input once, no mutation.
  LLVM_PROFILE_FILE="$profiles/$name.profraw" "build/fuzz-coverage/bin/$name" -runs=0 \
    "$corpus" "${seeds[@]}" >/dev/null 2>&1 || true
  "$profdata" merge -sparse "$profiles/$name.profraw" -o "$profiles/$name.profdata"
  "$cov" report "build/fuzz-coverage/bin/$name" -instr-profile="$profiles/$name.profdata" \
    "$PWD/src" | lines_of "$name"
  objects+=(-object "build/fuzz-coverage/bin/$name")
done
"$profdata" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
"$cov" report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" "$PWD/src" \
  >"$profiles/all.txt" 2>/dev/null
lines_of "all together" <"$profiles/all.txt"
# And by folder of src/ (the report names files below the folder it was given).
awk '$1 ~ /^[a-z_]+\/[^ ]+\.(cpp|h)$/ {
    folder = $1; sub("/.*", "", folder)
    lines[folder] += $8; missed[folder] += $9 }
  END { for (f in lines) printf "  src/%-12s %6.2f%% (%d of %d)\n", f,
          100 * (lines[f] - missed[f]) / lines[f], lines[f] - missed[f], lines[f] }' \
  "$profiles/all.txt" | sort
