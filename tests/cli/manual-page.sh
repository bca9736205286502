#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# manual-page.sh MANUAL_PAGE
#
# The manual page help2man made of quorvane-cli: every section a manual
# page has, in the order man pages keep, each command in COMMANDS, each
# exit status the tool uses in EXIT STATUS, -o - and --json in OPTIONS.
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

for command in info check cut split delay repair join levels; do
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

[ "$failures" -eq 0 ] || exit 1
echo "ok: $page has its sections, commands, exit statuses and files"
