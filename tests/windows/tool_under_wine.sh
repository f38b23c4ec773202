#!/usr/bin/env bash
# The command-line host as a Windows program under Wine, against the prefix's
# real shell folders: the samples go into the shared settings folder and one
# copy into the user's, `list` must show every one of them at its Windows
# path, `check` of the samples must answer 0, and `set` then `diff` must
# change a user file in place. The files it adds are removed afterwards.
#
#   tool_under_wine.sh WINE PDFSETTINGS_EXE SAMPLES_FOLDER
#
# Runs in the caller's WINEPREFIX (scripts/test-windows.sh makes a fresh one).
set -euo pipefail
wine=$1
tool=$2
samples=$3
export WINEDEBUG=-all

fail() {
  echo "tool_under_wine: $*" >&2
  exit 1
}
# A Windows path as this machine sees it.
unix_path() { winepath -u "$1" | tr -d '\r'; }
run_tool() { "$wine" "$tool" "$@" | tr -d '\r'; }

windows_variable() { "$wine" cmd /c "echo %$1%" | tr -d '\r'; }
shared_orlix_windows="$(windows_variable ProgramData)\\Orlix"
user_orlix_windows="$(windows_variable APPDATA)\\Orlix"
shared_windows="$shared_orlix_windows\\Orlix PDF\\Settings"
user_windows="$user_orlix_windows\\Orlix PDF\\Settings"
shared=$(unix_path "$shared_windows")
user=$(unix_path "$user_windows")

# The folders that this run makes (`dir` makes the user's) go again
# afterwards, as do the files it adds, so the tests that share the prefix
# find it as it was.
made=()
for orlix in "$(unix_path "$shared_orlix_windows")" "$(unix_path "$user_orlix_windows")"; do
  [ -e "$orlix" ] || made+=("$orlix")
done
added=()
cleanup() {
  [ ${#added[@]} -eq 0 ] || rm -f "${added[@]}"
  [ ${#made[@]} -eq 0 ] || rm -rf "${made[@]}"
}
trap cleanup EXIT
answered=$(run_tool dir)
[ "$answered" = "$user_windows" ] || fail "dir answered '$answered', not '$user_windows'"
mkdir -p "$shared" "$user"
# Names of this run's own, so that files already in the prefix stay as they are.
tag="wine-test-$$"
names=()
for sample in "$samples"/*.joboptions; do
  name="$tag $(basename "$sample" .joboptions)"
  cp "$sample" "$shared/$name.joboptions"
  added+=("$shared/$name.joboptions")
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || fail "no samples in $samples"
mine="$tag Meine Folien ä€Ω"
cp "$samples/Screen Slides.joboptions" "$user/$mine.joboptions"
added+=("$user/$mine.joboptions")

listing=$(run_tool list --json)
for name in "${names[@]}"; do
  grep -qF "\"FullFilePath\": \"${shared_windows//\\/\\\\}\\\\$name.joboptions\"" <<<"$listing" ||
    fail "list does not show $name in the shared folder"
done
# The JSON writes non-ASCII characters as escapes: the user's file by its tag.
grep -qF "\"FullFilePath\": \"${user_windows//\\/\\\\}\\\\$tag Meine Folien" <<<"$listing" ||
  fail "list does not show the user's file"
run_tool list | grep -qF "$mine" || fail "the table does not name the user's file"

checked=()
for name in "${names[@]}"; do checked+=("$shared_windows\\$name.joboptions"); done
status=0
run_tool check "${checked[@]}" >/dev/null || status=$?
[ "$status" -eq 0 ] || fail "check of the samples answered $status"

# A leading '/' is a path on Windows too, never an option.
errors=$("$wine" "$tool" check /no-such.joboptions 2>&1 >/dev/null | tr -d '\r') && status=0 || status=$?
[ "$status" -eq 2 ] && [[ $errors == "pdfsettings: /no-such.joboptions: "* ]] ||
  fail "check of a path with a leading '/' answered $status: $errors"

run_tool set "$user_windows\\$mine.joboptions" ColorImageResolution=120 >/dev/null ||
  fail "set of the user's file failed"
status=0
difference=$(run_tool diff "$shared_windows\\$tag Screen Slides.joboptions" \
  "$user_windows\\$mine.joboptions") || status=$?
[ "$status" -eq 1 ] || fail "diff answered $status"
[ "$difference" = "ColorImageResolution: 96 -> 120" ] || fail "diff printed '$difference'"
echo "tool_under_wine: ${#names[@]} shared files and one user file listed, checked and changed"
