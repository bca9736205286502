# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for quorvane-cli: the command names, the options every
# command shares, then file names.
_quorvane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "info check cut split delay repair --help --version" -- "$cur")
        return
    fi
    case $cur in
    -*) mapfile -t COMPREPLY < <(compgen -W "--help" -- "$cur") ;;
    *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    esac
}
complete -o filenames -F _quorvane_cli quorvane-cli
