#!/usr/bin/env bash
# Ctrl+C, kill and logout: SIGINT, SIGTERM and SIGHUP save the game and quit
# as the menu's quit does (exit code 0, nothing on standard error, the last
# step in the autosave), in play and in the menu. The window's close button
# still changes nothing. The real binary under Xvfb, keys from xdotool.
# Usage: signals.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
game="$work/game"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
. "$src/tests/e2e/display.bash"
own_display
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
unset SDL_VIDEODRIVER
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

. "$src/tests/e2e/game.bash"
make_game
maze 0000 "Corridor" "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"

failures=0
check() { # name, actual, expected
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got $2, want $3"; failures=$((failures + 1)); fi
}
# The mass facing north in row 2, column 2: 1.0 once the player stepped up.
stepped() {
    python3 "$src/tests/e2e/read_autosave.py" "$game/autosave.jzn" player_distrib |
        python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])'
}

start_game() {
    rm -f "$game/autosave.jzn"
    (cd "$game" && exec "$bin") >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    window=""
    for _ in $(seq 100); do
        window="$(xdotool search --onlyvisible --name '^vElThOrN$' 2>/dev/null | head -n 1)"
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL no window; stderr: $(cat "$work/stderr")"; exit 1; }
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
}
keys() {
    for key in "$@"; do
        xdotool key --window "$window" "$key" 2>/dev/null || xdotool key "$key"
        sleep 0.3
    done
}
# Waits up to 5 s for the game to end; a game that does not end is killed.
ended() { # name, expected exit code
    local code=124
    for _ in $(seq 50); do
        if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
        sleep 0.1
    done
    [ "$code" -eq 124 ] && kill -KILL "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
    check "$1: exit code" "$code" "$2"
    check "$1: standard error" "$(cat "$work/stderr")" ""
    check "$1: standard output" "$(cat "$work/stdout")" ""
}

for signal in TERM INT HUP; do
    start_game
    keys Up
    sleep 0.5
    kill -"$signal" "$game_pid"
    ended "SIG$signal in play" 0
    check "SIG$signal in play: the step is saved" "$(stepped)" "1.0"
done

# In the menu as well.
start_game
keys Up
sleep 0.5
keys Escape
kill -TERM "$game_pid"
ended "SIGTERM in the menu" 0
check "SIGTERM in the menu: the step is saved" "$(stepped)" "1.0"

# A close request from the window's close button: the game plays on, and
# the next step still counts.
start_game
python3 "$src/tests/e2e/close_request.py" "$window" || failures=$((failures + 1))
sleep 1
if kill -0 "$game_pid" 2>/dev/null; then echo "ok   close request ignored"; else
    echo "FAIL the close request ended the game"; failures=$((failures + 1)); fi
keys Up
sleep 0.5
kill -TERM "$game_pid"
ended "SIGTERM after a close request" 0
check "the step after the close request is saved" "$(stepped)" "1.0"

[ "$failures" -eq 0 ]
