# bench/common.sh: what every benchmark script shares. Sourced (bash) as
#
#     . "$(dirname "$0")/common.sh" "$@"
#
# with the build folder as the first argument (default: build beside the
# sources; configured as RelWithDebInfo when new). It gives:
#
#   $root $build $build_type   the sources, the build folder (absolute), its type
#   $cache                     BUILD/bench-cache: the sources the benchmarks
#                              make, made once and kept for the next run
#   $work                      a folder of this run's outputs under the cache,
#                              removed when the script ends
#   $runs                      timed runs of each program (RUNS, default 5)
#
#   bench_build TARGET...          builds the targets, on one core, niced
#   bench_cli [TARGET...]          builds quorvane-cli (and the targets), makes
#                                  the test media and sets $cli to the tool
#   bench_media                    the test media (tests/make-media.sh) in
#                                  BUILD/test-media, where the sources come from
#   bench_need_space BYTES         stops unless the cache's disk has BYTES free
#                                  beyond a reserve of 2 GB
#   bench_repeat OUT COUNT FILE    makes OUT once: COUNT copies of FILE
#   bench_warm FILE...             reads files into the page cache, twice, and
#                                  warns when the cache cannot keep them whole
#   bench_time NAME CMD...         runs CMD once, its output in $work/NAME.out
#                                  (or $bench_out: bench_out=/dev/null bench_time
#                                  ...), and sets t_s (wall seconds), t_cpu (user +
#                                  system seconds) and t_kib (peak resident KiB)
#   bench_wall_us CMD...           microseconds of one run, no measuring program
#                                  around it (for runs of a few milliseconds)
#   bench_pairs A B                times `run_A` against `run_B`, functions the
#                                  script defines that call bench_time: one pair
#                                  untimed, then $runs pairs, each program first
#                                  in every other pair; prints each pair and sets
#                                  med_a med_b (median seconds), ratio (median of
#                                  the pairs' A/B) and ratio_cpu (the same of CPU)
#   median                         the median of the numbers on standard input
#   bench_goal LABEL VALUE OP LIMIT   prints the goal's line, PASS or MISS, and
#                                  adds it to $cache/goals.txt for run-all's summary
#
# Timings come from a machine that others share: every figure is a median
# of several runs, and the CPU time (user + system) is shown beside the wall
# time, since it varies less with the load.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build=$(cd "$build" && pwd)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
cache=$build/bench-cache
runs=${RUNS:-5}
mkdir -p "$cache"
work=$(mktemp -d "$cache/run-$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$work"' EXIT

bench_build() {
    nice cmake --build "$build" -j 1 --target "$@" >"$work/build.log" 2>&1 || {
        cat "$work/build.log" >&2
        exit 1
    }
}

bench_cli() {
    bench_build quorvane-cli "$@"
    bench_media
    cli=$build/quorvane-cli
}

bench_media() {
    "$root/tests/make-media.sh" "$build/test-media"
    media=$build/test-media
}

bench_need_space() {
    local avail
    avail=$(df --output=avail -B1 "$cache" | tail -1)
    if [ "$avail" -lt $(($1 + (2 << 30))) ]; then
        echo "$(basename "$0"): $cache has $((avail >> 20)) MiB free; this needs $(($1 >> 20)) MiB and 2 GiB more" >&2
        exit 1
    fi
}

bench_repeat() {
    local out=$1 count=$2 file=$3
    [ -s "$out" ] && return 0
    bench_need_space $((count * $(stat -c %s "$file")))
    for _ in $(seq "$count"); do cat "$file"; done >"$out.part"
    mv "$out.part" "$out"
}

bench_warm() {
    local file resident size
    for file in "$@"; do
        cat "$file" >/dev/null
        cat "$file" >/dev/null
        if command -v fincore >/dev/null; then
            resident=$(fincore -b -n -o RES "$file" | tr -d ' ')
            size=$(stat -c %s "$file")
            # fincore counts whole pages; the last may be partly past the end.
            if [ "$resident" -lt $((size - 4096)) ]; then
                echo "warning: only $((resident >> 20)) of $((size >> 20)) MiB of $file stay in the page cache" >&2
            fi
        fi
    done
}

bench_time() {
    local name=$1 t0 t1
    shift
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/$name.usage" "$@" >"${bench_out:-$work/$name.out}"
    t1=$EPOCHREALTIME
    read -r t_s t_cpu t_kib < <(awk -v t0="$t0" -v t1="$t1" '{ printf "%.3f %.2f %d\n", t1 - t0, $1 + $2, $3 }' \
        "$work/$name.usage")
}

bench_wall_us() {
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null
    t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_pairs() {
    local a=$1 b=$2 pair as acpu akib bs bcpu bkib
    : >"$work/pairs"
    "run_$a"
    "run_$b"
    printf '  %-4s %-10s %9s %9s %9s %9s %11s %11s %7s\n' pair first "${a}_s" "${b}_s" "${a}_cpu" "${b}_cpu" \
        "${a}_KiB" "${b}_KiB" "$a/$b"
    for pair in $(seq "$runs"); do
        if [ $((pair % 2)) -eq 1 ]; then
            "run_$a"
            read -r as acpu akib <<<"$t_s $t_cpu $t_kib"
            "run_$b"
            read -r bs bcpu bkib <<<"$t_s $t_cpu $t_kib"
            first=$a
        else
            "run_$b"
            read -r bs bcpu bkib <<<"$t_s $t_cpu $t_kib"
            "run_$a"
            read -r as acpu akib <<<"$t_s $t_cpu $t_kib"
            first=$b
        fi
        echo "$as $bs $acpu $bcpu $akib $bkib" >>"$work/pairs"
        printf '  %-4s %-10s %9s %9s %9s %9s %11s %11s %7.3f\n' "$pair" "$first" "$as" "$bs" "$acpu" "$bcpu" \
            "$akib" "$bkib" "$(awk -v x="$as" -v y="$bs" 'BEGIN { print x / y }')"
    done
    med_a=$(awk '{ print $1 }' "$work/pairs" | median)
    med_b=$(awk '{ print $2 }' "$work/pairs" | median)
    ratio=$(awk '{ print $1 / $2 }' "$work/pairs" | median)
    ratio_cpu=$(awk '{ print ($4 > 0 ? $3 / $4 : 0) }' "$work/pairs" | median)
    peak_a=$(awk '{ print $5 }' "$work/pairs" | sort -n | tail -1)
    printf '  median: %s %.3f s, %s %.3f s; %s/%s %.3f (CPU time %.3f); spread of %s/%s %s to %s\n' \
        "$a" "$med_a" "$b" "$med_b" "$a" "$b" "$ratio" "$ratio_cpu" "$a" "$b" \
        "$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/pairs" | sort -g | head -1)" \
        "$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/pairs" | sort -g | tail -1)"
}

bench_goal() {
    local label=$1 value=$2 op=$3 limit=$4 verdict line
    verdict=$(awk -v v="$value" -v l="$limit" -v op="$op" 'BEGIN {
        ok = (op == "<=") ? v <= l : (op == "<") ? v < l : (op == ">=") ? v >= l : v > l
        print ok ? "PASS" : "MISS" }')
    line=$(printf '%-62s %9s   goal %-2s %-6s %s' "$label" "$value" "$op" "$limit" "$verdict")
    echo "GOAL $line"
    echo "$line" >>"$cache/goals.txt"
}
