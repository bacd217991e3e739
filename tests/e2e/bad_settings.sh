#!/usr/bin/env bash
# Settings and surroundings that once aborted the game or left it running
# unseen: window sizes no frame can have, a frame rate whose meter cannot be
# held, no display at all, and messages that quote control characters. Each
# ends in one whole, printable "Error: " line and exit code 1, never a signal.
# Usage: bad_settings.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
mkdir -p "$work/game"

run_game() { # runs the game in $work/game; sets code and got
    (cd "$work/game" && "$bin" >"$work/out" 2>"$work/err")
    code=$?
    got="$(cat "$work/err")"
}
verdict() { # name, ok (0/1), want
    if [ "$2" -eq 0 ] && [ "$code" -eq 1 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: exit $code"
        echo "  want: $3"
        echo "  got:  $got"
        failures=$((failures + 1))
    fi
}
expect() { # name, the whole expected line
    run_game
    [ "$got" == "$2" ]
    verdict "$1" $? "$2"
}
config() { # width height frame_rate [lang]
    cat >"$work/game/config.json" <<JSON
{"window_mode":"Windowed","width":$1,"height":$2,"vsync":false,"frame_rate":$3,
 "parallel":false,"cpu_count_mode":"Logical","mute":true,"vol_ambient":50,
 "vol_music":50,"lang":"${4:-en}"}
JSON
}

video="Error: cannot init system: cannot init video subsys"
# width, height, the expected end of the line
while read -r width height want; do
    config "$width" "$height" 60
    expect "window $width x $height" "$video: $want"
done <<'TABLE'
-1280 720 screen width -1280 is not between 2 and 16384
1280 -480 screen height -480 is not between 2 and 16384
2000000000 2000000000 screen width 2000000000 is not between 2 and 16384
0 720 screen width 0 is not between 2 and 16384
1280 0 screen height 0 is not between 2 and 16384
16386 720 screen width 16386 is not between 2 and 16384
-1281 720 screen width -1281 is not even
TABLE

config 640 360 2000000000
expect "frame rate beyond its bound" \
    "Error: cannot init system: cannot load config: cannot parse config json: invalid value: \`frame_rate\` 2000000000, expected 1 to 1000 at line 1 column 79"

# Volumes are percent: outside 0 to 100 the mixer would play at full volume.
config 640 360 60
sed 's/"vol_music":50/"vol_music":-10/' "$work/game/config.json" >"$work/game/volume.json" &&
    mv "$work/game/volume.json" "$work/game/config.json"
expect "a negative volume" \
    "Error: cannot init system: cannot load config: cannot parse config json: invalid value: \`vol_music\` -10, expected 0 to 100 at line 3 column 14"

# No display and no driver asked for: SDL would fall back to a driver that
# draws nowhere; the game says so instead of running unseen. (A runtime
# folder of its own keeps the Wayland library from complaining on stderr.)
config 640 360 60
mkdir -m 700 "$work/run"
# SDL tries the X and Wayland libraries on the way, which keep allocations
# that a sanitizer build cannot attribute (as in play.sh).
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/run" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" "$bin" >"$work/out" 2>"$work/err")
code=$?
got="$(cat "$work/err")"
[[ "$got" == "$video: cannot init sdl video: "* ]]
verdict "no display" $? "$video: cannot init sdl video: ..."

# A control character and a NUL byte in the language name reach the error
# line as escapes, and the line is not cut at the NUL.
mkdir -p "$work/game/mazes/0000"
cp -r "$src/game/_" "$work/game/_"
cp "$src/game/mazes/0000/"* "$work/game/mazes/0000/"
config 640 360 60 'x\r\u0000y'
run_game
# The error names the languages there are.
[[ "$got" == "Error: "*"lingua/x\\r\\x00y/"*": No such file or directory (there is no language 'x\\r\\x00y'; the languages present are: de, en, es, fr, it, pl, pt_BR, ru)" ]]
verdict "escaped error line" $? "Error: ...lingua/x\\r\\x00y/...: No such file or directory (there is no language 'x\\r\\x00y'; the languages present are: de, en, es, fr, it, pl, pt_BR, ru)"

[ "$failures" -eq 0 ]
