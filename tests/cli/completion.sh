#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# completion.sh QUORVANE_CLI COMPLETION
#
# Loads quorvane-cli's bash completion into this bash and drives it as bash
# does, with COMP_WORDS and COMP_CWORD set, in a folder of files and
# folders of its own:
# - the first word offers exactly the commands --help lists;
# - after each command, "-" offers exactly the options that
#   `quorvane-cli COMMAND --help` lists, and "--" its long ones;
# - a FILE, OUT, LIST.csv or CHAPTERS offers files, a DIR folders only
#   (also as --dir=DIR), a TIME or N nothing.
set -euo pipefail
cli=$1 completion=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion"
complete -p quorvane-cli 2>/dev/null | grep -q -- '-F _quorvane_cli' ||
    fail "loading $completion does not make _quorvane_cli complete quorvane-cli"

# offered WORD...: what completing the last WORD of "quorvane-cli WORD..."
# offers, sorted, on one line.
offered() {
    COMP_WORDS=(quorvane-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=${COMP_WORDS[*]}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quorvane_cli quorvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if ((${#COMPREPLY[@]} > 0)); then printf '%s\n' "${COMPREPLY[@]}"; fi | sort | paste -sd ' ' -
}

# expect WANTED WORD...: completing "quorvane-cli WORD..." offers WANTED
# (sorted, space-separated) and nothing else.
expect() {
    local wanted=$1 got
    shift
    got=$(offered "$@")
    [ "$got" = "$wanted" ] || fail "completing 'quorvane-cli $*' offers '$got', not '$wanted'"
}

sorted() { tr ' ' '\n' | sed '/^$/d' | sort | paste -sd ' ' -; }

# --- The commands and options the tool really has ---------------------------
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk '/^  [a-z]+ /{ print $1 }' | sort -u | paste -sd ' ' -)
[ -n "$commands" ] || fail "$cli --help lists no commands"
expect "$commands" ''
expect "$(echo "$commands" | tr ' ' '\n' | grep '^c' | paste -sd ' ' -)" c
expect "--help --version -h" -
expect "--help --version" --

for command in $commands; do
    # The first column of each line of Options:, "-o,--output OUT ...".
    options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/p' | awk '/^  -/{ print $1 }' | tr ',' ' ' | sorted)
    [ -n "$options" ] || fail "$cli $command --help lists no options"
    expect "$options" "$command" -
    expect "$(echo "$options" | tr ' ' '\n' | grep '^--' | paste -sd ' ' -)" "$command" --
    expect "$(echo "$options" | tr ' ' '\n' | grep '^--' | paste -sd ' ' -)" "$command" film.ac3 --
done
# An unknown command offers nothing.
expect "" frobnicate ''
expect "" frobnicate -

# --- Files, folders and values ----------------------------------------------
cd "$work"
touch film.ac3 film.ec3 chapters.txt scenes.csv
mkdir parts
expect "film.ac3 film.ec3" info f
expect "chapters.txt film.ac3 film.ec3 parts scenes.csv" cut ''
expect "film.ac3 film.ec3" join film.ac3 f
expect "chapters.txt film.ac3 film.ec3 parts scenes.csv" cut film.ac3 -o ''
expect "film.ac3 film.ec3" cut film.ac3 --output = f
expect "--output=film.ac3 --output=film.ec3" cut film.ac3 --output=f
expect "scenes.csv" cut film.ac3 --ranges s
expect "chapters.txt" split film.ac3 --chapters ch
expect "parts" split film.ac3 -d ''
expect "parts" cut film.ac3 --each --dir = ''
expect "parts" split film.ac3 --dir = p
expect "scenes.csv" breaks film.ac3 --edl s
for value in --from --to --range --by --parts --every --at --per --fps --silence; do
    expect "" cut film.ac3 "$value" ''
done
# After a value, options and files again.
expect "--every" split film.ac3 --parts 3 --ev

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures completions are wrong" >&2
    exit 1
fi
echo "ok: the completion offers the $(echo "$commands" | wc -w) commands, each one's options, files and folders"
