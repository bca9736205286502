#!/bin/bash
# bench/strip-bench.sh [BUILD]
#
# The dialog's level strip on a one-hour source (75 copies of the test
# media's noise51-448.ac3, 5.1 at 448 kbit/s), four goals:
#
# 1. The strip's whole measure takes at most half the time of one decode of
#    the source by GStreamer, `gst-launch-1.0 filesrc ! ac3parse ! avdec_ac3
#    ! fakesink sync=false`: gst time / strip time >= 2 (strip_bench
#    measure: the walk that opens the source, then the measure).
# 2. The first screenful, the first chunk of the visible part, shows within
#    0.5 s of opening (the walk and the first chunk, medians).
# 3. A source opened again shows its strip from the cache within 0.1 s: the
#    dialog's opening with the cache, less the walk alone (medians).
# 4. The strip's memory: the measure's peak resident memory beyond that of
#    the walk alone is under 64 MiB; the whole dialog's is shown beside it.
. "$(dirname "$0")/common.sh" "$@"
bench_cli strip_bench
strip=$build/bench/strip_bench
noise=$media/noise51-448.ac3
hour=$cache/noise51-1h.ac3
bench_repeat "$hour" 75 "$noise"
bench_warm "$hour"

run_strip() {
    bench_time strip "$strip" measure "$hour"
    grep -q 'slices=112500 ' "$work/strip.out" || { echo "the strip gave another count of slices" >&2; exit 1; }
    cat "$work/strip.out" >>"$work/strip.all"
}
run_gst() { bench_time gst gst-launch-1.0 -q filesrc location="$hour" ! ac3parse ! avdec_ac3 ! fakesink sync=false; }
field() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p" "$2"; }

echo "the strip of a one-hour source ($(stat -c %s "$hour") bytes, 5.1 at 448 kbit/s, 112,500 units) against a" \
    "GStreamer decode; $(nproc) cores; build $build_type"
: >"$work/strip.all"
bench_pairs gst strip
bench_goal "gst decode of an hour / the strip's measure of it" "$(printf %.3f "$ratio")" ">=" 2

first=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["open_seconds"] + v["first_chunk_seconds"] }' \
    "$work/strip.all" | median)
echo "  first screenful (walk and first chunk), median of $(wc -l <"$work/strip.all") runs: $first s"
bench_goal "open to the strip's first screenful, s" "$(printf %.3f "$first")" "<=" 0.5

# The cache: one dialog measures and keeps the levels, the next ones find them.
export XDG_CACHE_HOME=$work/cache
"$strip" dialog "$hour" >"$work/dialog-first.out"
sed 's/^/  measured: /' "$work/dialog-first.out"
: >"$work/cached.all"
for _ in $(seq "$runs"); do
    "$strip" dialog "$hour" >"$work/dialog.out"
    grep -q 'levels=cache' "$work/dialog.out" || { echo "the strip did not come from the cache" >&2; exit 1; }
    "$strip" open "$hour" >"$work/open.out"
    echo "$(field dialog_seconds "$work/dialog.out") $(field open_seconds "$work/open.out") $(field peak_rss_kib "$work/dialog.out")" \
        >>"$work/cached.all"
done
sed 's/^/  cached: /' "$work/dialog.out"
cached=$(awk '{ print $1 - $2 }' "$work/cached.all" | median)
echo "  cached strip: dialog opening $(awk '{ print $1 }' "$work/cached.all" | median) s less the walk" \
    "$(awk '{ print $2 }' "$work/cached.all" | median) s: $cached s"
bench_goal "a cached strip after the walk, s" "$(printf %.3f "$cached")" "<=" 0.1

open_kib=$(field peak_rss_kib "$work/open.out")
strip_kib=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "peak_rss_kib") print kv[2] } }' \
    "$work/strip.all" | sort -n | tail -1)
dialog_kib=$(field peak_rss_kib "$work/dialog-first.out")
echo "  peak memory: the walk $open_kib KiB, walk and measure $strip_kib KiB, the dialog measuring its strip $dialog_kib KiB"
bench_goal "the strip's memory beyond the walk's, MiB" "$(awk -v a="$strip_kib" -v b="$open_kib" 'BEGIN { printf "%.1f", (a - b) / 1024 }')" "<" 64
