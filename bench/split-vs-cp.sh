#!/bin/bash
# bench/split-vs-cp.sh [BUILD]
#
# Splits a generated AC3 source of about 1.5 GB into 3 parts ("By size")
# and copies the same source with cp, side by side in one run, and reports
# the times of both processes, their ratio (cp time / split time: 1.0 means
# as fast as cp) and the peak resident memory of each. The goal: a ratio of
# 0.95 or more and a split under 32 MiB.
#
# The split runs in split_bench (bench/split_bench.cpp), the real main
# dialog on the scripted desktop without a media framework. Both programs
# read the source from the page cache; outputs go to the same file system
# and are removed and synced away before each run, outside its timing.
# Every run checks its outputs: the copy and the joined parts equal the
# source.
#
# Environment: RUNS (default 5) timed pairs of cp and split.
. "$(dirname "$0")/common.sh" "$@"
bench_build split_bench
bench_media
bench=$build/bench/split_bench
mkdir -p "$work/home/.config"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config

# 1000 copies of a 1000-frame, 32 s stream (1536-byte frames at 48 kHz):
# 1,536,000,000 bytes of whole frames, 32,000 s.
source=$cache/tone48-1.5g.ac3
bench_repeat "$source" 1000 "$media/tone48.ac3"
bench_need_space $(stat -c %s "$source")
size=$(stat -c %s "$source")
total_seconds=32000
bench_warm "$source"

# Before each run, the last run's outputs are removed and synced, and the
# disk is left SETTLE seconds (default 2), outside the timing.
settle() {
    rm -rf "$work/copy.ac3" "$work/parts"
    sync
    sleep "${SETTLE:-2}"
}
run_cp() {
    settle
    bench_time cp cp "$source" "$work/copy.ac3"
    cmp "$source" "$work/copy.ac3"
}
run_split() {
    settle
    mkdir "$work/parts"
    bench_time split "$bench" "$source" "$work/parts/" 3
    grep -q '"Splitting is done!"' "$work/split.out" || { cat "$work/split.out"; exit 1; }
    cat "$work"/parts/tone48-1.5g_*.ac3 | cmp - "$source"
    parts_sizes=$(stat -c %s "$work"/parts/tone48-1.5g_*.ac3 | tr '\n' ' ')
}

echo "source: $size bytes, $total_seconds s; build $build_type"
bench_pairs cp split
echo "  parts: $parts_sizes(joined = source)"
bench_goal "split of 1.5 GB in 3, dialog: speed / cp's (cp/split)" "$(printf %.3f "$ratio")" ">=" 0.95
bench_goal "split of 1.5 GB in 3, dialog: peak memory (MiB)" \
    "$(awk '{ print $6 }' "$work/pairs" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')" "<" 32
settle
