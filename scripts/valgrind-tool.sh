#!/usr/bin/env bash
# Runs the command-line host over the samples under valgrind's memcheck: any
# memory error or definite leak fails the step. Uses the default build
# (valgrind and the sanitizers do not mix).
#
#   scripts/valgrind-tool.sh [build folder, default build/default]
#
# Without the tool (not built yet) or without valgrind the step is left out
# with a message; in CI (CI set) a missing valgrind is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
tool=$build/bin/pdfsettings
# Where the build keeps the component: as the install does, lib/<multiarch>/pdfsettings.
library=$(find "$build/lib" -name libpdfsettings.so -print -quit 2>/dev/null || true)
if [ ! -x "$tool" ]; then
  echo "valgrind: no command-line host at $tool, step left out" >&2
  exit 0
fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind: not installed (scripts/setup-debian.sh installs it)" >&2
  [ -n "${CI:-}" ] && exit 1
  echo "valgrind: step left out" >&2
  exit 0
fi

# A private configuration, so that listing and writing touch nothing of the user's.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pdfsettings-valgrind.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CONFIG_DIRS=$scratch/xdg
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Orlix/Orlix PDF/Settings"
cp samples/*.joboptions "$XDG_CONFIG_HOME/Orlix/Orlix PDF/Settings/"

samples=(samples/*.joboptions)
failed=0
runs=0
# One run of the tool under memcheck. 99: memcheck found an error or a
# definite leak; the tool's own answers (0, 1 findings or differences,
# 2 failure) are told apart from it.
memcheck() {
  local status=0
  runs=$((runs + 1))
  valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite "$tool" --library "$library" "$@" >/dev/null || status=$?
  if [ "$status" -eq 99 ]; then
    echo "valgrind: memcheck errors in: pdfsettings $*" >&2
    failed=1
  elif [ "$status" -gt 1 ]; then
    echo "valgrind: pdfsettings $* failed (exit $status)" >&2
    failed=1
  fi
}

memcheck check "${samples[@]}"
memcheck check --json "${samples[@]}"
memcheck diff "${samples[0]}" "${samples[1]}"
memcheck new -o "$scratch/new.joboptions"
memcheck schema
memcheck schema --json ColorImageResolution
memcheck list --json
memcheck list
memcheck dir
memcheck check --strict "${samples[@]}"
memcheck fmt --check "${samples[@]}"
memcheck show "Screen Slides"
memcheck schema "OtherNamespaces[1].MetricUnit"
for sample in "${samples[@]}"; do
  memcheck show --json "$sample"
  memcheck fmt "$sample" -o "$scratch/fmt.joboptions"
  memcheck set "$sample" ColorImageResolution=300 -o "$scratch/set.joboptions"
  memcheck set "$sample" Binding=Right "Description.DEU=Grüße" -o "$scratch/set.joboptions"
  memcheck unset "$sample" CompatibilityLevel -o "$scratch/unset.joboptions"
done
if [ $failed -eq 0 ]; then
  echo "valgrind: $runs runs of the command-line host over the samples, clean"
fi
exit $failed
