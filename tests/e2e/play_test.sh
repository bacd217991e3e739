#!/usr/bin/env bash
# The designer's play test, with the real binary under Xvfb: `--maze PATH`
# plays a maze folder outside the game folder; a typo in its map is shown
# instead of ending the game and the maze loads by itself once the file is
# fixed; F5 reads an edited maze again keeping the position and the undo
# history (while the maze keeps its shape); and none of it
# touches the player's own autosave or progress.
# Usage: play_test.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"

draft="$work/drafts/level"
write_draft() { # objects map lines: a maze folder outside the game folder
    rm -rf "$draft" && mkdir -p "$draft"
    printf 'Draft' >"$draft/title"
    printf 'none.ogg' >"$draft/music"
    printf 'none.ogg' >"$draft/ambient"
    for line in "$@"; do
        echo "$line" >>"$draft/objects.map"
        echo "${line//?/0}" >>"$draft/sprites_floors.map"
        echo "${line//?/0}" >>"$draft/sprites_objects.map"
    done
}
test_field() { # a field of the play test's own autosave
    python3 "$src/tests/e2e/read_autosave.py" "$game/play-test/autosave.jzn" "$1" 2>/dev/null ||
        echo "(none)"
}
alive() { kill -0 "$game_pid" 2>/dev/null && echo yes || echo no; }

make_game
corridor
# A typo: 'x' is no object. The game plays on, showing the finding.
write_draft "XXXXX" "X.E.X" "X.x.X" "X.P.X" "XXXXX"
start_game "$game" "$bin" --maze "$draft"
sleep 1
check "a faulty maze does not end the game" "$(alive)" "yes"
check "the test has a folder of its own, with the player's settings" \
    "$(cmp -s "$game/config.json" "$game/play-test/config.json" && echo same)" "same"
# Fixed on disk: it loads by itself, and two steps free the whole mass.
write_draft "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
sleep 1.5
keys Up Up
keys Escape End Return
wait_exit 0 "fixed and played"
check "the test's autosave holds what was played" "$(test_field free_prob)" "1.0"
check "the test's maze stands in its own slot" "$(test_field i_mazeslot)" "-1"
check "the player's autosave is untouched" "$([ -e "$game/autosave.jzn" ] && echo written)" ""
check "the player's progress is untouched" "$([ -e "$game/progress.json" ] && echo written)" ""

# F5 after an edit of the same shape reads the maze again and keeps the
# position: a corridor, one step up, then a chasm put two cells ahead; two
# more steps lose the whole mass only if the edit was read and the mass
# stayed where it stood (from the start, or on the old maze, nothing falls).
write_draft "XXX" "XEX" "X.X" "X.X" "X.X" "XPX" "XXX"
rm -rf "$game/play-test"
start_game "$game" "$bin" --maze "$draft"
keys Up
write_draft "XXX" "XEX" "XCX" "X.X" "X.X" "XPX" "XXX"
keys F5 Up Up
keys Escape End Return
wait_exit 0 "edited and read again"
check "F5 read the edit and kept the position" "$(test_field dead_prob)" "1.0"

# The undo history outlives an F5 that keeps the maze's shape, and goes
# with one that changes it: one step up, F5, an undo brings the mass back
# onto the start; after an F5 onto a wider maze there is nothing to undo.
write_draft "XXX" "XEX" "X.X" "X.X" "XPX" "XXX"
rm -rf "$game/play-test"
start_game "$game" "$bin" --maze "$draft"
keys Up F5 BackSpace
keys Escape End Return
wait_exit 0 "undone after F5"
check "undo after an F5 of the same shape" \
    "$(test_field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[4][1][1])' 2>/dev/null)" "1.0"
start_game "$game" "$bin" --maze "$draft"
keys Up
write_draft "XXXX" "XEXX" "X..X" "X..X" "XP.X" "XXXX"
keys F5 BackSpace
keys Escape End Return
wait_exit 0 "F5 onto another shape"
check "no undo after an F5 of another shape: the player starts afresh" \
    "$(test_field player_distrib | python3 -c 'import json,sys; d = json.load(sys.stdin); print(len(d), len(d[0]), d[4][1][1])' 2>/dev/null)" "6 4 1.0"

# A maze broken while it is played: the faults are shown, and a quit then
# saves the position from before the break, not the faults' empty world.
write_draft "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
rm -rf "$game/play-test"
start_game "$game" "$bin" --maze "$draft"
keys Up
write_draft "XXXXX" "X.E.X" "X.x.X" "X.P.X" "XXXXX"
keys F5
sleep 0.5
keys Escape End Return
wait_exit 0 "quit while the faults are shown"
check "the position from before the break is saved" \
    "$(test_field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])' 2>/dev/null)" "1.0"

# The undos wait while the faults are shown: one step, a broken map, F5,
# the map mended, F5 again, an undo: the mass is back on the start.
write_draft "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
rm -rf "$game/play-test"
start_game "$game" "$bin" --maze "$draft"
keys Up
write_draft "XXXXX" "X.E.X" "X.x.X" "X.P.X" "XXXXX"
keys F5
sleep 0.5
write_draft "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
keys F5
sleep 0.5
keys BackSpace Escape End Return
wait_exit 0 "undone after the faults"
check "the undos outlive the faults" \
    "$(test_field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[3][2][1])' 2>/dev/null)" "1.0"

# A path that is no folder is a usage error.
start_code="$(cd "$game" && "$bin" --maze "$work/nowhere" >/dev/null 2>"$work/stderr"; echo $?)"
check "no such maze folder: usage error" "$start_code" "2"
check "and says so" "$(head -n 1 "$work/stderr")" \
    "velthorn: --maze $work/nowhere: there is no maze folder '$work/nowhere'"
[ "$failures" -eq 0 ]
