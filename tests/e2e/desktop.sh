#!/usr/bin/env bash
# The player's game against an unlucky desktop, on the real binary: two copies
# on one folder, closed standard streams, a reader that went away, a full
# disk (first start and during play), a read-only folder, a folder with a
# stray config.json, a huge progress file, leftovers of a killed run, the move
# counter after a crash, a hidden window and a display server that dies.
# The disk rows mount small file systems in a mount namespace of their own
# (root, as CI runs; elsewhere they are skipped).
# Usage: desktop.sh <velthorn binary> <source dir>
set -u
bin="$(realpath "$1")"
src="$(realpath "$2")"
build="$(dirname "$bin")"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"
make_game
corridor
maze 0001 "Other" "XXXX" "X.PX" "XXXX"

# The installed game (content from the prefix, the player's files in
# $XDG_DATA_HOME/velthorn), for the rows about the player's folder.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
installed="$prefix/bin/velthorn"
export HOME="$work/home"
mkdir -p "$HOME" "$work/elsewhere"
player_env() { # a fresh player's folder for the installed game
    export XDG_DATA_HOME="$work/xdg-$1"
    rm -rf "$XDG_DATA_HOME"
    player="$XDG_DATA_HOME/velthorn"
}
quit() { keys Escape End Return; }
can_mount=0
unshare -m true 2>/dev/null && [ "$(id -u)" -eq 0 ] && can_mount=1
# small_fs PLAYER SIZE FILL ro|rw COMMAND...: runs COMMAND in a mount
# namespace of its own where PLAYER is a tmpfs of SIZE, holding a copy of
# $SEED (if set) and a file of FILL KiB (0: none), read-only with `ro`.
cat >"$work/small_fs" <<'SH'
#!/usr/bin/env bash
player="$1" size="$2" fill="$3" mode="$4"
shift 4
exec unshare -m --propagation private bash -c '
    player="$1" size="$2" fill="$3" mode="$4"
    shift 4
    mkdir -p "$player" && mount -t tmpfs -o "size=$size" tmpfs "$player" || exit 99
    [ -n "${SEED:-}" ] && cp -a "$SEED/." "$player/"
    [ "$fill" -gt 0 ] && dd if=/dev/zero of="$player/filler" bs=1k count="$fill" 2>/dev/null
    [ "$mode" == ro ] && mount -o remount,ro "$player"
    exec "$@"' _ "$player" "$size" "$fill" "$mode" "$@"
SH
chmod +x "$work/small_fs"

# 1. Two copies on one folder: the second ends at once with one error line
# and touches nothing; the first plays on.
start_game --fresh "$game" "$bin"
first_window="$window" first_pid="$game_pid"
(cd "$game" && exec "$bin") >"$work/second.out" 2>"$work/second.err"
check "a second copy is refused" "$?" "1"
check "the second copy says why" "$(cat "$work/second.err")" \
    "Error: cannot use the player's folder \".\": another copy of velthorn is already running there"
window="$first_window" game_pid="$first_pid"
keys Up
sleep 0.5
quit
wait_exit 0 "the first copy"
check "the first copy's step is saved" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])')" "1.0"

# 2. Closed standard streams, with a warning to write (a damaged progress
# file): the game plays and quits as usual.
echo '{"mazes":' >"$game/progress.json"
start_game "$game" bash -c 'exec "$0" <&- >&- 2>&-' "$bin"
keys Up
quit
wait_exit 0 "closed streams"
check "closed streams: the damaged progress was kept aside" "$([ -f "$game/progress.json.bad" ] && echo yes)" "yes"

# 3. A reader that went away before the first warning: no SIGPIPE.
echo '{"mazes":' >"$game/progress.json"
start_game "$game" python3 -c 'import os, sys
r, w = os.pipe()
os.close(r)
os.dup2(w, 1)
os.dup2(w, 2)
os.execv(sys.argv[1], sys.argv[1:])' "$bin"
keys Up
quit
wait_exit 0 "a closed pipe"
check "a second damaged progress file does not replace the first" \
    "$([ -f "$game/progress.json.bad" ] && [ -f "$game/progress.json.bad.2" ] && echo both)" "both"

# 4. Leftovers of a killed run are removed at the start; the move counter is
# the one saved with the position the game goes on from.
start_game --fresh "$game" "$bin" --maze 1
quit
wait_exit 0 "a saved start"
for file in progress.json autosave.jzn attempt.json config.json options.json; do
    touch "$game/$file.999999999.tmp"
done
start_game "$game" "$bin"
keys Left Right Left Right Left
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
# Turns free nothing: the progress is not written for them (only a new best
# and an episode's end write it).
check "moves that change no best write no progress" \
    "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mazes"].get("0001", {}).get("moves", "none"))' "$game/progress.json")" "none"
start_game "$game" "$bin"
check "stale temporary files are removed" "$(cd "$game" && ls -- *.999999999.tmp 2>/dev/null)" ""
quit
wait_exit 0 "after the crash"
check "the counter goes with the saved position" \
    "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mazes"]["0001"]["moves"])' "$game/progress.json")" "0"

