#!/usr/bin/env bash
# CPU the game uses in play, shown and then hidden (its window unmapped, as a
# minimised window is), each over a few seconds, in a window of its own on a
# private display. Run by hand: needs Xvfb and xdotool.
# Usage: bench/hidden_cpu.sh <velthorn binary> <source dir> [seconds]
set -u
bin="$(realpath "$1")"
src="$(realpath "$2")"
seconds="${3:-5}"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"
make_game
corridor
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() { # percent of one core over `seconds`
    local before after
    before="$(ticks "$game_pid")"
    sleep "$seconds"
    after="$(ticks "$game_pid")"
    echo "$(((after - before) * 100 / ($(getconf CLK_TCK) * seconds)))%"
}
start_game --fresh "$game" "$bin"
echo "shown:  $(share) of a core"
xdotool windowunmap --sync "$window"
echo "hidden: $(share) of a core"
xdotool windowmap --sync "$window"
keys Escape End Return
wait_exit 0 >/dev/null
