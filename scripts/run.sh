#!/usr/bin/env bash
# Builds the tool and the component and runs the project's main job: in a
# demonstration folder with temporary XDG folders, installs them (tool,
# library and sample settings files in the shared settings folder), lists the
# installed settings, checks them, shows one, changes one key with `set` and
# shows the difference with `diff`. With arguments, runs the tool with them
# instead, in the caller's folder, so relative paths are the caller's:
#   bash scripts/run.sh schema --json ColorImageResolution | jq .
# Standard output carries only the tool's output; the build talks on
# standard error.
set -euo pipefail
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)  # also when called through a link
build=$root/build/default
# Only what the main job runs: no tests, no benchmarks.
build_tool() {
  cd "$root"
  cmake --preset default
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  ((jobs > 8)) && jobs=8 # the machine may be shared
  cmake --build --preset default --target pdfsettings_tool -j "$jobs"
}
mkdir -p "$build"
(
  # Two runs at once would build in the same folder at the same time.
  if command -v flock >/dev/null; then flock 9; fi
  build_tool
) 9>"$build/.run.lock" >&2
if [ $# -gt 0 ]; then
  exec "$build/bin/pdfsettings" "$@"
fi

demo=$(mktemp -d "${TMPDIR:-/tmp}/pdfsettings-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
for part in module tool; do
  cmake --install "$build" --prefix "$demo/prefix" --component "$part" >/dev/null
done
export HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" XDG_CONFIG_DIRS="$demo/prefix/etc/xdg"
unset PDFSETTINGS_LIBRARY NO_COLOR
mkdir -p "$HOME"
pdfsettings="$demo/prefix/bin/pdfsettings"
cd "$demo"
shared="prefix/etc/xdg/Orlix/Orlix PDF/Settings"
user="config/Orlix/Orlix PDF/Settings"
failed=0

# Runs one step, shows it as a command line, and notes an exit status other
# than the one expected.
step() {
  local expected=$1
  shift
  printf '\n$ pdfsettings'
  printf ' %q' "$@"
  printf '\n'
  local status=0
  "$pdfsettings" "$@" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "(exit status $status, expected $expected)"
    failed=1
  fi
}

echo "Demonstration folder: $demo"
echo "Samples installed into the shared settings folder: $shared"
step 0 dir
cp "$shared/Screen Slides.joboptions" "$user/My Slides.joboptions"
step 0 list
step 0 check "$shared"/*.joboptions
step 0 show "$user/My Slides.joboptions"
step 0 set "$user/My Slides.joboptions" ColorImageResolution=120 ColorACSImageDict.QFactor=0.5
step 1 diff "$shared/Screen Slides.joboptions" "$user/My Slides.joboptions"
step 0 check "$user/My Slides.joboptions"
if [ "$failed" -ne 0 ]; then
  echo "A step answered other than expected." >&2
  exit 1
fi
