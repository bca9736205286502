#!/bin/bash
# bench/split-vs-copy.sh [BUILD]
#
# `quorvane-cli split --parts 3` of a 1.5 GB source (1000 copies of
# tone48.ac3 from the test media, 1,536,000,000 bytes), the walk of every
# frame on opening included, against bench/copy_ranges, a bare program that
# copies the same three byte ranges into three files with one
# copy_file_range each. Goal: the split at 0.9 or more of the bare copy's
# speed (copy time / split time).
#
# Both read the source from the page cache and write to the same file
# system (the cache folder's). Before each run, outside its timing, the
# last run's outputs are removed and `sync`ed, and the disk is left SETTLE
# seconds (default 2): a run that starts while the kernel is still writing
# back or freeing the last 1.5 GB pays for it, and its figures swing. The
# first pair is untimed, and its outputs are compared with the source.
# The copies' times scatter more than any other figure here (the kernel's
# write-back of the last run's and other programs' data), so RUNS defaults
# to 9 pairs; the CPU time of each (user + system) is the steadier measure
# of the work each program does.
RUNS=${RUNS:-9}
. "$(dirname "$0")/common.sh" "$@"
bench_cli copy_ranges
copy=$build/bench/copy_ranges

source=$cache/tone48-1.5g.ac3
bench_repeat "$source" 1000 "$media/tone48.ac3"
bench_need_space $(stat -c %s "$source")
bench_warm "$source"
out=$work/out

# The split's three parts, and so the ranges the bare copy copies: the
# source starts with a frame, so the parts joined are the source.
mkdir -p "$out"
"$cli" split "$source" --parts 3 -d "$out" >/dev/null
parts=("$out"/*)
[ ${#parts[@]} -eq 3 ] || { echo "split-vs-copy.sh: the split made ${#parts[@]} parts" >&2; exit 1; }
sizes=($(stat -c %s "${parts[@]}"))
offsets=(0 "${sizes[0]}" $((sizes[0] + sizes[1])))

clear_outputs() {
    rm -rf "$out"
    mkdir "$out"
    sync
    sleep "${SETTLE:-2}"
}
compared=
compare_once() {
    [ -n "$compared" ] && return 0
    cat "$@" | cmp - "$source"
    compared=yes
}
run_split() {
    clear_outputs
    bench_time split "$cli" split "$source" --parts 3 -d "$out"
    [ "$(wc -l <"$work/split.out")" -eq 3 ] || { cat "$work/split.out"; exit 1; }
    compare_once "${parts[@]}"
}
run_copy() {
    clear_outputs
    bench_time copy "$copy" "$source" "${offsets[@]}" "${parts[@]}"
    [ "$(stat -c %s "${parts[@]}" | tr '\n' ' ')" = "${sizes[*]} " ] || { echo "copy_ranges wrote other sizes" >&2; exit 1; }
}

echo "split --parts 3 of $(stat -c %s "$source") bytes against copy_ranges of the same ranges" \
    "(${sizes[*]} bytes); build $build_type"
bench_pairs copy split
echo "  split peak memory: $(awk '{ print $6 }' "$work/pairs" | sort -n | tail -1) KiB"
bench_goal "split of 1.5 GB in 3: speed / bare copy's (copy/split)" "$(printf %.3f "$ratio")" ">=" 0.9
clear_outputs
