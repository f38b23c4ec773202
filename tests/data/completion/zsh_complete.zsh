# Completes command lines in an interactive zsh, as a user pressing Tab does,
# and says what each one offered:
#
#   zsh -f zsh_complete.zsh COMPLETION_FOLDER WORK_FOLDER LINE...
#
# The interactive shell runs on a pseudo-terminal (zpty), loads the
# completions of COMPLETION_FOLDER with compinit and keeps its files and its
# standard error in WORK_FOLDER. For each LINE it prints
#
#   == LINE
#   buffer: the command line after one Tab
#   each match offered, sorted, one a line
#
# and at the end "== errors" and what the shell wrote on standard error.
emulate -L zsh
zmodload zsh/zpty || exit 2
share=$1 work=$2
shift 2

# What the interactive shell runs first. A wrapper of compadd notes each
# match that completion adds; a widget bound to ^X^R writes the command line
# to a file, empties it and answers a marker that no typed text holds.
cat >$work/setup.zsh <<SETUP
exec 2>${(q)work}/errors
PS1='> '
unsetopt beep
LISTMAX=100000
fpath=(${(q)share} \$fpath)
autoload -Uz compinit
compinit -u -d ${(q)work}/zcompdump
print -r -- "loaded: \${_comps[pdfsettings]}" >${(q)work}/loaded
compadd() {
    # Calls that only ask which matches there are add none.
    if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "\$@"
        return
    fi
    local -a added
    builtin compadd -A added "\$@"
    (( \$#added )) && print -rl -- \$added >>${(q)work}/offers
    builtin compadd "\$@"
}
report() {
    print -r -- "\$BUFFER" >${(q)work}/buffer
    BUFFER=''
    print -n 'END-OF''-LINE'
}
zle -N report
bindkey '^X^R' report
SETUP

zpty shell zsh -f -i || exit 2
zpty -w shell "source ${(q)work}/setup.zsh; print SET''UP-DONE"
zpty -r shell answer '*SETUP-DONE*' || exit 2
cat $work/loaded
for line in "$@"; do
    : >$work/offers
    zpty -w -n shell "$line"$'\t'
    zpty -w -n shell $'\C-x\C-r'
    zpty -r shell answer '*END-OF-LINE*' || exit 2
    print -r -- "== $line"
    print -r -- "buffer: $(<$work/buffer)"
    sort -u $work/offers
done
zpty -d shell
print -r -- "== errors"
cat $work/errors
