#!/usr/bin/env bash
# The maze editor with the real binary under Xvfb, as a designer uses it:
# `--edit` on a maze folder that does not exist yet, a few keys and a title
# typed, Ctrl+S; the checker passes the written folder and the game plays
# it; F5 play-tests it, F5 there comes back to the editor, P writes the par;
# and a folder name the maze chooser cannot read is refused.
# Usage: edit.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"
maze_tool="$(dirname "$bin")/velthorn-maze"

make_game
sed -i 's/"width":640,"height":360/"width":1280,"height":720/' "$game/config.json"
dir="$game/mazes/0001"
start_game "$game" "$bin" --edit "$dir"
check "nothing is written before Ctrl+S" "$([ -e "$dir" ] && echo written)" ""
# A chasm two cells right of the start, a new title typed over the old one.
keys Right Right 3 space F2
xdotool type --window "$window" --delay 80 "Edited" 2>/dev/null || xdotool type --delay 80 "Edited"
keys Return ctrl+s
sleep 0.5
check "Ctrl+S wrote the title" "$(cat "$dir/title" 2>/dev/null)" "Edited"
check "and the chasm, with the walls kept" "$(sed -n 6p "$dir/objects.map" 2>/dev/null)" "X...P.C.X"
check "the checker passes the folder" \
    "$(cd "$game" && "$maze_tool" check mazes/0001 >"$work/check" 2>&1; echo $?)" "0"
[ -s "$work/check" ] && echo "  check: $(cat "$work/check")"
# F5 plays it in the play test: four steps up free the whole mass; F5 there
# comes back, and P writes the par once the search beside the grid is done.
keys F5
sleep 0.5
keys Up Up Up Up
sleep 0.5
keys F5
sleep 1
keys p
sleep 0.5
check "P wrote the par the search found" "$(sed -n 2p "$dir/par" 2>/dev/null)" "free: 1"
check "naming the map it was solved on" "$(sed -n 4p "$dir/par" 2>/dev/null | cut -c1-6)" "maze: "
keys Escape
wait_exit 0 "the editor ends on Escape once all is written"
check "the play test played the edit" \
    "$(python3 "$src/tests/e2e/read_autosave.py" "$game/play-test/autosave.jzn" free_prob 2>/dev/null)" "1.0"
check "the player's autosave is untouched" "$([ -e "$game/autosave.jzn" ] && echo written)" ""

# The game plays the written maze as one of its own.
start_game "$game" "$bin" --maze 1
keys Up Up Up Up
keys Escape End Return
wait_exit 0 "the game played the edited maze"
check "and freed the whole mass" "$(field free_prob)" "1.0"

# Work not written is not left by one Escape.
start_game "$game" "$bin" --edit "$dir"
keys space Escape
sleep 0.5
check "one Escape with work not written keeps the editor" \
    "$(kill -0 "$game_pid" 2>/dev/null && echo open)" "open"
keys Escape
wait_exit 0 "the second Escape leaves"
check "without writing" "$(sed -n 6p "$dir/objects.map")" "X...P.C.X"

# A name the maze chooser cannot read is never made in a game's mazes.
code="$(cd "$game" && "$bin" --edit mazes/prism >/dev/null 2>"$work/stderr"; echo $?)"
check "a stray name: usage error" "$code" "2"
check "in the chooser's words" "$(head -n 1 "$work/stderr")" \
    "velthorn: --edit mazes/prism: 'prism' does not consist of 4 chars: the maze chooser would fail on it"
check "and nothing made" "$([ -e "$game/mazes/prism" ] && echo made)" ""
[ "$failures" -eq 0 ]
