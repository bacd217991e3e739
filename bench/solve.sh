#!/usr/bin/env bash
# Measures `velthorn-maze solve` on every maze of a game folder within a move
# bound (default 30), before and after in one run, maze by maze: before is
# the bound the search first shipped with (all the mass that could reach an
# exit in time) and its budget of 2000000 distributions, run by today's
# search code (`--bound reach`); after is the exact search (each part's own
# best line as the bound, a first guess, no budget). Prints the wall time,
# the distributions kept and the best free mass of each.
# Usage: bench/solve.sh <velthorn-maze binary> <game folder> [moves]
set -u
tool="$1"
game="$2"
moves="${3:-30}"
cd "$game" || exit 1
field() { sed -n "s/^$1: //p" <<<"$2" | head -n 1; }
run() { # maze, options...: seconds, distributions, best free, whether complete
    local start end out
    start=$(date +%s.%N)
    out="$("$tool" solve "$@" --moves "$moves")"
    end=$(date +%s.%N)
    local search
    search="$(field search "$out")"
    local states
    states="$(grep -o '[0-9]* distributions' <<<"$search" | head -n 1 | cut -d' ' -f1)"
    local mark=""
    [[ "$search" == stopped* ]] && mark="*"
    printf '%8.2f %10s %-22s' "$(echo "$end - $start" | bc)" "$states" "$(field 'best free' "$out")$mark"
}
printf '%-6s | %8s %10s %-22s | %8s %10s %-22s\n' maze "before s" states "best free" \
    "after s" states "best free"
for dir in mazes/*/; do
    maze="${dir%/}"
    printf '%-6s | %s | %s\n' "${maze#mazes/}" \
        "$(run "$maze" --bound reach --states 2000000)" "$(run "$maze")"
done
echo "(* the search stopped at its budget: the best it found, not proven)"
