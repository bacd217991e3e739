#!/usr/bin/env bash
# Undo, the move counter, the progress file and the chooser, with the real
# binary under Xvfb driven by xdotool: two steps onto the exit and an undo;
# the progress survives a restart and the counter goes on from it; the
# chooser's picture differs from one without progress only where the maze's
# best stands; a damaged progress file is kept aside and the game plays on;
# the undo history outlives a restart of the game and a settings change.
# Usage: comfort.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
command -v xwd >/dev/null || { echo "missing xwd (tools/install-deps.sh installs it)"; exit 1; }
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"

# A small game folder: the shipped fonts, texts and sprites, two test mazes.
. "$src/tests/e2e/game.bash"
make_game
corridor
maze 0001 "Other" "XXXX" "X.PX" "XXXX"

progress() { cat "$game/progress.json" 2>/dev/null || echo "(none)"; }

chooser_dump() { # file: the chooser on the maze being played, dumped, then quit
    keys Escape Down Down Return
    sleep 0.5
    xwd -id "$window" -silent >"$1"
    keys Escape End Return
    wait_exit 0
}

# 1. Two steps north reach the exit (all free, a best of 100 % in 2 moves);
# an undo takes the second back: the mass stands one row up again, nothing
# free, and the attempt counts 1 move.
start_game "$game" "$bin"
keys Up
sleep 0.3
keys Up
sleep 0.3
keys BackSpace Escape End Return
wait_exit 0
check "progress after the undo" "$(progress)" \
    '{"mazes":{"0000":{"best_free":1.0,"best_moves":2,"moves":1}}}'
check "undo restored the mass" \
    "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2])')" \
    "[0.0, 1.0, 0.0, 0.0]"
check "undo restored the free mass" "$(field free_prob)" "0.0"

# 2. After a restart the chooser shows the best; a turn counts on from 1.
start_game "$game" "$bin"
chooser_dump "$work/with.xwd"
start_game "$game" "$bin"
keys Left Escape End Return
wait_exit 0
check "the counter goes on after a restart" "$(progress)" \
    '{"mazes":{"0000":{"best_free":1.0,"best_moves":2,"moves":2}}}'

# 3. The same chooser without progress differs only on the right of the
# cursor line, where the best stood.
rm "$game/progress.json"
start_game "$game" "$bin"
chooser_dump "$work/without.xwd"
read -r w h x0 y0 x1 y1 <<<"$(python3 "$src/tests/e2e/xwd_diff.py" "$work/with.xwd" "$work/without.xwd")"
if [ -n "${y1:-}" ] && [ "$x0" -gt $((w / 2)) ] && [ "$y0" -gt $((h * 3 / 10)) ] && [ "$y1" -lt $((h * 7 / 10)) ]; then
    echo "ok   the chooser shows the best at the right of the maze's line ($x0,$y0 to $x1,$y1 of ${w}x${h})"
else
    echo "FAIL the chooser's pictures differ at: $w $h ${x0:-} ${y0:-} ${x1:-} ${y1:-}"
    failures=$((failures + 1))
fi

# 4. A damaged progress file: kept aside, one line on standard error, play goes on.
printf '{"mazes":{' >"$game/progress.json"
start_game "$game" "$bin"
keys Up Escape End Return
wait_exit 0
check "damaged file kept aside" "$(cat "$game/progress.json.bad")" '{"mazes":{'
check "one line about it" "$(wc -l <"$work/stderr")" "1"
# The best was in the damaged file; the counter comes with the saved
# position (two moves before this step), not with the file.
check "progress again after it" "$(progress)" \
    '{"mazes":{"0000":{"best_free":0.0,"best_moves":0,"moves":3}}}'

# 5. Undo outlives the game's end and a settings change that starts a new
# episode: one step north, quit; start again, turn the sound on on the
# settings page (the test's settings are muted; a new episode), back to
# play, undo: the mass stands on the start.
rm -f "$game/autosave.jzn" "$game/progress.json" "$game/undo.jzn" "$game/attempt.json"
start_game "$game" "$bin"
keys Up Escape End Return
wait_exit 0
check "the undo history is kept beside the autosave" "$([ -s "$game/undo.jzn" ] && echo yes)" "yes"
start_game "$game" "$bin"
keys Escape Down Down Down Down Down Down Return Down Down Down Down Down Return
sleep 0.5
keys Escape Escape BackSpace Escape End Return
wait_exit 0
check "the settings change was taken" "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mute"])' "$game/config.json")" "False"
check "undo after a restart and a settings change" \
    "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][2])')" \
    "[0.0, 1.0, 0.0, 0.0]"
# A history of another position (the autosave changed without it) is not
# used: a turn west is saved with its undo; then the turn is undone and a
# step north saved; with the first history put back, an undo must not turn
# the mass back onto the start facing north: it stays one row up.
rm -f "$game/autosave.jzn" "$game/undo.jzn" "$game/attempt.json"
start_game "$game" "$bin"
keys Left Escape End Return
wait_exit 0
cp "$game/undo.jzn" "$work/undo.old"
start_game "$game" "$bin"
keys BackSpace Up Escape End Return
wait_exit 0
cp "$work/undo.old" "$game/undo.jzn"
start_game "$game" "$bin"
keys BackSpace Escape End Return
wait_exit 0
check "a history of another position is not used" \
    "$(field player_distrib | python3 -c 'import json,sys; d = json.load(sys.stdin); print(d[2][2], d[3][2])')" \
    "[0.0, 1.0, 0.0, 0.0] [0.0, 0.0, 0.0, 0.0]"
# A damaged one is kept aside with one line, and the game plays on.
printf 'not deflate' >"$game/undo.jzn"
start_game "$game" "$bin"
keys Escape End Return
wait_exit 0
check "a damaged history kept aside" "$(cat "$game/undo.jzn.bad")" "not deflate"
check "one line about the history" "$(grep -c 'undo history' "$work/stderr")" "1"

[ "$failures" -eq 0 ]
