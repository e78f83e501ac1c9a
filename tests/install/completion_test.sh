#!/usr/bin/env bash
# The installed bash completion of stationlink-cli offers what the program itself reports: its
# commands, each command's options and the format names of --from and --to.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/stationlink-cli
# shellcheck disable=SC1091
source "$prefix/share/bash-completion/completions/stationlink-cli"

# Completes the words as typed (the last is the one being completed), one offer a line.
offers() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _stationlink_cli "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local what=$1 wanted=$2 got=$3
    [ "$got" = "$wanted" ] || fail "$what: wanted [$wanted], got [$got]"
}

expect "commands" "$(printf '%s\n' convert fit ports receive recover send simulate | sort)" \
    "$(offers "" | grep -v '^--')"
expect "a command's start" "simulate" "$(offers sim)"
expect "help's command" "receive" "$(offers help rece)"
expect "input formats" "$("$program" --list-formats input | sort)" "$(offers convert --from "")"
expect "output formats" "$("$program" --list-formats output | sort)" \
    "$(offers convert in.dat --to "")"
grep -qx dxf <<<"$(offers convert --to "")" || fail "dxf is not an output format"
grep -qx user <<<"$(offers convert --from "")" && fail "user offered as an input format"
expect "convert's options" "--no-limit" "$(offers convert --no)"
expect "simulate's options" "$(printf '%s\n' --accept --answer --answer-delay | sort)" \
    "$(offers simulate --a)"
expect "baud rates" "19200" "$(offers receive --baud 19)"
expect "files" "$prefix/bin/stationlink-cli" "$(offers convert "$prefix/bin/stationlink-")"
echo "completion offers the program's words"
