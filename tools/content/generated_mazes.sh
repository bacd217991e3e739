#!/usr/bin/env bash
# velthorn content tool: writes the generated mazes of the campaign.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
# Each maze comes from `velthorn-maze generate` with the seed and target
# below; the generator is deterministic, so this rewrites the same files.
# Every maze here was looked at in a picture (velthorn-maze render) and
# kept because it plays well; the numbers place each in the campaign by its
# score, between the hand-made mazes of tools/content/mazes.py.
# Usage: tools/content/generated_mazes.sh <velthorn-maze binary> [game folder]
set -eu
tool="$1"
game="${2:-$(dirname "$0")/../../game}"
cd "$game"
gen() { # maze number, title, options...
    local maze="$1" title="$2"
    shift 2
    rm -rf "mazes/$maze"
    # These mazes were made before a generated maze had to depend on a
    # splitter; --min-splitters 0 makes them again as they were.
    "$tool" generate "mazes/$maze" --min-splitters 0 "$@"
    # The generator's title is a random name; the campaign's says what the
    # maze is about.
    printf '%s' "$title" >"mazes/$maze/title"
    # Its par: the proven best in 30 moves and a line that reaches it.
    "$tool" solve "mazes/$maze" --moves 30 --beyond 0 --write-par >/dev/null
}
gen 0029 "The Long Way West" --seed 1 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0027 "Two Doors, One Prism" --seed 2 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0038 "Born Beside a Prism" --seed 3 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0008 "The Pit at Your Back" --rows 7 --cols 13 --seed 4 --min-moves 12 --min-free 1
gen 0030 "Prism Before the Pit" --rows 9 --cols 17 --seed 5 --min-moves 16
gen 0026 "Two Prisms in the Cellar" --rows 7 --cols 15 --seed 6 --min-free 0.8 --max-free 0.99
gen 0014 "The Cellar Stair" --rows 9 --cols 13 --seed 7 --min-moves 18 --min-free 1
gen 0028 "Three Prisms in the Cloister" --rows 9 --cols 17 --seed 8 --max-free 0.9
gen 0032 "The Weir Between Two Doors" --seed 12 --min-moves 16
gen 0011 "The Prism Off the Path" --rows 7 --cols 17 --seed 10 --min-moves 16 --min-free 1
gen 0016 "The Prism in the Corner" --rows 9 --cols 15 --seed 11 --min-moves 20 --min-free 0.9
