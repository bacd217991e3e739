#!/usr/bin/env bash
# Measures the designers' tools on a game folder: `velthorn-maze render` of
# every maze (the whole process: the dummy video start, fonts, sprites, the
# check, the frame and the PNG), `generate` at the default target and at two
# harder ones (seeds 1 to 3, in a scratch game folder beside the content),
# and the campaign's best within the bound and 20 moves past it, as `solve`
# reports them.
# Usage: bench/designer_tools.sh <velthorn-maze binary> <game folder>
set -u
tool="$(realpath "$1")"
game="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

echo "render, ms per maze (1280 x 720):"
cd "$game" || exit 1
for dir in mazes/*/; do
    maze="${dir%/}"
    start=$(date +%s%N)
    "$tool" render "$maze" "$work/still.png" >/dev/null || echo "  ${maze#mazes/}: failed"
    printf '  %s %s\n' "${maze#mazes/}" "$(ms "$start")"
done

echo "generate, 9 x 15 (time, attempt, difficulty):"
mkdir -p "$work/game/mazes"
ln -s "$game/_" "$work/game/_"
cd "$work/game" || exit 1
for target in "" "--min-moves 20 --min-free 0.9" "--min-moves 20 --min-free 0.9 --min-splitters 2"; do
    for seed in 1 2 3; do
        rm -rf mazes/0000
        start=$(date +%s%N)
        # shellcheck disable=SC2086 # the target is a list of options
        out="$("$tool" generate mazes/0000 --seed "$seed" --attempts 200 $target)"
        took="$(ms "$start")"
        printf '  [%s] seed %s: %s ms: %s\n' "${target:-default}" "$seed" "$took" \
            "$(grep -E '^(maze|difficulty|closest)|met the target' <<<"$out" | tr '\n' ' ')"
    done
done

echo "solve: best within 30 moves, then 20 past the bound:"
cd "$game" || exit 1
for dir in mazes/*/; do
    maze="${dir%/}"
    out="$("$tool" solve "$maze")"
    printf '  %s | %s | %s\n' "${maze#mazes/}" "$(sed -n 's/^best free: //p' <<<"$out")" \
        "$(grep -E '^beyond: ' <<<"$out" | sed 's/^beyond: //' | tr '\n' ' ')"
done
