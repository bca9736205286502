#!/bin/bash
# bench/memory-8h.sh [BUILD]
#
# Peak memory of quorvane-cli on eight-hour sources, measured by
# /usr/bin/time (the peak resident set, as `time -v` reports it). Goal:
# under 32 MiB for each of info, check, split --parts 3 and split --every
# 10:00 (48 parts). Two sources, of white noise, so that no two frames are
# alike:
#
#   48 kHz AC3:   800 copies of bench-noise48.ac3 from the test media: 900,000
#                 frames of 768 bytes, 691,200,000 bytes, 8 h.
#   44.1 kHz AC3: 735 copies of bench-noise44.ac3: 826,875 frames of 836 and 834
#                 bytes, as the rate has them, 691,199,880 bytes, 8 h; the
#                 index of its units keeps a bit for each.
. "$(dirname "$0")/common.sh" "$@"
bench_cli

s48=$cache/noise48-8h.ac3
s44=$cache/noise44-8h.ac3
bench_repeat "$s48" 800 "$media/bench-noise48.ac3"
bench_repeat "$s44" 735 "$media/bench-noise44.ac3"
bench_need_space $(stat -c %s "$s48")
bench_warm "$s48" "$s44"

printf '  %-14s %-22s %8s %12s\n' source command seconds peak_KiB
worst=0
for source in "$s48" "$s44"; do
    "$cli" info "$source" | grep -q '^  duration     08:00:00.000$' || { "$cli" info "$source"; exit 1; }
    for command in info check "split --parts 3" "split --every 10:00"; do
        rm -rf "$work/parts"
        mkdir "$work/parts"
        case $command in
        split*) bench_time run "$cli" $command "$source" -d "$work/parts" ;;
        *) bench_time run "$cli" $command "$source" ;;
        esac
        printf '  %-14s %-22s %8s %12s\n' "$(basename "$source")" "$command" "$t_s" "$t_kib"
        [ "$t_kib" -gt "$worst" ] && worst=$t_kib
    done
done
rm -rf "$work/parts"
bench_goal "peak memory of info, check, split on 8 h sources (MiB)" \
    "$(awk -v k="$worst" 'BEGIN { printf "%.1f", k / 1024 }')" "<" 32
