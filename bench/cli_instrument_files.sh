#!/usr/bin/env bash
# Whole-process timings of `stationlink-cli convert --no-limit` from a GSI-16 file (one block a
# point: point number, code, easting, northing, height) and from an SDR33 file of observations
# (reduced to their points) to CASS, for 15999, 100000 and 1000000 points, beside copying the
# input file (plain and with fsync: the converter's atomic writer syncs before it renames).
# Prints a Markdown table per input: best wall time of three runs and peak memory.
set -eu
. "$(dirname "$0")/whole_process.bash"
whole_process_setup cli_instrument_files.sh "${1:-build}"
sizes=${CLI_BENCH_SIZES:-15999 100000 1000000}

# Blocks like a site survey in millimetres: N/E in the millions, heights to the millimetre.
make_gsi() {
    awk -v n="$1" 'BEGIN {
        srand(1);
        for (i = 1; i <= n; i++)
            printf "*11%04d+%016d 71....+000000000000TREE 81...0+%016.0f 82...0+%016.0f 83...0+%016.0f \r\n",
                i % 10000, i, 512000000 + int(rand() * 1000000),
                4321000000 + int(rand() * 1000000), int(rand() * 100000);
    }'
}

echo "| points | input | output | stationlink-cli | peak RSS | copy | copy+fsync | ours / copy+fsync |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in $sizes; do
    make_gsi "$n" > "$work/in.gsi"
    out=$work/out.dat
    read -r ours ours_rss < <("$measure" -- "$tool" convert --no-limit --to cass "$work/in.gsi" "$out")
    read -r copy _ < <("$measure" -- cp "$work/in.gsi" "$work/copy")
    read -r synced _ < <("$measure" -- dd if="$work/in.gsi" of="$work/copy" bs=1M conv=fsync status=none)
    echo "| $n | $(mib "$(size_of "$work/in.gsi")") MiB | $(mib "$(size_of "$out")") MiB | $ours s | $(mib $((ours_rss * 1024))) MiB | $copy s | $synced s | $(ratio "$ours" "$synced")x |"
    rm -f "$out" "$work/copy"
done

# The same sizes as SDR33 observations from one oriented station (09F1: slope distance, zenith
# angle, horizontal angle in decimal degrees), each reduced to its point.
make_sdr() {
    awk -v n="$1" 'BEGIN {
        srand(1);
        printf "00NMSDR33 V04-04.02     01-Jan-24 00:00 111111\r\n";
        printf "01KI1%16s000000%16s00000011\r\n", "", "";
        printf "02TP%16s%-16s%-16s%-16s%-16s\r\n", "S1", "4321000.000", "512000.000", "45.000", "1.500";
        printf "07TP%16s%16s%-16s%-16s\r\n", "S1", "B1", "0.0", "0.0";
        printf "03NM%-16s\r\n", "1.800";
        for (i = 1; i <= n; i++)
            printf "09F1%16s%16d%-16.4f%-16.6f%-16.6fTREE\r\n",
                "S1", i, 5 + rand() * 500, 80 + rand() * 20, rand() * 360;
    }'
}

echo
echo "| observations | input | output | stationlink-cli | peak RSS | copy | copy+fsync | ours / copy+fsync |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in $sizes; do
    make_sdr "$n" > "$work/in.sdr"
    out=$work/out.dat
    read -r ours ours_rss < <("$measure" -- "$tool" convert --quiet --no-limit --to cass "$work/in.sdr" "$out")
    read -r copy _ < <("$measure" -- cp "$work/in.sdr" "$work/copy")
    read -r synced _ < <("$measure" -- dd if="$work/in.sdr" of="$work/copy" bs=1M conv=fsync status=none)
    echo "| $n | $(mib "$(size_of "$work/in.sdr")") MiB | $(mib "$(size_of "$out")") MiB | $ours s | $(mib $((ours_rss * 1024))) MiB | $copy s | $synced s | $(ratio "$ours" "$synced")x |"
    rm -f "$out" "$work/copy"
done
