#!/bin/bash
# bench/ranges-bench.sh [BUILD]
#
# Two figures of quorvane-cli's jobs of many ranges and of its levels, every
# run printed:
#
# 1. `cut --range ... (20 ranges) -o OUT` of a 1.5 GB source of white noise
#    (5.1 at 448 kbit/s, 837 copies of a 32 s stream: 1,499,904,000 bytes),
#    the ranges spread over the whole source and joined, against `cp` of a
#    file as large as the output (the source's first bytes), in pairs: each
#    pair runs both, the first in every other pair going second, and gives
#    the ratio cp time / cut time (1.0: the cut writes its bytes as fast as
#    cp writes as many). Both read from the page cache; after each run its
#    output is checked, removed and synced. Goal: a median of 0.9 or more.
#
# 2. `levels` of a one-hour source of the same noise (113 copies, 3616 s)
#    against one decode of it by GStreamer: `gst-launch-1.0 filesrc ! ac3parse
#    ! avdec_ac3 ! fakesink sync=false`, in pairs as above. Goal: levels in
#    at most half the time (a ratio gst time / levels time of 2 or more).
#    Each run also shows the processor seconds of both: levels spreads its
#    work over the cores, so on a machine busy with other work its wall
#    time gains less than the cores it has.
#
# quorvane-cli is built in BUILD (default: build; configured as Release when
# new). Environment: RUNS (default 5) pairs of each; SETTLE (default 2)
# seconds after each sync; BENCH_DIR, where the sources and outputs go
# (default: a temporary folder, removed after; a BENCH_DIR given keeps its
# sources for the next run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j "$(nproc)" --target quorvane-cli >/dev/null
cli=$build/quorvane-cli

work=${BENCH_DIR:-}
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

# 1000 frames of white noise, 5.1 at 448 kbit/s: 1792 bytes and 32 ms each.
noise=$work/noise51-448.ac3
if [ ! -s "$noise" ]; then
    gst-launch-1.0 -q audiotestsrc wave=white-noise samplesperbuffer=1536 num-buffers=1000 \
        ! 'audio/x-raw,rate=48000,channels=6,channel-mask=(bitmask)0x3f' ! audioconvert \
        ! avenc_ac3 bitrate=448000 ! filesink location="$noise.part" >/dev/null
    mv "$noise.part" "$noise"
