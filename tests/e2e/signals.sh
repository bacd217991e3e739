#!/usr/bin/env bash
# Ctrl+C, kill, logout and every other signal that would end the game
# silently save the game and quit as the menu's quit does (exit code 0, nothing on standard error, the last
# step in the autosave), in play and in the menu. The window's close button
# still changes nothing. The real binary under Xvfb, keys from xdotool.
# Usage: signals.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"

. "$src/tests/e2e/game.bash"
make_game
corridor

# The mass facing north in row 2, column 2: 1.0 once the player stepped up.
stepped() {
    python3 "$src/tests/e2e/read_autosave.py" "$game/autosave.jzn" player_distrib |
        python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])'
}

# The game ended with the expected exit code and said nothing. Each start
# below is from no autosave, so that each check sees only its own step.
ended() { # name, expected exit code
    wait_exit "$2" "$1"
    check "$1: standard error" "$(cat "$work/stderr")" ""
    check "$1: standard output" "$(cat "$work/stdout")" ""
}

for signal in TERM INT HUP QUIT USR1 USR2 ALRM VTALRM XCPU XFSZ PROF; do
    start_game --fresh "$game" "$bin"
    keys Up
    sleep 0.5
    kill -"$signal" "$game_pid"
    ended "SIG$signal in play" 0
    check "SIG$signal in play: the step is saved" "$(stepped)" "1.0"
done

# In the menu as well.
start_game --fresh "$game" "$bin"
keys Up
sleep 0.5
keys Escape
kill -TERM "$game_pid"
ended "SIGTERM in the menu" 0
check "SIGTERM in the menu: the step is saved" "$(stepped)" "1.0"

# A close request from the window's close button: the game plays on, and
# the next step still counts.
start_game --fresh "$game" "$bin"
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
