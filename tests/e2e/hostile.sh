#!/usr/bin/env bash
# Damaged and hostile files against the real binary: each fixture ends in its
# expected error line (exit 1), or plays on until it is stopped, within a
# ceiling on its address space (ulimit -v), and never hangs. Large inputs are
# generated here, not kept in the repository.
# Usage: hostile.sh <velthorn binary> <source dir> [--measure]
# With --measure, each fixture's peak resident memory and, for a game that
# ended by itself, its time from start to end are printed as well
# (bench/hostile_memory.sh).
set -u
bin="$(realpath "$1")"
src="$(realpath "$2")"
measure="${3:-}"
for tool in python3 Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
[ -z "$measure" ] || { [ -x /usr/bin/time ] && command -v pgrep >/dev/null; } ||
    { echo "missing /usr/bin/time or pgrep (packages time, procps)"; exit 1; }
work="$(mktemp -d)"
game="$work/game"
# A sanitizer build reserves terabytes of address space for its shadow
# memory, so it cannot run under `ulimit -v`, and its allocator aborts where
# the game's would fail: there the ceilings and the out-of-memory rows are left
# to the release build, and every other row still runs.
sanitized=0
ldd "$bin" 2>/dev/null | grep -q 'libasan' && sanitized=1
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0

# A fresh game folder: the shipped fonts, texts and sprites, one small maze.
. "$src/tests/e2e/game.bash"
fresh() {
    make_game
    corridor
}
deflate() { # JSON on standard input -> raw DEFLATE file $1
    python3 -c 'import sys, zlib
c = zlib.compressobj(9, zlib.DEFLATED, -15)
sys.stdout.buffer.write(c.compress(sys.stdin.buffer.read()) + c.flush())' >"$1"
}

