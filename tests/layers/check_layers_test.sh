#!/usr/bin/env bash
# The include-order check over small trees made here: what it lets pass,
# what it reports (exact lines and status) and which tables it refuses.
#
#   bash tests/layers/check_layers_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: check_layers_test.sh SOURCE_DIR}
check=$(cd "$source_dir" && pwd)/scripts/check-layers.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# file PATH LINE...: writes the lines into $scratch/PATH.
file() {
    local path=$scratch/$1
    shift
    mkdir -p "$(dirname "$path")"
    printf '%s\n' "$@" >"$path"
}

# expect NAME STATUS ARGS... <<< EXPECTED: runs the check in $scratch with
# ARGS; its standard output must be EXPECTED and its status STATUS.
expect() {
    local name=$1 status=$2 expected actual code
    shift 2
    expected=$(cat)
    actual=$(cd "$scratch" && bash "$check" "$@" 2>"$scratch/stderr")
    code=$?
    if [ "$code" -ne "$status" ] || [ "$actual" != "$expected" ]; then
        echo "FAIL $name: status $code (expected $status)"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/    /'
        sed 's/^/    stderr: /' "$scratch/stderr"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# A tree whose includes all run downward, in every form the check resolves.
file t/layers.txt '# rooms, top first' top 'left right   # side by side' low \
    'seam low left hook.h'
file t/main.cpp '#include "top/a.h"' '#include "low/l.h"'
file t/top/a.h '#include "a_detail.h"' '#include "left/m.h"' '#include <right/n.h>'
file t/top/a_detail.h '#include "../low/l.h"'
file t/left/m.h '#include "low/l.h"' '  #  include "kov/kov.h"' '#include <string>'
file t/left/hook.h ''
file t/left/deep/inner.h '#include "../m.h"' '#include "../../low/l.h"'
file t/right/n.h '// #include "top/a.h"' '#include "right/n2.h"'
file t/right/n2.h ''
file t/low/l.h '#include "left/hook.h"'
file t/low/l.cpp '#include "l.h"'
file t/docs/notes.txt 'a folder without sources needs no room'
expect "downward includes pass" 0 t/layers.txt <<<""

# Each way an include can run upward or sideways, one line each.
file t/low/bad.cpp '#include "top/a.h"' '#include "../left/m.h"' '#include <right/n.h>' \
    '#include "left/deep/inner.h"' '#include "../main.h"'
file t/left/sideways.h '#include "right/n.h"'
file t/right/deep/up.h '#include "../../top/a_detail.h"'
file t/main.h ''
reported='t/left/sideways.h:1: left includes right/n.h
t/low/bad.cpp:1: low includes top/a.h
t/low/bad.cpp:2: low includes left/m.h
t/low/bad.cpp:3: low includes right/n.h
t/low/bad.cpp:4: low includes left/deep/inner.h
t/low/bad.cpp:5: low includes ./main.h
t/right/deep/up.h:1: right includes top/a_detail.h'
expect "upward and sideways includes are reported" 1 t/layers.txt <<<"$reported"

# Two trees in one run: the clean one (its table with Windows line ends)
# adds nothing, the status is the worst.
file u/layers.txt $'only\r' $'# comment\r'
file u/only/x.h '#include "x2.h"'
file u/only/x2.h ''
expect "every table given is checked" 1 u/layers.txt t/layers.txt <<<"$reported"

# Tables the check refuses rather than pass a tree it cannot judge.
file v1/layers.txt top
file v1/top/a.h ''
file v1/stray/b.cpp '#include "top/a.h"'
expect "a folder with sources outside the table" 2 v1/layers.txt <<<""
file v2/layers.txt top 'low top'
expect "a room listed twice" 2 v2/layers.txt <<<""
file v3/layers.txt top 'seam top low'
expect "a seam line without its header" 2 v3/layers.txt <<<""
file v4/layers.txt '# nothing but a comment'
expect "a table without rooms" 2 v4/layers.txt <<<""
expect "a table that does not exist" 2 missing/layers.txt <<<""

[ "$failures" -eq 0 ] || exit 1