fi
# copies N NAME: the noise N times over.
copies() {
    local out=$work/$2
    if [ ! -s "$out" ]; then
        for _ in $(seq "$1"); do cat "$noise"; done >"$out.part"
        mv "$out.part" "$out"
    fi
    echo "$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds (to the millisecond), peak KiB and processor seconds (user and
# system, all threads) of a command, its output kept in $work/out. The
# processor time is the work itself, which other programs on the machine do
# not stretch as they stretch the wall time.
measure() {
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "$@" >"$work/out"
    t1=$(date +%s%N)
    awk -v ns=$((t1 - t0)) -v usage="$(cat "$work/usage")" \
        'BEGIN { split(usage, u, " "); printf "%.3f %s %.2f\n", ns / 1e9, u[1], u[2] + u[3] }'
}
settle() {
    sync
    sleep "${SETTLE:-2}"
}

# --- 1. a cut of 20 ranges, joined, against cp ---------------------------------
source=$(copies 837 source.ac3)
size=$(stat -c %s "$source")
duration_ms=$((837 * 32000))
# 20 ranges of 1/40 of the source each, one in every 20th of it, at times
# that fall inside frames.
ranges=()
for k in $(seq 0 19); do
    start=$((duration_ms * k / 20 + 1234))
    end=$((start + duration_ms / 40))
    ranges+=(--range "${start}ms-${end}ms")
done
cat "$source" >/dev/null # into the page cache
rm -f "$work/cut.ac3"
"$cli" cut "$source" "${ranges[@]}" -o "$work/cut.ac3" >"$work/cut.out"
out_size=$(stat -c %s "$work/cut.ac3")
reference=$work/reference.ac3
head -c "$out_size" "$source" >"$reference"
cat "$reference" >/dev/null
rm -f "$work/cut.ac3"
settle

run_cut() {
    read -r cut_s cut_kib _ < <(measure "$cli" cut "$source" "${ranges[@]}" -o "$work/cut.ac3")
    [ "$(stat -c %s "$work/cut.ac3")" -eq "$out_size" ] || { echo "cut wrote another size"; exit 1; }
    rm -f "$work/cut.ac3"
    settle
}
run_cp() {
    read -r cp_s cp_kib _ < <(measure cp "$reference" "$work/copy.ac3")
    cmp "$reference" "$work/copy.ac3"
    rm -f "$work/copy.ac3"
    settle
}

echo "== cut of 20 ranges of a $size-byte source, joined ($out_size bytes), against cp of as many bytes;" \
    "build $build ($build_type)"
sed 's/^/   /' "$work/cut.out"
printf '%-4s %-6s %8s %8s %12s %12s %6s\n' run first cp_s cut_s cp_peak_KiB cut_peak_KiB ratio
: >"$work/cut.ratios"
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then first=cp; run_cp; run_cut; else first=cut; run_cut; run_cp; fi
    ratio=$(awk -v a="$cp_s" -v b="$cut_s" 'BEGIN { printf "%.3f", a / b }')
    echo "$ratio" >>"$work/cut.ratios"
    printf '%-4s %-6s %8s %8s %12s %12s %6s\n' "$run" "$first" "$cp_s" "$cut_s" "$cp_kib" "$cut_kib" "$ratio"
done
echo "ratio cp/cut, median of $runs pairs: $(median <"$work/cut.ratios") (goal >= 0.9)"
rm -f "$reference"

# --- 2. levels of an hour against one GStreamer decode -------------------------
echo
hour=$(copies 113 hour.ac3)
cat "$hour" >/dev/null
echo "== levels of a one-hour source ($(stat -c %s "$hour") bytes, 5.1 at 448 kbit/s) against" \
    "gst-launch-1.0 ... avdec_ac3 ! fakesink; $(nproc) cores"
run_levels() { read -r levels_s levels_kib levels_cpu < <(measure "$cli" levels --json "$hour"); }
run_gst() {
    read -r gst_s gst_kib gst_cpu < <(measure gst-launch-1.0 -q filesrc location="$hour" ! ac3parse ! avdec_ac3 \
        ! fakesink sync=false)
}
run_levels
grep -c '"time"' "$work/out" | sed 's/^/   slices: /'
printf '%-4s %-7s %8s %9s %10s %11s %12s %15s %6s\n' run first gst_s levels_s gst_cpu_s levels_cpu_s \
    gst_peak_KiB levels_peak_KiB ratio
: >"$work/levels.ratios"
: >"$work/levels.cpu"
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then first=gst; run_gst; run_levels; else first=levels; run_levels; run_gst; fi
    ratio=$(awk -v a="$gst_s" -v b="$levels_s" 'BEGIN { printf "%.3f", a / b }')
    echo "$ratio" >>"$work/levels.ratios"
    echo "$gst_cpu $levels_cpu" >>"$work/levels.cpu"
    printf '%-4s %-7s %8s %9s %10s %11s %12s %15s %6s\n' "$run" "$first" "$gst_s" "$levels_s" "$gst_cpu" \
        "$levels_cpu" "$gst_kib" "$levels_kib" "$ratio"
done
echo "ratio gst/levels, median of $runs pairs: $(median <"$work/levels.ratios") (goal >= 2: levels in half the time)"
awk '{ g += $1; l += $2 } END { printf "processor time, all runs: gst %.2f s, levels %.2f s (levels over gst: %.2f)\n", g, l, l / g }' \
    "$work/levels.cpu"
