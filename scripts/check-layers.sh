#!/usr/bin/env bash
# Checks that the includes between the rooms of a source tree run only
# downward, as the tree's layers.txt orders its rooms.
#
#   scripts/check-layers.sh [LAYERS.TXT...]
#
# Without arguments it checks src/layers.txt and tools/pdfsettings/layers.txt
# of this repository; a tree without its table yet is left out with a note.
#
# layers.txt names the rooms (the folders directly under the tree's top), top
# room first; rooms on one line stand side by side. A room may include itself
# and any room on a later line. Files at the top itself form the room ".",
# which stands above all. "#" starts a comment. An exception line
#   seam FROM TO HEADER
# lets room FROM include TO/HEADER although TO stands higher.
#
# An include counts when its quoted path names a file of the tree: beside the
# including file ("x.h", "../values/x.h") or from the tree's top
# ("settings/x.h"), the order the compiler searches them in. An angle-bracket
# include counts when it starts with a room's name. Every include that runs
# upward or sideways is printed as
#   FILE:LINE: ROOM includes HIGHER_ROOM/HEADER
# Exit status: 0 all downward, 1 such includes, 2 a missing or malformed
# table, or a folder with sources that the table does not name.
set -uo pipefail
export LC_ALL=C  # bytes, not characters; one order everywhere

declare -A level  # room -> line number of its table, 0 the top line
declare -A seams  # "FROM TO HEADER" -> 1
table_errors=0

table_error() {
    echo "$1: $2" >&2
    table_errors=$((table_errors + 1))
}

# Reads one layers.txt into level and seams.
read_table() {
    local table=$1 number=0 raw line
    local -a words
    level=()
    seams=()
    while IFS= read -r raw || [ -n "$raw" ]; do
        number=$((number + 1))
        line=${raw%%#*}
        line=${line//$'\r'/}  # a table saved with Windows line ends
        read -r -a words <<<"$line"
        [ ${#words[@]} -eq 0 ] && continue
        if [ "${words[0]}" = seam ]; then
            if [ ${#words[@]} -ne 4 ]; then
                table_error "$table:$number" "a seam line is: seam FROM TO HEADER"
            else
                seams["${words[1]} ${words[2]} ${words[3]}"]=1
            fi
            continue
        fi
        local room
        for room in "${words[@]}"; do
            if [ "$room" = . ] || [[ $room == */* ]]; then
                table_error "$table:$number" "'$room' is not a folder directly under the tree's top"
            elif [ -n "${level[$room]+set}" ]; then
                table_error "$table:$number" "room '$room' is listed twice"
            else
                level[$room]=$number
            fi
        done
    done <"$table"
    [ ${#level[@]} -gt 0 ] || table_error "$table" "names no room"
}

# Prints PATH with "." and ".." steps taken, or fails when it climbs out.
normalised() {
    local -a parts kept=()
    local part
    IFS=/ read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
        '' | .) ;;
        ..)
            [ ${#kept[@]} -gt 0 ] || return 1
            unset 'kept[${#kept[@]}-1]'
            ;;
        *) kept+=("$part") ;;
        esac
    done
    local IFS=/
    printf '%s\n' "${kept[*]}"
}

# The room of a path inside the tree ("." for a file at its top).
room_of() {
    case $1 in
    */*) printf '%s\n' "${1%%/*}" ;;
    *) printf '.\n' ;;
    esac
}

# Whether room FROM may include HEADER of room TO.
allowed() {
    local from=$1 to=$2 header=$3
    [ "$from" = "$to" ] || [ "$from" = . ] && return 0
    [ -n "${seams["$from $to $header"]+set}" ] && return 0
    [ "$to" != . ] && [ "${level[$to]}" -gt "${level[$from]}" ]
}

# Checks the tree of one table; answers 1 when an include runs upward.
check_tree() {
    local table=$1 tree
    tree=$(dirname "$table")
    read_table "$table"
    local errors_before=$table_errors

    # Every folder with sources must be a room of the table.
    local folder
    while IFS= read -r -d '' folder; do
        folder=${folder#"$tree"/}
        if [ -z "${level[$folder]+set}" ] &&
            [ -n "$(find "$tree/$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' \
                -o -name '*.cc' -o -name '*.cpp' \) -print -quit)" ]; then
            table_error "$table" "folder '$folder' holds sources but is no room of the table"
        fi
    done < <(find "$tree" -mindepth 1 -maxdepth 1 -type d -print0)
    [ "$table_errors" -eq "$errors_before" ] || return 2

    # Every include of the tree as FILE, LINE, " or <, PATH. A file that
    # cannot be read fails the check rather than pass unseen.
    local includes
    # shellcheck disable=SC2016  # the awk program's own $0 and FNR
    if ! includes=$(find "$tree" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' \
        -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 -r awk '
        match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/) {
            target = substr($0, RSTART, RLENGTH)
            sub(/^[ \t]*#[ \t]*include[ \t]*/, "", target)
            kind = substr(target, 1, 1)
            print FILENAME "\t" FNR "\t" kind "\t" substr(target, 2, length(target) - 2)
        }'); then
        table_error "$tree" "cannot read every source file"
        return 2
    fi

    local found=0 file number kind path from dir target to header
    while IFS=$'\t' read -r file number kind path; do
        from=$(room_of "${file#"$tree"/}")
        dir=$(dirname "${file#"$tree"/}")
        target=
        if [ "$kind" = '"' ] && [ -f "$tree/$dir/$path" ]; then
            target=$(normalised "$dir/$path") || continue
        elif [ -f "$tree/$path" ]; then
            target=$(normalised "$path") || continue
            # <x.h> searches the include paths only; it counts when it names a room.
            [ "$kind" = '<' ] && [ -z "${level[$(room_of "$target")]+set}" ] && continue
        fi
        [ -n "$target" ] || continue
        to=$(room_of "$target")
        header=${target#"$to"/}
        allowed "$from" "$to" "$header" && continue
        echo "$file:$number: $from includes $to/$header"
        found=1
    done <<<"$includes"
    return $found
}

tables=("$@")
if [ ${#tables[@]} -eq 0 ]; then
    cd "$(dirname "$0")/.." || exit 2
    for table in src/layers.txt tools/pdfsettings/layers.txt; do
        if [ -f "$table" ]; then
            tables+=("$table")
        else
            echo "check-layers: $(dirname "$table")/ has no layers.txt yet; left out" >&2
        fi
    done
fi

status=0
for table in "${tables[@]}"; do
    if [ ! -f "$table" ]; then
        table_error "$table" "no such table"
        continue
    fi
    check_tree "$table"
    case $? in
    1) [ $status -eq 0 ] && status=1 ;;
    esac
done
[ "$table_errors" -eq 0 ] || exit 2
exit $status
