#!/usr/bin/env bash
# Undo, the move counter, the progress file and the chooser, with the real
# binary under Xvfb driven by xdotool: two steps onto the exit and an undo;
# the progress survives a restart and the counter goes on from it; the
# chooser's picture differs from one without progress only where the maze's
# best stands; a damaged progress file is kept aside and the game plays on.
# Usage: comfort.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
game="$work/game"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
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

# A small game folder: the shipped fonts, texts and sprites, two test mazes.
mkdir -p "$game/mazes"
cp -r "$src/game/_" "$game/_"
cat >"$game/config.json" <<JSON
{"window_mode":"Windowed","width":640,"height":360,"vsync":false,"frame_rate":60,
 "parallel":false,"cpu_count_mode":"Logical","mute":true,"vol_ambient":50,
 "vol_music":50,"lang":"en"}
JSON
maze() { # number, title, objects map lines...
    local dir="$game/mazes/$1"
    mkdir -p "$dir"
    printf '%s' "$2" >"$dir/title"
    printf 'none.ogg' >"$dir/music"
    printf 'none.ogg' >"$dir/ambient"
    shift 2
    : >"$dir/objects.map"; : >"$dir/sprites_floors.map"; : >"$dir/sprites_objects.map"
    for line in "$@"; do
        echo "$line" >>"$dir/objects.map"
        echo "${line//?/0}" >>"$dir/sprites_floors.map"
        echo "${line//?/0}" >>"$dir/sprites_objects.map"
    done
}
maze 0000 "Corridor" "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
maze 0001 "Other" "XXXX" "X.PX" "XXXX"

failures=0
check() { # name, actual, expected
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got $2, want $3"; failures=$((failures + 1)); fi
}
field() { python3 "$src/tests/e2e/read_autosave.py" "$game/autosave.jzn" "$1"; }
progress() { cat "$game/progress.json" 2>/dev/null || echo "(none)"; }

start_game() {
    (cd "$game" && exec "$bin") 2>"$work/stderr" &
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
keys() { # each key pressed in turn, with time for the frames between
    for key in "$@"; do
        xdotool key --window "$window" "$key" 2>/dev/null || xdotool key "$key"
        sleep 0.3
    done
}
wait_exit() { # expected exit code
    local code=124
    for _ in $(seq 100); do
        if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
        sleep 0.1
    done
    [ "$code" -eq 124 ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
    check "exit code" "$code" "$1"
}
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
start_game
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
start_game
chooser_dump "$work/with.xwd"
start_game
keys Left Escape End Return
wait_exit 0
check "the counter goes on after a restart" "$(progress)" \
    '{"mazes":{"0000":{"best_free":1.0,"best_moves":2,"moves":2}}}'

# 3. The same chooser without progress differs only on the right of the
# cursor line, where the best stood.
rm "$game/progress.json"
start_game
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
start_game
keys Up Escape End Return
wait_exit 0
check "damaged file kept aside" "$(cat "$game/progress.json.bad")" '{"mazes":{'
check "one line about it" "$(wc -l <"$work/stderr")" "1"
check "progress again after it" "$(progress)" \
    '{"mazes":{"0000":{"best_free":0.0,"best_moves":0,"moves":1}}}'

[ "$failures" -eq 0 ]
