#!/usr/bin/env bash
# The save replaces the file the player has: through a symbolic link to its
# target, keeping a private mode; and the temporary file a killed save left
# behind is removed at the next start. The real binary on SDL's dummy video
# driver, ended by SIGTERM (which saves and quits).
# Usage: save_safety.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

mkdir -p "$game/mazes" "$work/elsewhere"
cp -r "$src/game/_" "$game/_"
cp -r "$src/game/mazes/0000" "$game/mazes/0000"
cat >"$game/config.json" <<JSON
{"window_mode":"Windowed","width":640,"height":360,"vsync":false,"frame_rate":60,
 "parallel":false,"cpu_count_mode":"Logical","mute":true,"vol_ambient":50,
 "vol_music":50,"lang":"en"}
JSON

failures=0
check() { # name, actual, expected
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got $2, want $3"; failures=$((failures + 1)); fi
}
field() { python3 "$src/tests/e2e/read_autosave.py" "$1" "$2"; }

# Starts the game, waits until it handles SIGTERM itself, sends it and
# waits for the end: the game saves and quits with exit code 0.
play_and_stop() { # name
    (cd "$game" && exec "$bin") >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    for _ in $(seq 100); do
        caught="$(awk '/^SigCgt:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)"
        # SIGTERM is signal 15: bit 14 of the caught mask.
        [ -n "$caught" ] && (( (16#$caught >> 14) & 1 )) && break
        sleep 0.1
    done
    sleep 0.5
    kill -TERM "$game_pid"
    local code=124
    for _ in $(seq 100); do
        if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
        sleep 0.1
    done
    game_pid=""
    check "$1: exit code" "$code" "0"
    check "$1: standard error" "$(cat "$work/stderr")" ""
}

# 1. A temporary file of a save that was killed: gone after the next start.
# A process id no process has, from the top of the range (the ids just above
# ours go to the processes started next, the game among them).
dead=$(( $(cat /proc/sys/kernel/pid_max) - 1 ))
while kill -0 "$dead" 2>/dev/null || [ -d "/proc/$dead" ]; do dead=$((dead - 1)); done
head -c 100000 /dev/urandom >"$game/autosave.jzn.$dead.tmp"
play_and_stop "stale temporary"
check "the stale temporary file is removed" "$(ls "$game" | grep -c '\.tmp$')" "0"
check "the save is written" "$(field "$game/autosave.jzn" i_mazeslot)" "0"

# 2. The save lives elsewhere, private, behind a link: the link stays, the
# file it names is replaced and stays private.
mv "$game/autosave.jzn" "$work/elsewhere/real.jzn"
chmod 600 "$work/elsewhere/real.jzn"
ln -s "$work/elsewhere/real.jzn" "$game/autosave.jzn"
before="$(stat -c %i "$work/elsewhere/real.jzn")"
play_and_stop "linked save"
check "the link is still a link" "$([ -L "$game/autosave.jzn" ] && echo yes)" "yes"
check "the linked file keeps its mode" "$(stat -c %a "$work/elsewhere/real.jzn")" "600"
# Saves write a new file and rename it over the old one: a new inode.
check "the linked file is replaced" "$([ "$(stat -c %i "$work/elsewhere/real.jzn")" != "$before" ] && echo yes)" "yes"
check "the linked file is a save" "$(field "$work/elsewhere/real.jzn" i_mazeslot)" "0"
check "no temporary file left" "$(ls -a "$work/elsewhere" "$game" | grep -c '\.tmp$')" "0"

# 3. A private save in place keeps its mode too.
rm "$game/autosave.jzn"
mv "$work/elsewhere/real.jzn" "$game/autosave.jzn"
chmod 600 "$game/autosave.jzn"
play_and_stop "private save"
check "the private save keeps its mode" "$(stat -c %a "$game/autosave.jzn")" "600"

[ "$failures" -eq 0 ]
