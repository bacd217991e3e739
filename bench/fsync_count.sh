#!/usr/bin/env bash
# Counts the calls to fsync and fdatasync the game makes across 20 moves in a
# window of its own: on its main thread (the frames) and on its other threads
# (the background writer), then those of the quit (the final save). Run by
# hand: needs strace, Xvfb and xdotool.
# Usage: bench/fsync_count.sh <velthorn binary> <source dir>
set -u
bin="$(realpath "$1")"
src="$(realpath "$2")"
command -v strace >/dev/null || { echo "missing strace (Debian package strace)"; exit 1; }
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"
make_game
corridor

trace="$work/trace"
start_game --fresh "$game" strace -f -tt -e trace=fsync,fdatasync -o "$trace" "$bin"
main="$(pgrep -P "$game_pid")"
# 20 moves: turns, which end at once, and steps against the walls.
keys Left Right Left Right Left Right Left Right Left Right \
    Up Down Left Right Up Down Left Right Left Right
moved="$(date +%H:%M:%S.%N)"
keys Escape End Return
wait_exit 0

count() { # before|after, main|other
    awk -v mark="$moved" -v main="$main" -v when="$1" -v who="$2" '
        $3 ~ /^(fsync|fdatasync)\(/ {
            early = ($2 < mark)
            if ((when == "before") != early) next
            if ((who == "main") != ($1 == main)) next
            n++
        }
        END { print n + 0 }' "$trace"
}
printf 'during 20 moves: main thread %s, other threads %s\n' "$(count before main)" "$(count before other)"
printf 'the quit:        main thread %s, other threads %s\n' "$(count after main)" "$(count after other)"
