#!/usr/bin/env bash
# Whole-process peak memory of every reader of `stationlink-cli convert --no-limit` (to comma
# text), of `send` and of `simulate --serve`, for inputs of 15999 records (the point book) up to
# 4 million: a reader that kept what it read, or a command that gathered the whole job, would
# grow with the input. send and simulate are pointed at /dev/null, which is no serial port: they
# read the job (the first 15999 lines, the rest only counted) and then stop at the port. Prints
# a Markdown table: peak RSS per size and the largest over the smallest.
set -eu
. "$(dirname "$0")/whole_process.bash"
whole_process_setup cli_flat_memory.sh "${1:-build}"
sizes=${CLI_MEMORY_SIZES:-15999 1000000 4000000}

# One generator a format: N points of a site survey, each its own record (line or block).
make_input() {
    awk -v n="$2" -v format="$1" 'BEGIN {
        srand(1);
        if (format == "sdr") print "00NMSDR33 V04-04.02     00-000-00 00:00 211111";
        if (format == "rw5") print "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0";
        if (format == "nikon") { print "CO,Dist Units: Metres"; print "CO,Coord Order: NEZ"; }
        if (format == "csv-header") print "name,code,N,E,Z";
        if (format == "scs2002") print n;
        for (i = 1; i <= n; i++) {
            north = 3350000 + rand() * 1000; east = 512000 + rand() * 1000; z = rand() * 100;
            name = sprintf("P%d", i % 10000000);
            if (format == "jpt") printf "%-9s%-9s%-12.3f%-12.3f%-12.3f\r\n", name, "TREE", north, east, z;
            else if (format == "pts") printf "%s,%.3f,%.3f,%.3f,TREE\r\n", name, east, north, z;
            else if (format == "scs2002") printf "%s\r\nTREE\r\n%.3f\r\n%.3f\r\n%.3f\r\n", name, north, east, z;
            else if (format == "sv300") printf "%d,%s,TREE,%.3f,%.3f,%.3f\r\n", i, name, north, east, z;
            else if (format == "cass") printf "%s,TREE,%.3f,%.3f,%.3f\r\n", name, east, north, z;
            else if (format == "csv" || format == "csv-header") printf "%s,TREE,%.3f,%.3f,%.3f\r\n", name, north, east, z;
            else if (format == "gsi") printf "*11%04d+%016d 71....+000000000000TREE 81...0+%016.0f 82...0+%016.0f 83...0+%016.0f \r\n", i % 10000, i, east * 1000, north * 1000, z * 1000;
            else if (format == "sdr") printf "08TP%-16s%-16.3f%-16.3f%-16.3fTREE\r\n", name, north, east, z;
            else if (format == "rw5") printf "SP,PN%s,N %.4f,E %.4f,EL%.4f,--TREE\r\n", name, north, east, z;
            else if (format == "nikon") printf "UP,%s,,%.3f,%.3f,%.3f,TREE\r\n", name, north, east, z;
        }
        if (format == "scs2002") print "E";
    }'
}

peak_of() {
    local rss
    read -r _ rss < <("$measure" --runs 1 --any-status -- "$@" 2>/dev/null)
    mib $((rss * 1024))
}

header="| command |"
rule="|---|"
for n in $sizes; do
    header="$header $n |"
    rule="$rule---:|"
done
echo "$header largest / smallest |"
echo "$rule---:|"
for format in jpt pts scs2002 sv300 cass csv csv-header gsi sdr rw5 nikon send simulate; do
    row="| ${format} |"
    [ "$format" = send ] && row="| send |"
    [ "$format" = simulate ] && row="| simulate --serve |"
    [ "$format" = send ] || [ "$format" = simulate ] || row="| convert --from $format |"
    first="" last=""
    for n in $sizes; do
        input_format=$format
        [ "$format" = send ] || [ "$format" = simulate ] && input_format=jpt
        make_input "$input_format" "$n" > "$work/in"
        case $format in
        send) peak=$(peak_of "$tool" send --port /dev/null "$work/in") ;;
        simulate) peak=$(peak_of "$tool" simulate --port /dev/null --serve "$work/in") ;;
        *) peak=$(peak_of "$tool" convert --no-limit --from "$format" --to csv "$work/in" "$work/out.csv") ;;
        esac
        rm -f "$work/in" "$work/out.csv"
        row="$row $peak MiB |"
        [ -n "$first" ] || first=$peak
        last=$peak
    done
    echo "$row $(awk -v a="$last" -v b="$first" 'BEGIN { printf "%.2f", a / b }')x |"
done
