# bash completion for pdfsettings: commands, options, settings keys (from the
# standard schema) and installed settings names (from the listing).

_pdfsettings_keys() {
    "$1" schema 2>/dev/null | awk 'NR > 1 { print $1 }'
}

# Adds the installed names that begin with the word being completed. Not
# through compgen -W, which would expand a name such as "$(cmd)" and run it.
_pdfsettings_add_names() {
    local name
    while IFS= read -r name; do
        [[ $name == "$2"* ]] && COMPREPLY+=("$name")
    done < <("$1" list --names 2>/dev/null)
}

_pdfsettings() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    # The tool that the line names, unquoted and with a leading ~/ read as the
    # home folder. It is run as it stands, never evaluated: pressing Tab must
    # not run what the line holds.
    local tool=${COMP_WORDS[0]//[\\\'\"]/}
    [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}
    local commands="dir list show fmt check set unset new diff schema edit help"
    local command="" i arguments=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --library | --color | -o | --output | --schema | --overrides | --trailer | --port) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${COMP_WORDS[i]}
                else
                    ((arguments++))
                fi
                ;;
        esac
    done
    local IFS=$'\n'
    COMPREPLY=()
    case $prev in
        --library | -o | --output | --schema | --trailer)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --color)
            COMPREPLY=($(compgen -W $'auto\nalways\nnever' -- "$cur"))
            return
            ;;
        --overrides | --port) return ;;
    esac
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "${commands// /$'\n'}"$'\n--library\n--color\n--version\n--help' -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local options="--help"
        case $command in
            list) options+=$'\n--json\n--names\n--overrides' ;;
            show | diff | schema) options+=$'\n--json' ;;
            fmt) options+=$'\n-o\n-i\n--check' ;;
            check) options+=$'\n--json\n--strict\n--schema' ;;
            set) options+=$'\n-o\n--force\n--trailer' ;;
            unset | new) options+=$'\n-o' ;;
            edit) options+=$'\n--no-browser\n--port' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $command in
        help)
            COMPREPLY=($(compgen -W "${commands// /$'\n'}" -- "$cur"))
            ;;
        schema)
            COMPREPLY=($(compgen -W "$(_pdfsettings_keys "$tool")" -- "$cur"))
            ;;
        set | unset)
            if ((arguments == 0)); then
                COMPREPLY=($(compgen -f -- "$cur"))
                _pdfsettings_add_names "$tool" "$cur"
            elif [[ $command == set ]]; then
                COMPREPLY=($(compgen -S = -W "$(_pdfsettings_keys "$tool")" -- "$cur"))
                compopt -o nospace 2>/dev/null
            else
                COMPREPLY=($(compgen -W "$(_pdfsettings_keys "$tool")" -- "$cur"))
            fi
            ;;
        show | fmt | check | diff | edit)
            COMPREPLY=($(compgen -f -- "$cur"))
            _pdfsettings_add_names "$tool" "$cur"
            ;;
    esac
}

complete -F _pdfsettings pdfsettings
