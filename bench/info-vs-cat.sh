#!/bin/bash
# bench/info-vs-cat.sh [BUILD]
#
# `quorvane-cli info` walks every frame of its source to count them. Two
# goals:
#
# 1. info of a 1.5 GB source (1000 copies of tone48.ac3 from the test
#    media: 1,000,000 frames of 1536 bytes, 1,536,000,000 bytes) costs at
#    most 1.2 x `cat` of it into /dev/null, both from the page cache.
# 2. info of a sparse 5 GB source that holds 1.5 MB of frames (the first
#    500 frames of tone48.ac3 at its head, a hole, the other 500 at its end)
#    costs at most 3 x info of those 1.5 MB of frames alone (tone48.ac3).
#    These runs take milliseconds: each is timed bare, without a measuring
#    program around it, and INFO_RUNS (default 21) of each are interleaved.
. "$(dirname "$0")/common.sh" "$@"
bench_cli

source=$cache/tone48-1.5g.ac3
bench_repeat "$source" 1000 "$media/tone48.ac3"
bench_warm "$source"

run_info() {
    bench_time info "$cli" info "$source"
    grep -q '^  frames       1000000$' "$work/info.out" || { cat "$work/info.out"; exit 1; }
}
run_cat() { bench_out=/dev/null bench_time cat cat "$source"; }

echo "info of $(stat -c %s "$source") bytes (1,000,000 frames) against cat of it; build $build_type"
bench_pairs info cat
bench_goal "info of 1.5 GB / cat of it" "$(printf %.3f "$ratio")" "<=" 1.2

# --- 2. a sparse 5 GB source ------------------------------------------------
echo
sparse=$cache/sparse5g.ac3
if [ ! -s "$sparse" ]; then
    half=$((500 * 1536))
    head -c "$half" "$media/tone48.ac3" >"$sparse.part"
    truncate -s $((5000000000 - half)) "$sparse.part"
    tail -c "$half" "$media/tone48.ac3" >>"$sparse.part"
    mv "$sparse.part" "$sparse"
fi
# Its data into the page cache, the hole not: reading a hole would fill
# the cache with 5 GB of zeros. Info reads only the data.
bench_warm "$media/tone48.ac3"
"$cli" info "$sparse" >/dev/null
echo "info of a sparse $(stat -c %s "$sparse")-byte source ($(du -k "$sparse" | cut -f1) KiB on disk) against info of tone48.ac3 ($(stat -c %s "$media/tone48.ac3") bytes)"
"$cli" info "$sparse" | sed 's/^/  /'
info_runs=${INFO_RUNS:-21}
: >"$work/sparse.us"
: >"$work/alone.us"
for _ in $(seq "$info_runs"); do
    bench_wall_us "$cli" info "$sparse" >>"$work/sparse.us"
    bench_wall_us "$cli" info "$media/tone48.ac3" >>"$work/alone.us"
done
sparse_us=$(median <"$work/sparse.us")
alone_us=$(median <"$work/alone.us")
printf '  median of %d runs: sparse 5 GB %.2f ms, 1.5 MB alone %.2f ms (spreads %.2f to %.2f and %.2f to %.2f ms)\n' \
    "$info_runs" "$(awk -v u="$sparse_us" 'BEGIN { print u / 1000 }')" "$(awk -v u="$alone_us" 'BEGIN { print u / 1000 }')" \
    "$(sort -n "$work/sparse.us" | head -1 | awk '{ print $1 / 1000 }')" "$(sort -n "$work/sparse.us" | tail -1 | awk '{ print $1 / 1000 }')" \
    "$(sort -n "$work/alone.us" | head -1 | awk '{ print $1 / 1000 }')" "$(sort -n "$work/alone.us" | tail -1 | awk '{ print $1 / 1000 }')"
bench_goal "info of 5 GB sparse (1.5 MB of frames) / info of 1.5 MB" \
    "$(awk -v a="$sparse_us" -v b="$alone_us" 'BEGIN { printf "%.3f", a / b }')" "<=" 3
