#!/usr/bin/env bash
# The real binary's start-up failures: one "Error: " line on standard error
# with the whole chain, exit code 1, nothing on standard output.
# Usage: errors.sh <velthorn binary> <source dir>
set -u
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0

expect() { # name, expected stderr line, then the game folder is $work/game
    local name="$1" want="$2"
    (cd "$work/game" && "$bin" >"$work/out" 2>"$work/err")
    local code=$?
    local got
    got="$(cat "$work/err")"
    if [ "$code" -ne 1 ] || [ "$got" != "$want" ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
        echo "FAIL $name: exit $code"
        echo "  want: $want"
        echo "  got:  $got"
        echo "  stdout: $(cat "$work/out")"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

config() { # width height
    cat >"$work/game/config.json" <<JSON
{"window_mode":"Windowed","width":$1,"height":$2,"vsync":false,"frame_rate":60,
 "parallel":false,"cpu_count_mode":"Logical","mute":true,"vol_ambient":50,
 "vol_music":50,"lang":"en"}
JSON
}

mkdir -p "$work/game"
expect "missing config" "Error: cannot init system: cannot load config: cannot read config file: No such file or directory"

config 1281 720
expect "odd width" "Error: cannot init system: cannot init video subsys: screen width 1281 is not even"

config 1280 721
expect "odd height" "Error: cannot init system: cannot init video subsys: screen height 721 is not even"

config 1281 721
expect "both odd" "Error: cannot init system: cannot init video subsys: screen width 1281 is not even"

config 64 48
expect "no fonts" "Error: cannot play: cannot load fonts: cannot read fonts file: No such file or directory"

[ "$failures" -eq 0 ]
