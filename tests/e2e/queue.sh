#!/usr/bin/env bash
# Keys typed faster than the game moves, with the real binary under Xvfb:
# eight steps typed 80 ms apart all play when the player keeps the keys
# typed during a move ("queue_moves" in options.json), and some are lost
# without it, as the game always did.
# Usage: queue.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"

moves() { # the move counter of maze 0000 in the progress file
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mazes"]["0000"]["moves"])' \
        "$game/progress.json" 2>/dev/null || echo "(none)"
}

typed() { # options.json's text: `counted`, the moves after eight steps typed 80 ms apart
    make_game
    maze 0000 "Open" "XXXXXXX" "X.....X" "X.....X" "X..P..X" "X.....X" "X.....X" "XXXXXXX"
    [ -n "$1" ] && printf '%s' "$1" >"$game/options.json"
    start_game "$game" "$bin"
    xdotool key --window "$window" --delay 80 Down Up Down Up Down Up Down Up
    # Eight steps of 160 ms and more each play out (the progress file,
    # written after the moves, shows them), then the game is left; without
    # the option the lost steps never come, and the wait ends at its bound.
    for _ in $(seq 50); do
        [ "$(moves)" == "8" ] && break
        sleep 0.2
    done
    keys Escape End Return
    wait_exit 0
    counted="$(moves)"
}

typed '{"queue_moves": true}'
check "kept: every step typed plays" "$counted" "8"
typed ''
if [ "$counted" != "(none)" ] && [ "$counted" -lt 8 ]; then
    echo "ok   not kept: $counted of 8 steps played, as before"
else
    echo "FAIL not kept: $counted of 8 steps played"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
