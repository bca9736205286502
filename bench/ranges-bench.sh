#!/bin/bash
# bench/ranges-bench.sh [BUILD]
#
# quorvane-cli's jobs of many ranges and its levels. Two goals:
#
# 1. `cut` of 20 ranges of a 1.5 GB source of white noise (558 copies of
#    noise51-448.ac3 from the test media, 5.1 at 448 kbit/s:
#    1,499,904,000 bytes), the ranges spread over the whole source, each
#    1/40 of it, their times inside frames, joined into one output of about
#    750 MB, writes its bytes at 0.9 or more of the speed of `cp` of a file
#    as large (the source's first bytes): cp time / cut time >= 0.9. Both
#    read from the page cache; each output is checked, removed and synced.
# 2. `levels` of a one-hour source (75 copies of the same noise) takes at
#    most half the time of one decode of it by GStreamer, `gst-launch-1.0
#    filesrc ! ac3parse ! avdec_ac3 ! fakesink sync=false`: gst time /
#    levels time >= 2. levels spreads its decoding over every core, so the
#    CPU time beside the wall time says how much work each did.
. "$(dirname "$0")/common.sh" "$@"
bench_cli
noise=$media/noise51-448.ac3  # 1500 frames, 48 s

# --- 1. a cut of 20 ranges, joined, against cp -------------------------------
source=$cache/noise51-1.5g.ac3
bench_repeat "$source" 558 "$noise"
duration_ms=$((558 * 48000))
ranges=()
for k in $(seq 0 19); do
    start=$((duration_ms * k / 20 + 1234))
    ranges+=(--range "${start}ms-$((start + duration_ms / 40))ms")
done
"$cli" cut "$source" "${ranges[@]}" -o "$work/cut.ac3" >"$work/first.out"
out_size=$(stat -c %s "$work/cut.ac3")
rm -f "$work/cut.ac3"
reference=$work/reference.ac3
head -c "$out_size" "$source" >"$reference"
bench_warm "$source" "$reference"
sync

run_cut() {
    bench_time cut "$cli" cut "$source" "${ranges[@]}" -o "$work/cut.ac3"
    [ "$(stat -c %s "$work/cut.ac3")" -eq "$out_size" ] || { echo "the cut wrote another size" >&2; exit 1; }
    rm -f "$work/cut.ac3"
    sync
}
run_cp() {
    bench_time cp cp "$reference" "$work/copy.ac3"
    cmp "$reference" "$work/copy.ac3"
    rm -f "$work/copy.ac3"
    sync
}

echo "cut of 20 ranges of $(stat -c %s "$source") bytes, joined ($out_size bytes), against cp of as many bytes;" \
    "build $build_type"
sed 's/^/  /' "$work/first.out"
bench_pairs cp cut
bench_goal "cp of 750 MB / cut of 20 ranges of 1.5 GB into 750 MB" "$(printf %.3f "$ratio")" ">=" 0.9
rm -f "$reference"

# --- 2. levels of an hour against one GStreamer decode --------------------------
echo
hour=$cache/noise51-1h.ac3
bench_repeat "$hour" 75 "$noise"
bench_warm "$hour"

run_levels() {
    bench_time levels "$cli" levels --json "$hour"
    [ "$(grep -c '"time"' "$work/levels.out")" -eq 3600 ] || { echo "levels gave another count of slices" >&2; exit 1; }
}
run_gst() { bench_time gst gst-launch-1.0 -q filesrc location="$hour" ! ac3parse ! avdec_ac3 ! fakesink sync=false; }

echo "levels of a one-hour source ($(stat -c %s "$hour") bytes, 5.1 at 448 kbit/s, 3600 slices) against a" \
    "GStreamer decode; $(nproc) cores"
bench_pairs gst levels
bench_goal "gst decode of an hour / levels of it" "$(printf %.3f "$ratio")" ">=" 2
