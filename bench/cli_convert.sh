#!/usr/bin/env bash
# Whole-process timings of `stationlink-cli convert --no-limit` (csv -> dxf, csv -> pts,
# pts -> csv, jpt -> dxf, jpt -> dxf-r12) for 15999, 100000 and 1000000 points, side by side with ogr2ogr converting the
# same points from CSV to DXF and with copying a file of the output's size (the floor), plain
# and with fsync (the converter's atomic writer syncs before it renames). Prints a Markdown
# table: best wall time of three runs (one for ogr2ogr on a million points), the least CPU
# time a point of those runs (every thread's user and system time, start-up included) and peak
# memory.
# With CLI_BENCH_BASELINE naming another build's stationlink-cli, a second table follows for
# the largest size: that program and this one run alternately, CLI_BENCH_PAIRS times each (5
# by default), each run timed alone, with the synced copy timed in the same round; the range
# of each column (wall time and CPU a point) and the machine's load average.
set -eu
. "$(dirname "$0")/whole_process.bash"
whole_process_setup cli_convert.sh "${1:-build}"
sizes=${CLI_BENCH_SIZES:-15999 100000 1000000}
have_ogr=1
command -v ogr2ogr >/dev/null 2>&1 || have_ogr=0

# Points like a site survey: names P1..Pn, a code, N/E in the millions, Z to three decimals.
make_points() {
    awk -v n="$1" 'BEGIN {
        srand(1);
        for (i = 1; i <= n; i++)
            printf "P%d,TREE,%.3f,%.3f,%.3f\r\n", i, 4321000 + rand() * 1000,
                512000 + rand() * 1000, rand() * 100;
    }'
}

# per_point SECONDS N: nanoseconds a point.
per_point() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.0f", s * 1e9 / n }'; }

echo "| points | conversion | output | stationlink-cli | CPU a point | peak RSS | copy | copy+fsync | ours / copy | ours / copy+fsync | ogr2ogr | ogr2ogr / ours |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in $sizes; do
    make_points "$n" > "$work/in.csv"
    "$tool" convert --no-limit "$work/in.csv" "$work/in.pts"
    "$tool" convert --no-limit "$work/in.csv" "$work/in.jpt"
    for pair in csv:dxf csv:pts pts:csv jpt:dxf jpt:dxf-r12; do
        from=${pair%%:*}
        to=${pair##*:}
        out=$work/out.${to%-r12}
        read -r ours ours_rss ours_cpu < <("$measure" --cpu -- "$tool" convert --no-limit --to "$to" "$work/in.$from" "$out")
        bytes=$(size_of "$out")
        read -r copy _ < <("$measure" -- cp "$out" "$work/copy")
        read -r synced _ < <("$measure" -- dd if="$out" of="$work/copy" bs=1M conv=fsync status=none)
        ogr="-"
        ogr_ratio="-"
        if [ "$pair" = csv:dxf ] && [ "$have_ogr" = 1 ]; then
            { printf 'name,code,N,E,Z\r\n'; cat "$work/in.csv"; } > "$work/ogr.csv"
            runs=3
            [ "$n" -ge 1000000 ] && runs=1
            read -r ogr _ < <("$measure" --runs "$runs" -- sh -c 'rm -f "$1"; exec ogr2ogr -f DXF "$1" "$2" -oo X_POSSIBLE_NAMES=E -oo Y_POSSIBLE_NAMES=N -oo Z_POSSIBLE_NAMES=Z 2>/dev/null' sh "$work/ogr.dxf" "$work/ogr.csv")
            ogr="$ogr s"
            ogr_ratio="$(ratio "${ogr% s}" "$ours")x"
        fi
        echo "| $n | $from -> $to | $(mib "$bytes") MiB | $ours s | $(per_point "$ours_cpu" "$n") ns | $(mib $((ours_rss * 1024))) MiB | $copy s | $synced s | $(ratio "$ours" "$copy")x | $(ratio "$ours" "$synced")x | $ogr | $ogr_ratio |"
        rm -f "$out" "$work/copy"
    done
done

# range_of FILE: "best-worst" of the seconds in FILE, one a line; ns_range_of of nanoseconds.
range_of() { sort -n "$1" | awk 'NR == 1 { b = $1 } { w = $1 } END { printf "%.3f-%.3f", b, w }'; }
ns_range_of() { sort -n "$1" | awk 'NR == 1 { b = $1 } { w = $1 } END { printf "%d-%d", b, w }'; }

baseline=${CLI_BENCH_BASELINE:-}
if [ -n "$baseline" ]; then
    pairs=${CLI_BENCH_PAIRS:-5}
    n=${sizes##* }
    make_points "$n" > "$work/in.csv"
    "$tool" convert --no-limit "$work/in.csv" "$work/in.pts"
    "$tool" convert --no-limit "$work/in.csv" "$work/in.jpt"
    echo
    echo "$n points, $baseline (before) and this build (after) alternately, $pairs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
    echo
    echo "| conversion | before | after | copy+fsync | after / copy+fsync (best) | CPU a point before | CPU a point after | peak RSS after |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    for pair in csv:dxf csv:pts pts:csv jpt:dxf jpt:dxf-r12; do
        from=${pair%%:*}
        to=${pair##*:}
        out=$work/out.${to%-r12}
        : > "$work/before"; : > "$work/after"; : > "$work/synced"
        : > "$work/cpu_before"; : > "$work/cpu_after"
        rss=0
        for _ in $(seq "$pairs"); do
            rm -f "$out"
            read -r t _ c < <("$measure" --runs 1 --cpu -- "$baseline" convert --no-limit --to "$to" "$work/in.$from" "$out")
            echo "$t" >> "$work/before"
            per_point "$c" "$n" >> "$work/cpu_before"; echo >> "$work/cpu_before"
            rm -f "$out"
            read -r t r c < <("$measure" --runs 1 --cpu -- "$tool" convert --no-limit --to "$to" "$work/in.$from" "$out")
            echo "$t" >> "$work/after"
            per_point "$c" "$n" >> "$work/cpu_after"; echo >> "$work/cpu_after"
            [ "$r" -gt "$rss" ] && rss=$r
            rm -f "$work/copy"
            read -r t _ < <("$measure" --runs 1 -- dd if="$out" of="$work/copy" bs=1M conv=fsync status=none)
            echo "$t" >> "$work/synced"
        done
        best_after=$(sort -n "$work/after" | head -1)
        best_synced=$(sort -n "$work/synced" | head -1)
        echo "| $from -> $to | $(range_of "$work/before") | $(range_of "$work/after") | $(range_of "$work/synced") | $(ratio "$best_after" "$best_synced")x | $(ns_range_of "$work/cpu_before") ns | $(ns_range_of "$work/cpu_after") ns | $(mib $((rss * 1024))) MiB |"
        rm -f "$out" "$work/copy"
    done
    echo
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
fi