# 5. A huge progress file is set aside unread, at once.
head -c $((64 << 20)) /dev/zero | tr '\0' ' ' >"$game/progress.json"
start=$(date +%s)
start_game "$game" "$bin"
quit
wait_exit 0 "a huge progress file"
check "the huge progress file is set aside" "$(grep -c 'larger than 4194304 bytes, not read' "$work/stderr")" "1"
check "within seconds" "$(( $(date +%s) - start < 10 ))" "1"

# 6. A hidden window waits; shown again, it plays on.
start_game "$game" "$bin" --maze 0
xdotool windowunmap --sync "$window"
sleep 1
check "a hidden window: the game is still there" "$(kill -0 "$game_pid" 2>/dev/null && echo yes)" "yes"
xdotool windowmap --sync "$window"
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
keys Up
sleep 0.5
quit
wait_exit 0 "shown again"
check "shown again, the game plays on" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])')" "1.0"

# 7. A folder with another program's config.json is not a game folder: the
# installed game plays its own content and keeps the player's files in the
# player's folder.
player_env stray
mkdir -p "$work/project"
echo '{"name": "app"}' >"$work/project/config.json"
start_game "$work/project" "$installed"
quit
wait_exit 0 "a stray config.json"
check "a stray config.json: the save is in the player's folder" "$([ -f "$player/autosave.jzn" ] && echo yes)" "yes"
check "a stray config.json: nothing written beside it" "$(ls -A "$work/project")" "config.json"

if [ "$can_mount" -eq 1 ]; then
    # 8. The first start on a full disk: an error line, and no settings file
    # left behind that a later start would refuse.
    player_env full-first
    (cd "$work/elsewhere" && "$work/small_fs" "$player" 64k 64 rw \
        bash -c '"$0"; code=$?; ls -A "$1" >"$2"; exit $code' "$installed" "$player" "$work/listing") \
        >"$work/out" 2>"$work/err"
    check "first start on a full disk fails" "$?" "1"
    check "first start on a full disk: one error line" "$(grep -c '^Error: cannot find the game.s folders: cannot prepare the player.s folder: cannot copy the settings to .*No space left on device' "$work/err")" "1"
    check "first start on a full disk: no settings file" "$(grep -c '^config.json$' "$work/listing")" "0"

    # 9. A full disk during play: a move's progress write fails with one
    # warning and play goes on; the save at the quit fails with its error and
    # the old autosave stays.
    player_env full-play
    mkdir -p "$work/seed"
    cp "$src/game/config.json" "$work/seed/"
    sed -i 's/"mute": *false/"mute":true/' "$work/seed/config.json"
    python3 - "$work/seed/autosave.jzn" <<'PY'
import json, sys, zlib
state = {"i_mazeslot": 0, "player_distrib": [], "free_prob": 0.0, "dead_prob": 0.0,
         "maze_start_instant": 0, "need_reset_player": True, "show_player_distrib": False,
         "lb_opacity": False, "lb_opacity_scale": 0, "player_sprite": 0, "playtime": 0}
c = zlib.compressobj(9, zlib.DEFLATED, -15)
open(sys.argv[1], "wb").write(c.compress(json.dumps(state).encode()) + c.flush())
PY
    before="$(md5sum <"$work/seed/autosave.jzn")"
    export SEED="$work/seed"
    start_game "$work/elsewhere" "$work/small_fs" "$player" 1m 2048 rw \
        bash -c '"$0"; code=$?; md5sum <"$1/autosave.jzn" >"$2"; exit $code' "$installed" "$player" "$work/after"
    unset SEED
    keys Up
    sleep 0.5
    check "a full disk during play: still playing" "$(kill -0 "$game_pid" 2>/dev/null && echo yes)" "yes"
    quit
    wait_exit 1 "a full disk at the quit"
    check "a full disk: the progress warning" "$(grep -c '^Warning: cannot save progress to .*No space left on device' "$work/stderr")" "1"
    check "a full disk: the final save's error" "$(grep -c '^Error: cannot play: cannot save state to autosave: .*No space left on device' "$work/stderr")" "1"
    check "a full disk: the old autosave is intact" "$(cat "$work/after")" "$before"

    # 10. A read-only player's folder is found at the start.
    player_env read-only
    mkdir -p "$player"
    (cd "$work/elsewhere" && SEED="$work/seed" "$work/small_fs" "$player" 1m 0 ro "$installed") \
        >"$work/out" 2>"$work/err"
    check "a read-only folder is refused at the start" "$?" "1"
    check "a read-only folder: one error line" \
        "$(grep -c "^Error: cannot use the player's folder \"$player\": cannot open \"$player/velthorn.lock\": Read-only file system$" "$work/err")" "1"
else
    echo "skip the full and read-only disks: mounting needs root"
fi

# 11. The display server dies mid-play: the game saves, says so in one line
# and ends with exit code 1.
start_game --fresh "$game" "$bin"
keys Up
sleep 0.5
kill -9 "$xvfb_pid"
xvfb_pid=""
code=124
for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
    sleep 0.1
done
[ "$code" -eq 124 ] && kill -9 "$game_pid" 2>/dev/null
game_pid=""
check "a lost display ends with exit code 1" "$code" "1"
check "a lost display: one line" "$(cat "$work/stderr")" \
    "Error: cannot play: lost the connection to the display; the game was saved"
check "a lost display: the step is saved" "$(field player_distrib | python3 -c 'import json,sys; print(json.load(sys.stdin)[2][2][1])')" "1.0"

[ "$failures" -eq 0 ]
