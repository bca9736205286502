#!/bin/bash
# bench/check-vs-cat.sh [BUILD]
#
# Checks every frame of a generated AC3 source of about 1.5 GB (the check
# of the dialog and the command line: every frame's CRC, the chain of
# frames, the units) and reads the same source with cat, in pairs of runs,
# and reports the times of both processes and their ratio (check time / cat
# time: 1.0 means as fast as reading the file). The goal: a ratio of 3 or
# less, and a check under 32 MiB of memory.
#
# The check runs in check_bench (bench/check_bench.cpp), on the engine
# alone, built here in BUILD (default: build, configured as Release when
# new). Both read the source from the page cache (it is read once before).
# The source is made of whole encoded frames, not a sparse file: the zeros
# of a hole would be junk to the check.
#
# Environment: RUNS (default 5) timed pairs; BENCH_DIR, where the source
# goes (default: a temporary folder, removed after).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j "$(nproc)" --target check_bench >/dev/null
bench=$build/bench/check_bench

work=${BENCH_DIR:-}
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

# 1000 copies of a 1000-frame, 32 s stream (1536-byte frames at 48 kHz,
# 384 kbit/s): 1,536,000,000 bytes of whole frames, 1,000,000 units.
source=$work/check-source.ac3
if [ ! -s "$source" ]; then
    gst-launch-1.0 -q audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
        ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_ac3 bitrate=384000 \
        ! filesink location="$work/tone.ac3" >/dev/null
    for _ in $(seq 1000); do cat "$work/tone.ac3"; done >"$source.part"
    mv "$source.part" "$source"
fi
size=$(stat -c %s "$source")
cat "$source" >/dev/null  # into the page cache

# seconds and peak KiB of a command writing to OUT, from /usr/bin/time
measure() {
    out=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$out" && cat "$work/time"
}

run_cat() { read -r cat_s cat_kib < <(measure /dev/null cat "$source"); }
run_check() {
    read -r check_s check_kib < <(measure "$work/out" "$bench" "$source")
    # A clean source: every unit walked, none found wrong.
    grep -q ' units=1000000 opened_units=1000000 problems=0 ' "$work/out" || { cat "$work/out"; exit 1; }
    job_s=$(sed -n 's/.*check_seconds=\([0-9.]*\).*/\1/p' "$work/out")
}

echo "source: $size bytes, 1,000,000 frames; build $build ($build_type)"
# One pair untimed, to settle the cache.
run_cat
run_check
printf '%-4s %8s %8s %12s %12s %14s %6s\n' run cat_s check_s check_job_s cat_peak_KiB check_peak_KiB ratio
ratios=
for run in $(seq "$runs"); do
    # Each program goes first in every other run.
    if [ $((run % 2)) -eq 1 ]; then run_cat; run_check; else run_check; run_cat; fi
    ratio=$(awk -v a="$check_s" -v b="$cat_s" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    printf '%-4s %8s %8s %12s %12s %14s %6s\n' "$run" "$cat_s" "$check_s" "$job_s" "$cat_kib" "$check_kib" "$ratio"
    ratios="$ratios $ratio"
done
median=$(printf '%s\n' $ratios | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
echo "ratio check/cat (whole processes), median of $runs: $median (goal <= 3)"
echo "check peak RSS: $check_kib KiB (goal < 32768)"
