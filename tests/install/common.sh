# shellcheck shell=bash
# Shared by the install and package checks (sourced).
out=""
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Exit 77 is what ctest counts as skipped; the reason goes to the test's output.
skip() {
  echo "SKIPPED: $*"
  exit 77
}
# Runs a command that must succeed; its output is kept in $out.
run() {
  if ! out=$("$@" 2>&1); then
    printf '%s\n' "$out" >&2
    fail "$*"
  fi
}
expect() {
  [[ "$out" == *"$1"* ]] || fail "missing '$1' in: $out"
}
# The blocks of the README marked <!-- file: NAME -->, each written to FOLDER/NAME.
readme_files() {
  awk -v folder="$1" -f "$(dirname "${BASH_SOURCE[0]}")/readme_blocks.awk" "$2/README.md"
  for name in settings_host.cpp CMakeLists.txt build-with-pkg-config.sh company.reg; do
    [ -s "$1/$name" ] || fail "the README has no block marked <!-- file: $name -->"
  done
}
