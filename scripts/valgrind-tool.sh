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
library=$build/lib/libpdfsettings.so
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
runs=(
  "check ${samples[*]}"
  "check --json ${samples[*]}"
  "diff ${samples[0]} ${samples[1]}"
  "new -o $scratch/new.joboptions"
  "schema ColorImageResolution"
  "list --json"
  "dir"
)
for sample in "${samples[@]}"; do
  runs+=("show --json $sample" "fmt $sample -o $scratch/fmt.joboptions"
         "set $sample ColorImageResolution=300 -o $scratch/set.joboptions")
done

failed=0
for run in "${runs[@]}"; do
  # 99: memcheck found an error or a definite leak. The tool's own answers
  # (0, 1 findings or differences, 2 failure) are checked apart from it.
  status=0
  # shellcheck disable=SC2086 # each run is a word list on purpose
  valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite "$tool" --library "$library" $run >/dev/null || status=$?
  if [ "$status" -eq 99 ]; then
    echo "valgrind: memcheck errors in: pdfsettings $run" >&2
    failed=1
  elif [ "$status" -gt 1 ]; then
    echo "valgrind: pdfsettings $run failed (exit $status)" >&2
    failed=1
  fi
done
echo "valgrind: ${#runs[@]} runs of the command-line host over the samples$([ $failed -eq 0 ] && echo ", clean")"
exit $failed
