#!/bin/bash
# bench/check-vs-cat.sh [BUILD]
#
# `quorvane-cli check` reads and judges every frame (every CRC, the chain
# of frames, the units). Two goals, all from the page cache:
#
# 1. check of a 1.5 GB source (1000 copies of tone48.ac3 from the test
#    media: 48 kHz AC3, 1,000,000 frames of 1536 bytes) costs at most 2 x
#    `cat` of it into /dev/null, the whole process, opening included.
# 2. 44.1 kHz E-AC3 checks as fast as 48 kHz AC3: a source of the same size
#    made of tone44.ec3 (1835 copies: 1,835,000 frames of 836 and 834 bytes,
#    1,533,909,530 bytes), whose frames are smaller and of two sizes, takes
#    at most 1.05 x the time of the AC3 one (as fast, within the 5 % that
#    runs of one program spread here).
#
# RUNS (default 9) pairs of each: the second figure compares two programs
# of about the same speed, and fewer pairs leave it to the load of the
# machine.
RUNS=${RUNS:-9}
. "$(dirname "$0")/common.sh" "$@"
bench_cli

ac3=$cache/tone48-1.5g.ac3
eac3=$cache/tone44-1.5g.ec3
bench_repeat "$ac3" 1000 "$media/tone48.ac3"
bench_repeat "$eac3" 1835 "$media/tone44.ec3"
bench_warm "$ac3" "$eac3"

# A clean source: every frame counted, no problem found.
run_check() {
    bench_time check "$cli" check "$ac3"
    grep -q ': 1000000 frames, no problems$' "$work/check.out" || { cat "$work/check.out"; exit 1; }
}
run_cat() { bench_out=/dev/null bench_time cat cat "$ac3"; }
run_eac3() {
    bench_time eac3 "$cli" check "$eac3"
    grep -q ': 1835000 frames, no problems$' "$work/eac3.out" || { cat "$work/eac3.out"; exit 1; }
}
run_ac3() { run_check; }

echo "check of $(stat -c %s "$ac3") bytes of 48 kHz AC3 against cat of it; build $build_type"
bench_pairs check cat
bench_goal "check of 1.5 GB / cat of it" "$(printf %.3f "$ratio")" "<=" 2
echo "  check peak memory: $peak_a KiB"

echo
echo "check of $(stat -c %s "$eac3") bytes of 44.1 kHz E-AC3 against the 48 kHz AC3 source"
bench_pairs eac3 ac3
bench_goal "check of 1.5 GB 44.1 kHz E-AC3 / of 48 kHz AC3" "$(printf %.3f "$ratio")" "<=" 1.05
