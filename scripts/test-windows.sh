#!/usr/bin/env bash
# Builds the Windows configuration with the mingw-w64 cross compiler and runs
# the test suite under Wine, in a fresh prefix in a temporary folder that is
# removed afterwards. One wineserver serves the whole run.
#
#   scripts/test-windows.sh [ctest arguments...]
#
# Without the cross compiler or Wine the step is left out with a message,
# except in CI (CI set), where that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  command -v x86_64-w64-mingw32-g++-win32 >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || missing+=(wine)
command -v wineserver >/dev/null || missing+=(wineserver)
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows: missing ${missing[*]} (scripts/setup-debian.sh installs them)" >&2
  [ -n "${CI:-}" ] && exit 1
  echo "windows: step left out" >&2
  exit 0
fi

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.1f", b - a }'; }

start=$(seconds)
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "windows: build $(elapsed "$start") s"
if grep -q '^PDFSETTINGS_EDITOR_SERVES:INTERNAL=FALSE$' build/windows/CMakeCache.txt; then
  echo "windows: pdfsettings edit is left out: no httplib.h (scripts/setup-debian.sh fetches it)" >&2
  [ -n "${CI:-}" ] && exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pdfsettings-wine.XXXXXX")
export WINEPREFIX=$scratch/prefix
mkdir "$WINEPREFIX"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or HTML, and asking for them
# would stall the prefix's creation.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

start=$(seconds)
# The server stays up between the test programs. The prefix's services start
# here, with no pipe of ours as their output, so nothing waits on them later.
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1
echo "windows: fresh prefix $(elapsed "$start") s"

start=$(seconds)
# Now and then (about one program run in a thousand here) Wine ends a test
# program at its start, before it prints anything, with a failure status.
# A second run tells that apart from a test that fails: a failing test fails
# both times.
ctest --preset windows -j "$jobs" --repeat until-pass:2 "$@"
echo "windows: tests under Wine $(elapsed "$start") s"
