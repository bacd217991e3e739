#!/usr/bin/env bash
# Measures `velthorn-maze solve` on every maze of a game folder within a move
# bound (default 30), before and after in one run, maze by maze: before is
# the bound the search first shipped with (all the mass that could reach an
# exit in time) and its budget of 2000000 distributions, run by today's
# search code (`--bound reach`); after is the exact search (each part's own
# best line as the bound, a first guess, no budget). Prints the wall time,
# the distributions kept and the best free mass of each, and whether the two
# searches agree on the best where the first one finished: both are exact, so
# a difference is a fault of the solver (exit code 1).
# Usage: bench/solve.sh <velthorn-maze binary> <game folder> [moves]
set -u
tool="$1"
game="$2"
moves="${3:-30}"
cd "$game" || exit 1
field() { sed -n "s/^$1: //p" <<<"$2" | head -n 1; }
run() { # maze, options...: sets `line` (seconds, distributions, best free, whether complete) and `best`
    local start end out
    start=$(date +%s.%N)
    out="$("$tool" solve "$@" --moves "$moves" --beyond 0)"
    end=$(date +%s.%N)
    local search
    search="$(field search "$out")"
    local states
    states="$(grep -o '[0-9]* distributions' <<<"$search" | head -n 1 | cut -d' ' -f1)"
    local mark=""
    [[ "$search" == stopped* ]] && mark="*"
    best="$(field 'best free' "$out")$mark"
    line="$(printf '%8.2f %10s %-22s' "$(echo "$end - $start" | bc)" "$states" "$best")"
}
printf '%-6s | %8s %10s %-22s | %8s %10s %-22s\n' maze "before s" states "best free" \
    "after s" states "best free"
differ=0
for dir in mazes/*/; do
    maze="${dir%/}"
    run "$maze" --bound reach --states 2000000
    before="$line" best_before="$best"
    run "$maze"
    after="$line" best_after="$best"
    agree="agree"
    if [[ "$best_before" == *"*" ]]; then
        agree="-"
    elif [ "$best_before" != "$best_after" ]; then
        agree="DIFFER"
        differ=1
    fi
    printf '%-6s | %s | %s | %s\n' "${maze#mazes/}" "$before" "$after" "$agree"
done
echo "(* the search stopped at its budget: the best it found, not proven)"
exit "$differ"
