#!/usr/bin/env bash
# The par in the real game, under Xvfb: `H` shows a hint in the title strip
# and changes nothing; `B` plays the best line from the start and gives the
# player's own game back, which the autosave and the progress then hold;
# `Enter` in a maze not done asks before the next maze.
# Usage: par.sh <velthorn binary> <source dir>
set -u
bin="$(realpath "$1")"
src="$(realpath "$2")"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"
command -v xwd >/dev/null || { echo "missing xwd (tools/install-deps.sh installs it)"; exit 1; }
make_game
corridor
# The corridor's par: two steps north free everything.
printf 'bound: 30\nfree: 1\nline: UU\n' >"$game/mazes/0000/par"
dump() { xwd -id "$window" -silent >"$1"; }
moves_of() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mazes"]["0000"]["moves"])' "$game/progress.json"; }

# 1. A hint: the title strip changes, the game does not.
start_game --fresh "$game" "$bin"
dump "$work/before.xwd"
keys H
dump "$work/hint.xwd"
read -r w h x0 y0 x1 y1 <<<"$(python3 "$src/tests/e2e/xwd_diff.py" "$work/before.xwd" "$work/hint.xwd")"
check "the hint shows" "$([ -n "${y1:-}" ] && echo shown)" "shown"
# The maze's pictures animate above; the title strip is the bottom twentieth.
check "the hint stands in the title strip" "$([ -n "${y1:-}" ] && [ "$y1" -ge $((h * 95 / 100)) ] && echo yes)" "yes"
keys Escape End Return
wait_exit 0 "after the hint"
check "the hint moved nothing" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][2][1])')" "1.0"

# 2. The best line, shown after a turn of the player's own: its note stands
# in the title strip while it plays; when it has played, the player faces
# west on the start again and plays on from there.
start_game "$game" "$bin"
keys Left
dump "$work/own.xwd"
keys B
sleep 0.7
dump "$work/demo.xwd"
read -r w h x0 y0 x1 y1 <<<"$(python3 "$src/tests/e2e/xwd_diff.py" "$work/own.xwd" "$work/demo.xwd")"
check "the line's note stands in the title strip" "$([ -n "${y1:-}" ] && [ "$y1" -ge $((h * 95 / 100)) ] && echo yes)" "yes"
# Two steps at half a second each, held a second and a half at the end.
sleep 3
keys Up
sleep 0.5
keys Escape End Return
wait_exit 0 "after the best line"
check "the player's own game came back and went on" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][1][2])')" "1.0"
check "nothing of the line is free" "$(field free_prob)" "0.0"
check "the progress counts the player's moves only" "$(moves_of)" "2"

# 3. Leaving a maze not done asks first: declined, play goes on in the maze;
# confirmed, the next maze starts.
maze 0001 "Other" "XXXX" "X.PX" "XXXX"
start_game "$game" "$bin"
keys Return Return Return
keys Escape End Return
wait_exit 0 "declined"
check "declined: still in the maze" "$(field i_mazeslot)" "0"
start_game "$game" "$bin"
keys Return Return Up Return
sleep 0.5
keys Escape End Return
wait_exit 0 "confirmed"
check "confirmed: the next maze" "$(field i_mazeslot)" "1"

[ "$failures" -eq 0 ]
