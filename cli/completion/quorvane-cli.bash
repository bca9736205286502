# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for quorvane-cli: the commands, then each command's
# options, files where a FILE, OUT, LIST or CHAPTERS goes and folders
# where a DIR goes; nothing where a TIME, N, FPS, range or silence goes,
# which no list could offer. It stands on bash alone: bash-completion loads it on demand
# from its completions folder, and `source` loads it by hand.

# The options of each command, as `quorvane-cli COMMAND --help` lists them.
_quorvane_cli_options() {
    case $1 in
    info | check) echo "-h --help --json -q --quiet" ;;
    cut) echo "-h --help --from --to --range --ranges --fps --breaks --each --invert -o --output -d --dir --force --json -q --quiet" ;;
    split) echo "-h --help --parts --every --at --chapters -d --dir --force --json -q --quiet" ;;
    delay) echo "-h --help --by -o --output --force --json -q --quiet" ;;
    repair | join) echo "-h --help -o --output --force --json -q --quiet" ;;
    levels) echo "-h --help --json --per -q --quiet" ;;
    breaks) echo "-h --help --json --silence --changes-only --edl --csv --force -q --quiet" ;;
    esac
}

_quorvane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev='' prefix=''
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # --output=OUT: bash makes "=" a word of its own, or, without "=" in
    # COMP_WORDBREAKS, leaves it inside the word; OUT is completed as
    # after --output either way.
    if [[ $cur == "=" && $prev == --* ]]; then
        cur=
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
    fi
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        # Options go after the command; only these stand before one.
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "info check cut split delay repair join levels breaks" -- "$cur")
        fi
        return 0
    fi

    local options
    options=$(_quorvane_cli_options "${COMP_WORDS[1]}")
    [[ -n $options ]] || return 0
    case $prev in
    -o | --output | --ranges | --chapters | --edl | --csv) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    -d | --dir) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    --from | --to | --range | --by | --parts | --every | --at | --per | --fps | --silence) ;;
    *)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        ;;
    esac
    [[ -z $prefix ]] || COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    return 0
}
complete -o filenames -F _quorvane_cli quorvane-cli
