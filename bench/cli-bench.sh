#!/bin/bash
# bench/cli-bench.sh [BUILD]
#
# Two figures of quorvane-cli, every run printed:
#
# 1. `info` of a 5 GB source against `--version`, which starts the program
#    and opens nothing. The source is sparse and takes no room: the 1000
#    frames of a 32 s stream at its start, a hole, and the same frames at
#    its end, so an engine that read the whole file would show it at once.
#    Goal: info's median within 5 ms of --version's.
#
# 2. `split --parts 3` of a 1.5 GB source (1000 copies of the 32 s stream,
#    1,536,000,000 bytes of real frames) against `cp` of the same source,
#    in pairs: each pair runs both, the first in every other pair going
#    second, and gives the ratio cp time / split time (1.0: as fast as cp).
#    Both read the source from the page cache (it is read once before);
#    outputs go to the same file system; after each run its outputs are
#    checked (the copy and the joined parts equal the source), removed and
#    synced, and the disk is left to settle. Goal: a median ratio of 0.95
#    or more. Each run also shows its system time, the copying itself,
#    which a busy disk does not scatter as it does the wall times; and a
#    BENCH_DIR on a tmpfs (/dev/shm/...) takes the disk out altogether.
#
# quorvane-cli is built in BUILD (default: build; configured as Release
# when new). Environment: RUNS (default 5) pairs of split and cp, INFO_RUNS
# (default 21) runs of info and of --version, SETTLE (default 3) seconds
# between runs; BENCH_DIR, where the sources
# and outputs go (default: a temporary folder, removed after; a BENCH_DIR
# given keeps its sources for the next run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
info_runs=${INFO_RUNS:-21}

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

tone=$work/tone.ac3
if [ ! -s "$tone" ]; then
    gst-launch-1.0 -q audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
        ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_ac3 bitrate=384000 \
        ! filesink location="$tone.part" >/dev/null
    mv "$tone.part" "$tone"
fi

# Microseconds of one run of a command, its output thrown away.
micros() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.2f ms", us / 1000 }'; }

# --- 1. info of 5 GB against --version -------------------------------------
sparse=$work/sparse5g.ac3
if [ ! -s "$sparse" ]; then
    cp "$tone" "$sparse.part"
    # The hole ends on the frame grid: 3,254,208 frames of 1536 bytes after
    # the first 1000, then the last 1000.
    truncate -s $((1536 * 3255208)) "$sparse.part"
    cat "$tone" >>"$sparse.part"
    mv "$sparse.part" "$sparse"
fi
echo "== info of a $(stat -c %s "$sparse")-byte source ($(du -k "$sparse" | cut -f1) KiB on disk), against --version"
"$cli" info "$sparse" | sed 's/^/   /'
"$cli" info "$sparse" >/dev/null  # its first blocks into the page cache
printf '%-4s %12s %12s\n' run version info
: >"$work/version.us"
: >"$work/info.us"
for run in $(seq "$info_runs"); do
    v=$(micros "$cli" --version)
    i=$(micros "$cli" info "$sparse")
    echo "$v" >>"$work/version.us"
    echo "$i" >>"$work/info.us"
    printf '%-4s %12s %12s\n' "$run" "$(ms "$v")" "$(ms "$i")"
done
version_median=$(median <"$work/version.us")
info_median=$(median <"$work/info.us")
echo "median of $info_runs: --version $(ms "$version_median"), info $(ms "$info_median")," \
    "difference $(ms $((info_median - version_median))) (goal < 5 ms)"

# --- 2. split --parts 3 of 1.5 GB against cp ----------------------------------
echo
source=$work/source.ac3
if [ ! -s "$source" ]; then
    for _ in $(seq 1000); do cat "$tone"; done >"$source.part"
    mv "$source.part" "$source"
fi
size=$(stat -c %s "$source")
cat "$source" >/dev/null  # into the page cache

# Seconds (to the millisecond), peak KiB and seconds of system time of a
# command. The system time is the copying itself, which the disk's moods
# do not change: when wall times scatter, it tells whether either program
# does more work.
measure() {
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f '%M %S' -o "$work/usage" "$@" >"$work/out"
    t1=$(date +%s%N)
    awk -v ns=$((t1 - t0)) -v usage="$(cat "$work/usage")" \
        'BEGIN { split(usage, u, " "); printf "%.3f %s %s\n", ns / 1e9, u[1], u[2] }'
}

# Each run removes what it wrote and lets the disk settle: a program
# measured while the one before it is still being written out would pay
# for both. SETTLE seconds (default 3) after the sync.
settle() {
    sync
    sleep "${SETTLE:-3}"
}
run_cp() {
    read -r cp_s cp_kib cp_sys < <(measure cp "$source" "$work/copy.ac3")
    cmp "$source" "$work/copy.ac3"
    rm -f "$work/copy.ac3"
    settle
}
run_split() {
    mkdir "$work/parts"
    read -r split_s split_kib split_sys < <(measure "$cli" split "$source" --parts 3 -d "$work/parts")
    [ "$(wc -l <"$work/out")" -eq 3 ] || { cat "$work/out"; exit 1; }
    cp "$work/out" "$work/split.out"
    cat "$work"/parts/source_*.ac3 | cmp - "$source"
    parts_sizes=$(stat -c %s "$work"/parts/source_*.ac3 | tr '\n' ' ')
    rm -rf "$work/parts"
    settle
}

echo "== split --parts 3 of $size bytes against cp; build $build ($build_type)"
# One pair untimed: the first large write after the source was made is
# slow for whichever program comes first.
rm -rf "$work/parts" "$work/copy.ac3"
settle
run_cp
run_split
printf '%-4s %-6s %8s %8s %8s %10s %12s %14s %6s\n' run first cp_s split_s cp_sys split_sys cp_peak_KiB split_peak_KiB ratio
: >"$work/ratios"
: >"$work/sys"
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then
        first=cp
        run_cp
        run_split
    else
        first=split
        run_split
        run_cp
    fi
    ratio=$(awk -v a="$cp_s" -v b="$split_s" 'BEGIN { printf "%.3f", a / b }')
    echo "$ratio" >>"$work/ratios"
    echo "$cp_sys $split_sys" >>"$work/sys"
    printf '%-4s %-6s %8s %8s %8s %10s %12s %14s %6s\n' "$run" "$first" "$cp_s" "$split_s" "$cp_sys" "$split_sys" \
        "$cp_kib" "$split_kib" "$ratio"
done
sed 's/^/   /' "$work/split.out"
echo "parts: $parts_sizes(joined = source)"
echo "ratio cp/split, median of $runs pairs: $(median <"$work/ratios") (goal >= 0.95)"
awk '{ c += $1; s += $2 } END { printf "system time, all runs: cp %.2f s, split %.2f s\n", c, s }' "$work/sys"
