#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# manual-page.sh MANUAL_PAGE
#
# The manual page help2man made of quorvane-cli: every section a manual
# page has, in the order man pages keep, each command in COMMANDS, each
# exit status the tool uses in EXIT STATUS, -o - and --json in OPTIONS,
# every kind of problem check reports; and the page as man shows it on a
# terminal 80 columns wide: each command's synopsis and each example on a
# line of its own, never run into the line before.
set -eu
page=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The sections, in order: their line numbers must grow.
last=0
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS TIME "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    line=$(grep -nxE "\.SH \"?$section\"?" "$page" | head -n 1 | cut -d: -f1)
    if [ -z "$line" ]; then
        fail "no section $section in $page"
    elif [ "$line" -le "$last" ]; then
        fail "section $section comes before the one listed above it"
    else
        last=$line
    fi
done

# section NAME: the text of one section, up to the next.
section() { awk -v name="$1" '/^\.SH /{ s = $0; gsub(/"/, "", s); on = (s == ".SH " name); next } on' "$page"; }

for command in info check cut split delay repair join levels breaks; do
    section COMMANDS | grep -q "^$command FILE" || fail "COMMANDS does not show $command"
done
for status in 0 1 2 '128\+N' 130 141; do
    section "EXIT STATUS" | grep -qE "(^|[^0-9])$status([^0-9]|$)" || fail "EXIT STATUS does not give $status"
done
section "EXIT STATUS" | grep -q 'check answers as cmp and grep do' || fail "EXIT STATUS does not give check's"
section OPTIONS | grep -q 'the stream goes to standard output' || fail "OPTIONS does not give -o -"
section OPTIONS | grep -q 'lists the outputs written' || fail "OPTIONS does not give --json's result"
section FILES | grep -q 'completions/quorvane\\-cli' || fail "FILES does not name the bash completion"
section EXAMPLES | grep -q '^quorvane\\-cli ' || fail "EXAMPLES holds no command"
section "SEE ALSO" | grep -q 'Quorvane (1)' || fail "SEE ALSO does not name Quorvane(1)"

for kind in crc short damaged junk truncated change; do
    section COMMANDS | grep -qx "$kind" || fail "COMMANDS does not list the kind $kind"
done

# The page as man renders it, 80 columns wide, and one section of it with
# each line's leading blanks gone and the blanks that justify it squeezed.
rendered=$(mktemp)
trap 'rm -f "$rendered"' EXIT
MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>/dev/null | col -bx >"$rendered"
shown() { awk -v name="$1" '/^[A-Z]/{ on = ($0 == name); next } on' "$rendered" | sed 's/^ *//; s/  */ /g'; }
[ -s "$rendered" ] || fail "man -l shows nothing of $page"

# Each synopsis help2man put in COMMANDS starts a line of its own on screen
# (its first three words and the blank after them, which tell cut's forms
# apart), rather than running on from the line before.
section COMMANDS | grep -E '^(info|check|cut|split|delay|repair|join|levels|breaks) FILE' | sed 's/\\f[BIRP]//g; s/\\-/-/g' |
    cut -d' ' -f1-3 | {
    bad=0
    while IFS= read -r start; do
        shown COMMANDS | awk -v start="$start " 'index($0 " ", start) == 1 { found = 1 } END { exit !found }' ||
            { echo "FAIL: COMMANDS does not start a line with \"$start\"" >&2; bad=1; }
    done
    exit $bad
} || failures=$((failures + 1))
# A command in COMMANDS and OPTIONS is an example, as a shell shows it: a
# line of its own starting with "$ quorvane-cli", never inside a sentence.
for name in COMMANDS OPTIONS; do
    if shown "$name" | grep 'quorvane-cli ' | grep -qv '^\$ quorvane-cli '; then
        fail "$name runs an example into its text: $(shown "$name" | grep 'quorvane-cli ' | grep -v '^\$ quorvane-cli ' | head -n 1)"
    fi
done
# Every line of the examples' blocks shows as a line of its own.
section EXAMPLES | awk '/^\.nf/{ on = 1; next } /^\.fi/{ on = 0 } on && !/^\./' | sed 's/\\f[BIRP]//g; s/\\-/-/g; s/  */ /g' | {
    bad=0
    while IFS= read -r example; do
        shown EXAMPLES | grep -qxF -- "$example" ||
            { echo "FAIL: EXAMPLES does not show on a line of its own: $example" >&2; bad=1; }
    done
    exit $bad
} || failures=$((failures + 1))

[ "$failures" -eq 0 ] || exit 1
echo "ok: $page has its sections, commands, exit statuses and files"
