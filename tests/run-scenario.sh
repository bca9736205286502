#!/bin/bash
# run-scenario.sh DRIVER SCENARIO.scn MEDIA_DIR
#
# Runs one scenario through quorvane-script in a fresh home and config
# folder and compares the transcript with SCENARIO.expected. In the scenario
# and the transcript, $MEDIA is the test media folder, $WORK the scenario's
# temporary folder (the home folder is $WORK/home) and $BUILD the driver's
# folder. SCENARIO.setup, when present, runs first in $WORK (to lay down
# files and settings); SCENARIO.check, when present, runs last in $WORK
# (to check the files written). Both run under bash -eu.
#
# Transcripts of real-time playback hold positions that vary from run to
# run. SCENARIO.filter, when present, is a sed -E script applied to the
# transcript before the comparison: it replaces such values by the range
# they must lie in, e.g. s/"00:00:0[1-3]"/"00:00:01..03"/. The transcript as
# printed stays in $WORK/actual for SCENARIO.check to test exact relations.
#
# SCENARIO.errors, when present, is what the driver must print on its
# standard error (with $MEDIA, $WORK and $BUILD as in the transcript), and
# the driver must then end with status 2: a scenario of the driver's own
# error lines. Without it the driver must print none and end with 0.
#
# With UPDATE_EXPECTED=1 a transcript that differs replaces SCENARIO.expected
# (when the scenario has no .filter); review the change with git diff.
#
# A setup that exits with 77 skips the scenario (it says why), for what this
# machine cannot provide, such as mounting a small file system as a full
# disk. $SCENARIOS is the scenarios' folder, for the helpers kept there
# (frames.py lists the frames of a stream).
set -eu
driver=$1
scenario=$2
MEDIA=$(cd "$3" && pwd)
BUILD=$(cd "$(dirname "$driver")" && pwd)
base=$(cd "$(dirname "$scenario")" && pwd)/$(basename "${scenario%.scn}")
WORK=$(mktemp -d)
SCENARIOS=$(cd "$(dirname "$scenario")" && pwd)
cleanup() {
    # A setup may have mounted a small file system in $WORK.
    findmnt -rn -o TARGET | grep "^$WORK" | sort -r | xargs -r -n1 umount 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
export MEDIA WORK BUILD SCENARIOS
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
unset DISPLAY WAYLAND_DISPLAY

substitute() { sed -e "s|\$MEDIA|$MEDIA|g" -e "s|\$WORK|$WORK|g" -e "s|\$BUILD|$BUILD|g"; }
unsubstitute() { sed -e "s|$WORK|\$WORK|g" -e "s|$MEDIA|\$MEDIA|g" -e "s|$BUILD|\$BUILD|g"; }

if [ -f "$base.setup" ]; then
    setup_status=0
    (cd "$WORK" && bash -eu "$base.setup") || setup_status=$?
    if [ "$setup_status" -eq 77 ]; then exit 77; fi
    if [ "$setup_status" -ne 0 ]; then echo "--- $base.setup failed with $setup_status"; exit 1; fi
fi

substitute <"$scenario" >"$WORK/scenario"
status=0
"$driver" "$WORK/scenario" >"$WORK/actual.raw" 2>"$WORK/stderr" || status=$?
unsubstitute <"$WORK/actual.raw" >"$WORK/actual"

cp "$WORK/actual" "$WORK/compared"
if [ -f "$base.filter" ]; then sed -E -f "$base.filter" <"$WORK/actual" >"$WORK/compared"; fi

if [ "${UPDATE_EXPECTED:-}" = 1 ] && [ ! -f "$base.filter" ] && ! cmp -s "$base.expected" "$WORK/compared"; then
    cp "$WORK/compared" "$base.expected"
    echo "--- updated $base.expected"
fi
if ! diff -u "$base.expected" "$WORK/compared"; then
    echo "--- transcript differs from $base.expected (stderr follows)"
    cat "$WORK/stderr"
    exit 1
fi
if [ -f "$base.errors" ]; then
    unsubstitute <"$WORK/stderr" >"$WORK/errors"
    if ! diff -u "$base.errors" "$WORK/errors"; then
        echo "--- standard error differs from $base.errors"
        exit 1
    fi
    if [ "$status" -ne 2 ]; then
        echo "--- quorvane-script exited with $status, not 2"
        exit 1
    fi
elif [ "$status" -ne 0 ]; then
    echo "--- quorvane-script exited with $status"
    cat "$WORK/stderr"
    exit 1
fi
if [ -f "$base.check" ]; then (cd "$WORK" && bash -eu "$base.check"); fi
echo "ok: $(basename "$base")"