# True once process $1 catches SIGTERM: the game has set up its system and
# will end a signalled run as the menu's quit does.
catches_term() { # pid
    local mask
    mask="$(awk '/^SigCgt/ {print $2}' "/proc/$1/status" 2>/dev/null)"
    [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}

# Runs the game in $game under `ulimit -v` (KiB); stops it after `seconds`.
# With `ask` as the third argument it is asked to end (SIGTERM) as soon as it
# catches that signal, and given `seconds` to do so.
# Sets code (124 when it was stopped), err (standard error) and, with
# --measure, peak (KiB): from /usr/bin/time for a game that ended, from the
# kernel's high-water mark for one that was still playing.
run() { # ceiling_kib seconds [ask]
    local ceiling="$1" seconds="$2" ask="${3:-}"
    local timer=()
    [ -n "$measure" ] && timer=(/usr/bin/time -f '%e %M' -o "$work/peak")
    (cd "$game" && { [ "$sanitized" -eq 1 ] || ulimit -v "$ceiling"; } && exec "${timer[@]}" "$bin") \
        >"$work/out" 2>"$work/err" &
    local pid=$!
    local asked=""
    for _ in $(seq $((seconds * 20))); do
        kill -0 "$pid" 2>/dev/null || break
        if [ -n "$ask" ] && [ -z "$asked" ]; then
            local game="$pid"
            [ -n "$measure" ] && game="$(pgrep -P "$pid")"
            [ -n "$game" ] && catches_term "$game" && kill -TERM "$game" && asked=1
        fi
        sleep 0.05
    done
    peak=""
    took=""
    if kill -0 "$pid" 2>/dev/null; then
        # The game itself, under /usr/bin/time when measuring. It is killed
        # outright: the video library turns TERM into an event it may ignore.
        local playing="$pid"
        [ -n "$measure" ] && playing="$(pgrep -P "$pid")"
        [ -n "$measure" ] && peak="$(awk '/^VmHWM/ {print $2}' "/proc/$playing/status")"
        kill -9 "$playing"
        wait "$pid" 2>/dev/null
        code=124
    else
        wait "$pid"
        code=$?
        [ -n "$measure" ] && read -r took peak < <(tail -n 1 "$work/peak")
    fi
    err="$(cat "$work/err")"
}
report() { # name, ok (0 or 1), detail
    local size=""
    [ -n "$peak" ] && size=" (peak $((peak / 1024)) MiB${took:+, $took s})"
    if [ "$2" -eq 0 ]; then
        echo "ok   $1$size"
    else
        echo "FAIL $1$size: exit $code"
        echo "  $3"
        echo "  got:  $err"
        failures=$((failures + 1))
    fi
}
# One error line, exactly `line`, exit 1, nothing on standard output.
expect_line() { # name, ceiling_kib, seconds, line
    run "$2" "$3"
    local bad=0
    [ "$code" -eq 1 ] && [ "$err" == "$4" ] && [ ! -s "$work/out" ] || bad=1
    report "$1" "$bad" "want: $4"
}
# The one error line, exit 1, in which running out of memory ends.
expect_error() { # name, ceiling_kib, seconds
    if [ "$sanitized" -eq 1 ]; then
        echo "skip $1: the ceiling needs the release build"
        return
    fi
    run "$2" "$3"
    local bad=0
    [ "$code" -eq 1 ] && [ "$err" == "Error: unexpected failure: out of memory" ] || bad=1
    report "$1" "$bad" "want: Error: unexpected failure: out of memory"
}
# Plays: asked to end (SIGTERM, as a logout does) as soon as it listens, it
# finishes the episode, saves and ends with exit 0 within `seconds`, with
# nothing said.
expect_play() { # name, ceiling_kib, seconds
    # The autosave must be written by this run: newer than a stamp made now.
    touch "$work/stamp"
    run "$2" "$3" ask
    local bad=0
    [ "$code" -eq 0 ] && [ -z "$err" ] && [ "$game/autosave.jzn" -nt "$work/stamp" ] || bad=1
    report "$1" "$bad" "want: exit 0 after SIGTERM within $3 s, an autosave, nothing on standard error"
}

# Still playing when stopped after `seconds`, with nothing said.
expect_alive() { # name, ceiling_kib, seconds
    run "$2" "$3"
    local bad=0
    [ "$code" -eq 124 ] && [ -z "$err" ] || bad=1
    report "$1" "$bad" "want: still playing after $3 s, nothing on standard error"
}

gib=$((1024 * 1024))
play="Error: cannot play"
ether="$play: cannot init ether from state: cannot load maze 0"

# The bomb: 1.5 MB that inflate to 1.5 GiB. It stops at the 1 GiB bound; with
# less room than that, running out of memory ends in the error line too.
bomb() {
    fresh
    python3 -c 'import sys, zlib
c = zlib.compressobj(9, zlib.DEFLATED, -15)
out = sys.stdout.buffer
out.write(c.compress(b"{\"i_mazeslot\":0"))
block = b" " * (64 << 20)
for _ in range(24):
    out.write(c.compress(block))
out.write(c.compress(b"}") + c.flush())' >"$game/autosave.jzn"
}
# A damaged autosave is kept aside: with no save before it, the next start
# begins afresh.
afresh="it is kept as 'autosave.jzn.bad', and the next start begins at the first maze, with the progress kept"
bomb
expect_line "decompression bomb" $((2 * gib)) 60 \
    "$play: cannot load state from autosave: cannot inflate 'autosave.jzn': error -5: inflated text exceeds 1073741824 bytes; $afresh"
bomb
expect_error "decompression bomb, out of memory" $((gib / 2)) 60

# 100 MB of line breaks as the objects map: refused at row 4097.
fresh
head -c 100000000 /dev/zero | tr '\0' '\n' >"$game/mazes/0000/objects.map"
expect_line "100 MB map of line breaks" $gib 60 "$ether: objects map has more than 4096 rows"

# A maze one row taller than the bound.
fresh
python3 -c 'import sys; sys.stdout.write("P\n" * 4097)' >"$game/mazes/0000/objects.map"
expect_line "4097 rows" $gib 30 "$ether: objects map has more than 4096 rows"

# The largest maze plays; with too little room it ends in the error line.
fresh
python3 - "$game/mazes/0000" <<'PY'
import os, sys
d = sys.argv[1]
side = 4096
row = ("P" + "." * (side - 2) + "E\n").encode()
for name, line in (("objects.map", row), ("sprites_floors.map", b"0" * side + b"\n"),
                   ("sprites_objects.map", b"0" * side + b"\n")):
    with open(os.path.join(d, name), "wb") as f:
        f.write(line * side)
PY
if [ "$sanitized" -eq 1 ]; then
    # Under the sanitizers the save at the end of so large a game takes
    # minutes: there it is enough that the game still plays after 30 s.
    expect_alive "4096 x 4096 maze" $((3 * gib)) 30
else
    expect_play "4096 x 4096 maze" $((3 * gib)) 30
fi
expect_error "4096 x 4096 maze, out of memory" $((gib / 2)) 60

# Titles: 60 KB long (within the bound), only invisible characters, a single NUL.
fresh
head -c 60000 /dev/zero | tr '\0' 'W' >"$game/mazes/0000/title"
expect_play "60 KB title" $gib 8
printf '\xe2\x80\x8b\xe2\x80\x8b' >"$game/mazes/0000/title"
expect_play "invisible title" $gib 8
printf '\0' >"$game/mazes/0000/title"
expect_play "NUL title" $gib 8

# Every small file 4 GiB long (sparse): refused at once by its size, as a
# damaged file of its kind is, within a small ceiling and a few seconds.
huge() { rm -f "$1" && truncate -s 4G "$1"; }
bound="is larger than"
fresh && huge "$game/config.json"
expect_line "4 GiB settings" $gib 10 \
    "Error: cannot init system: cannot load config: cannot read config file: 'config.json' $bound 1 MiB, the most read of such a file"
fresh && huge "$game/_/fonts/fonts.json"
expect_line "4 GiB font description" $gib 10 \
    "$play: cannot load fonts: cannot read fonts file: '_/fonts/fonts.json' $bound 1 MiB, the most read of such a file"
fresh && huge "$game/_/lingua/en/states.json"
expect_line "4 GiB language table" $gib 10 \
    "$play: cannot play maze: cannot start HUD master: cannot read '_/lingua/en/states.json': '_/lingua/en/states.json' $bound 4 MiB, the most read of such a file"
fresh && huge "$game/mazes/0000/title"
expect_line "4 GiB title" $gib 10 \
    "$ether: cannot read title from 'mazes/0000/title': 'mazes/0000/title' $bound 64 KiB, the most read of such a file"
fresh && huge "$game/mazes/0000/music"
expect_line "4 GiB music name" $gib 10 \
    "$ether: cannot read music filename from 'mazes/0000/music': 'mazes/0000/music' $bound 64 KiB, the most read of such a file"
fresh && huge "$game/autosave.jzn"
expect_line "4 GiB autosave" $gib 10 \
    "$play: cannot load state from autosave: cannot read from 'autosave.jzn': 'autosave.jzn' $bound 1025 MiB, the most read of such a file; $afresh"
# A par or a move counter too large is of no use, and play goes on without it.
fresh && huge "$game/mazes/0000/par"
expect_play "4 GiB par" $gib 10
fresh && huge "$game/attempt.json"
expect_play "4 GiB move counter" $gib 10

# FIFOs in place of files: refused at once, never waited on.
fresh
rm "$game/mazes/0000/objects.map" && mkfifo "$game/mazes/0000/objects.map"
expect_line "FIFO objects map" $gib 10 \
    "$ether: cannot open objects map 'mazes/0000/objects.map': not a regular file"
fresh
rm "$game/mazes/0000/title" && mkfifo "$game/mazes/0000/title"
expect_line "FIFO title" $gib 10 \
    "$ether: cannot read title from 'mazes/0000/title': not a regular file"
fresh
mkfifo "$game/autosave.jzn"
expect_line "FIFO autosave" $gib 10 \
    "$play: cannot load state from autosave: cannot read from 'autosave.jzn': not a regular file"
fresh
rm "$game/config.json" && mkfifo "$game/config.json"
expect_line "FIFO settings" $gib 10 \
    "Error: cannot init system: cannot load config: cannot read config file: not a regular file"
fresh
rm "$game/_/fonts/fonts.json" && mkfifo "$game/_/fonts/fonts.json"
expect_line "FIFO font description" $gib 10 \
    "$play: cannot load fonts: cannot read fonts file: not a regular file"

# A damaged autosave's two starts: the first ends in the error line, keeps
# the damaged file aside and puts the save before it in its place; the
# second plays on from that save.
fresh
deflate "$game/autosave.jzn" <<'JSON'
{"i_mazeslot":0,"player_distrib":[],"free_prob":0.0,"dead_prob":0.0,"maze_start_instant":0,
 "need_reset_player":true,"show_player_distrib":false,"lb_opacity":true,"lb_opacity_scale":16,
 "player_sprite":0,"playtime":123456789000}
JSON
expect_play "a save before the damage" $gib 10
: >"$game/autosave.jzn"
expect_line "damaged autosave" $gib 10 \
    "$play: cannot load state from autosave: cannot inflate 'autosave.jzn': error -4; it is kept as 'autosave.jzn.bad', and the next start resumes from the save before it"
resumed="$(field playtime 2>&1)"
bad=0
peak=""
[ -f "$game/autosave.jzn.bad" ] && [ ! -s "$game/autosave.jzn.bad" ] && [ "$resumed" == "123456789000" ] || bad=1
report "damaged autosave kept aside" "$bad" "want: the empty file kept, the save before it in its place; got playtime $resumed"
expect_play "damaged autosave, the next start" $gib 10

# Control characters in an error line are shown escaped.
fresh
printf 'P\0E\n' >"$game/mazes/0000/objects.map"
printf '000\n' >"$game/mazes/0000/sprites_floors.map"
printf '000\n' >"$game/mazes/0000/sprites_objects.map"
expect_line "NUL in a map" $gib 10 "$ether: Row 0, column 1: unknown object type '\\x00'"
fresh
sed -i 's/"lang":"en"/"lang":"e\\rn"/' "$game/config.json"
expect_line "CR in the language" $gib 10 \
    "$play: cannot play maze: cannot start HUD master: cannot read '_/lingua/e\\rn/states.json': No such file or directory (there is no language 'e\\rn'; the languages present are: de, en, es, fr, it, pl, pt_BR, ru)"

# The overflowing save: masses near the largest double beside an exit. A
# step north sets them free; the save written at the end must read back.
fresh
maze 0000 "Edge" "E" "P"
deflate "$game/autosave.jzn" <<'JSON'
{"i_mazeslot":0,"player_distrib":[[[0.0,0.0,0.0,0.0]],[[0.0,1.7e308,0.0,0.0]]],
 "free_prob":1.7e308,"dead_prob":0.0,"maze_start_instant":0,"need_reset_player":false,
 "show_player_distrib":false,"lb_opacity":true,"lb_opacity_scale":16,"player_sprite":0,
 "playtime":0}
JSON
# Keys need a window: this one runs on a display of its own.
. "$src/tests/e2e/display.bash"
own_display
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
# The software renderer starts a thread per processor, each with its own
# reserve of address space: on a machine of many processors that alone
# passes the ceiling, which is the game's, so it keeps to two.
(cd "$game" && { [ "$sanitized" -eq 1 ] || ulimit -v $((2 * gib)); } && DISPLAY="$display" SDL_VIDEODRIVER=x11 LP_NUM_THREADS=2 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" exec "$bin") 2>"$work/err" &
game_pid=$!
window=""
for _ in $(seq 100); do
    window="$(DISPLAY="$display" xdotool search --onlyvisible --name '^vElThOrN$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.1
done
for key in Up Escape End Return; do
    [ -n "$window" ] || break
    sleep 0.6
    DISPLAY="$display" xdotool key --window "$window" "$key" 2>/dev/null
done
code=124
for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
    sleep 0.1
done
[ "$code" -eq 124 ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
game_pid=""
err="$(cat "$work/err")"
peak=""
free="$(python3 "$src/tests/e2e/read_autosave.py" "$game/autosave.jzn" free_prob 2>&1)"
bad=0
[ "$code" -eq 0 ] && [ -z "$err" ] && [ "$free" == "1.7976931348623157e+308" ] || bad=1
report "overflowing save" "$bad" "want: exit 0, free_prob at the largest double; got free_prob $free"
# ... and the next start reads it.
expect_play "overflowing save reads back" $gib 4

[ "$failures" -eq 0 ]
