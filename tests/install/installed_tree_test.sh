#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working tree: both programs answer --version
# (the window without a display), the desktop entry, AppStream metadata and job file type pass
# their validators and are found by the desktop's own lookup, every icon has its size, and the
# manual pages render with every command of the program.
set -eu
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
app_id=org.stationlink.StationLink
share=$prefix/share

[ "$("$prefix/bin/stationlink-cli" --version)" = "stationlink-cli $version" ] ||
    fail "stationlink-cli --version"
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    timeout 10 "$prefix/bin/stationlink" --version) || fail "stationlink --version exits non-zero"
[ "$window_version" = "stationlink $version" ] || fail "stationlink --version: $window_version"

desktop=$share/applications/$app_id.desktop
# Not even a hint (one main category only).
[ -z "$(desktop-file-validate "$desktop")" ] || fail "desktop-file-validate complains"
grep -qx 'Name=StationLink' "$desktop" || fail "no English name"
grep -qx 'Name\[zh_CN\]=全站仪通讯' "$desktop" || fail "no Chinese name"
grep -qx 'Categories=Science;Geoscience;' "$desktop" || fail "categories"
grep -qx 'MimeType=application/x-stationlink-job;' "$desktop" || fail "job file type"
grep -qx 'Icon=org.stationlink.StationLink' "$desktop" || fail "icon name"

appstreamcli validate --no-net --pedantic --explain "$share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"
# What a software centre shows: the feature list and a default screenshot.
grep -q '<li>' "$share/metainfo/$app_id.metainfo.xml" || fail "no feature list"
grep -q '<screenshot type="default">' "$share/metainfo/$app_id.metainfo.xml" || fail "no screenshot"
grep -q "<release version=\"$version\"" "$share/metainfo/$app_id.metainfo.xml" ||
    fail "metainfo release is not $version"

# The job type as a file manager sees it: by extension, in either case.
update-mime-database "$share/mime"
work=$prefix/work
mkdir "$work"
printf 'P1      ,TREE    ,350.123    ,120.456    ,45.600\r\n' >"$work/upper.JPT"
cp "$work/upper.JPT" "$work/lower.jpt"
for job in upper.JPT lower.jpt; do
    type=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=$share:/usr/share \
        gio info -a standard::content-type "$work/$job" | sed -n 's/.*content-type: //p')
    [ "$type" = application/x-stationlink-job ] || fail "$job is $type"
done

for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon"
done

# The command line's Chinese messages, where gettext looks for them.
[ -f "$share/locale/zh_CN/LC_MESSAGES/stationlink-cli.mo" ] || fail "the Chinese message catalog"
LANG=zh_CN.UTF-8 "$prefix/bin/stationlink-cli" convert "$prefix/missing.JPT" "$prefix/o.dxf" 2>&1 |
    grep -qF '无法读取文件' || fail "the installed command line does not speak Chinese"

man -l "$share/man/man1/stationlink.1.gz" 2>/dev/null | grep -q 'stationlink \[JOB\]' ||
    fail "stationlink(1)"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/stationlink-cli.1.gz" 2>/dev/null)
# The pages are written in UTF-8: the format captions' Chinese and the degree sign survive.
zcat "$share/man/man1/stationlink-cli.1.gz" | grep -q '拓普康 GTS700' || fail "stationlink-cli(1) lost its Chinese"
zcat "$share/man/man1/stationlink-cli.1.gz" | grep -q '3° zone' || fail "stationlink-cli(1) lost the degree sign"
for name in stationlink stationlink-cli; do
    zcat "$share/man/man1/$name.1.gz" | grep -q '^\.SH EXAMPLES' || fail "$name(1) has no EXAMPLES"
done
wide=$(python3 -c 'import sys; [print(l) for l in sys.stdin.read().splitlines() if len(l) > 80]' <<<"$page")
[ -z "$wide" ] || fail "stationlink-cli(1) is wider than 80 columns: $wide"
for command in $(LC_ALL=C.UTF-8 "$prefix/bin/stationlink-cli" --help |
    sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -q "Usage: stationlink-cli $command" <<<"$page" || fail "stationlink-cli(1) lacks $command"
done
echo "installed tree works"
