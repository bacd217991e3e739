#!/usr/bin/env bash
# velthorn content tool: writes the generated mazes of the campaign.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
# Each maze comes from `velthorn-maze generate` with the seed and target
# below; the generator is deterministic, so this rewrites the same files.
# Every maze here was looked at in a picture (velthorn-maze render) and
# kept because it plays well.
# Usage: tools/content/generated_mazes.sh <velthorn-maze binary> [game folder]
set -eu
tool="$1"
game="${2:-$(dirname "$0")/../../game}"
cd "$game"
gen() { # maze number, options...
    local maze="$1"
    shift
    rm -rf "mazes/$maze"
    # These mazes were made before a generated maze had to depend on a
    # splitter; --min-splitters 0 makes them again as they were.
    "$tool" generate "mazes/$maze" --min-splitters 0 "$@"
    # Its par: the proven best in 30 moves and a line that reaches it.
    "$tool" solve "mazes/$maze" --moves 30 --beyond 0 --write-par >/dev/null
}
gen 0022 --seed 1 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0023 --seed 2 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0024 --seed 3 --min-moves 14 --min-free 0.6 --max-free 0.99
gen 0025 --rows 7 --cols 13 --seed 4 --min-moves 12 --min-free 1
gen 0026 --rows 9 --cols 17 --seed 5 --min-moves 16
gen 0027 --rows 7 --cols 15 --seed 6 --min-free 0.8 --max-free 0.99
gen 0028 --rows 9 --cols 13 --seed 7 --min-moves 18 --min-free 1
gen 0029 --rows 9 --cols 17 --seed 8 --max-free 0.9
gen 0030 --seed 12 --min-moves 16
gen 0031 --rows 7 --cols 17 --seed 10 --min-moves 16 --min-free 1
gen 0032 --rows 9 --cols 15 --seed 11 --min-moves 20 --min-free 0.9
