#!/usr/bin/env bash
# Whole-process timings of `stationlink-cli convert --no-limit` from a GeoPackage and from an R12
# drawing (POINTs named by their TEXT labels, both written by the tool itself) into a job file,
# beside ogr2ogr turning the same file into CSV. Prints a Markdown table: best wall time of three
# runs (one at a million points) and peak memory of each.
set -eu
. "$(dirname "$0")/whole_process.bash"
whole_process_setup gis_read.sh "${1:-build}"
sizes=${GIS_READ_SIZES:-100000 1000000}
have_ogr=1
command -v ogr2ogr >/dev/null 2>&1 || have_ogr=0

# Points of a site in CGCS2000 3° CM 120E: names P1..Pn, a few codes, N/E in metres, Z.
make_points() {
    awk -v n="$1" 'BEGIN {
        srand(1);
        printf "name,code,N,E,Z\r\n";
        split("TREE KZD ROAD WALL", codes, " ");
        for (i = 1; i <= n; i++)
            printf "P%d,%s,%.3f,%.3f,%.3f\r\n", i, codes[1 + i % 4], 3350000 + rand() * 1000,
                512000 + rand() * 1000, rand() * 100;
    }'
}

echo "| points | input | size | stationlink-cli | peak RSS | ogr2ogr -f CSV | peak RSS | ogr2ogr / ours |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|"
for n in $sizes; do
    make_points "$n" > "$work/points.csv"
    "$tool" convert --no-limit --from csv-header --crs EPSG:4549 "$work/points.csv" "$work/in.gpkg"
    "$tool" convert --no-limit --from csv-header --to dxf-r12 "$work/points.csv" "$work/in.dxf"
    runs=3
    [ "$n" -ge 1000000 ] && runs=1
    for input in gpkg dxf; do
        file=$work/in.$input
        read -r ours ours_kb < <("$measure" --runs "$runs" -- "$tool" convert --no-limit --crs EPSG:4549 "$file" "$work/out.jpt")
        ogr="-"; ogr_rss="-"; ogr_ratio="-"
        if [ "$have_ogr" = 1 ]; then
            read -r ogr ogr_kb < <("$measure" --runs "$runs" -- sh -c 'rm -f "$1"; exec ogr2ogr -f CSV -lco GEOMETRY=AS_XYZ "$1" "$2" 2>/dev/null' sh "$work/ogr.csv" "$file")
            ogr_rss="$(mib $((ogr_kb * 1024))) MiB"
            ogr_ratio="$(ratio "$ogr" "$ours")x"
            ogr="$ogr s"
        fi
        echo "| $n | $input | $(mib "$(size_of "$file")") MiB | $ours s | $(mib $((ours_kb * 1024))) MiB | $ogr | $ogr_rss | $ogr_ratio |"
        rm -f "$work/out.jpt" "$work/ogr.csv"
    done
    rm -f "$work"/in.* "$work/points.csv"
done
