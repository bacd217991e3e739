#!/usr/bin/env bash
# The real binary under Xvfb, driven with xdotool: a step, the menu, quitting,
# restarting through the dialog, choosing another maze, and play time standing
# still while the menu is open. Checked through the autosave it leaves.
# Usage: play.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"

# A small game folder: the shipped fonts, texts and sprites, two test mazes.
. "$src/tests/e2e/game.bash"
make_game
corridor
maze 0001 "Other" "XXXX" "X.PX" "XXXX"


# 1. A step north, then Escape, select quit (End) and confirm: the autosave
# shows the mass one row up (row 2, column 2, facing north).
start_game "$game" "$bin"
keys Up
sleep 0.5
keys Escape End Return
wait_exit 0
check "step saved" "$(field player_distrib)" \
    "[[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]],[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]],[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,1.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]],[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]],[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]]]"

# 2. Restart through the dialog (menu item restart, Enter, Up for yes,
# Enter): the player is back on the start cell; then quit.
start_game "$game" "$bin"
keys Escape Down Return Up Return
sleep 0.5
keys Escape End Return
wait_exit 0
check "restart resets the player" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][2][1])')" "1.0"

# 3. The chooser: menu item mazes, one maze down, Enter, yes, Enter; then
# quit in the new maze: the autosave names maze 1.
start_game "$game" "$bin"
keys Escape Down Down Return Down Return Up Return
sleep 0.5
keys Escape End Return
wait_exit 0
check "chosen maze saved" "$(field i_mazeslot)" "1"

# 4. Play time stands still while the menu is open: about half a second of
# play, then four seconds in the menu.
before="$(field playtime)"
start_game "$game" "$bin"
keys Escape
sleep 4
keys End Return
wait_exit 0
after="$(field playtime)"
spent=$(( (after - before) / 1000 ))
if [ "$spent" -lt 3000 ]; then echo "ok   play time paused in the menu (${spent} ms)"; else
    echo "FAIL play time advanced in the menu: ${spent} ms"; failures=$((failures + 1)); fi

# 5. --maze N starts on maze N as if chosen in the chooser: the save names
# maze 1 since 3, and the game opens maze 0 with the player on its start.
start_game "$game" "$bin" --maze 0
keys Escape End Return
wait_exit 0
check "--maze names the maze" "$(field i_mazeslot)" "0"
check "--maze puts the player on the start" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][2][1])')" "1.0"

# 6. A maze number without a folder, no number, or a second --maze is a
# usage fault: exit code 2, one line and the pointer to --help on standard
# error, no window and no save touched.
before="$(field playtime)"
for args in "--maze 7" "--maze" "--maze x" "--maze 0 1" "--mazes 0" "--maze 0 --maze 1"; do
    (cd "$game" && exec "$bin" $args) >"$work/stdout" 2>"$work/stderr"
    check "'$args' is a usage fault" "$?" "2"
    check "'$args' points to --help" "$(sed -n 2p "$work/stderr")" "try 'velthorn --help'"
    check "'$args' says two lines" "$(wc -l <"$work/stderr")" "2"
    check "'$args' prints nothing else" "$(cat "$work/stdout")" ""
done
(cd "$game" && exec "$bin" --maze 7) 2>"$work/stderr"
check "no folder for maze 7" "$(head -n 1 "$work/stderr")" "velthorn: --maze 7: there is no maze folder 'mazes/0007'"
(cd "$game" && exec "$bin" --maze 0 --maze 1) 2>"$work/stderr"
check "a second --maze" "$(head -n 1 "$work/stderr")" "velthorn: --maze is given twice: start on one maze"
check "the save is untouched" "$(field playtime)" "$before"

[ "$failures" -eq 0 ]
