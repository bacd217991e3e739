#!/usr/bin/env bash
# velthorn content tool: writes the par of every maze of a game folder, the
# proven best within the campaign's bound of 30 moves with one line that
# reaches it (`velthorn-maze solve --write-par`), two mazes at a time.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
# Usage: tools/content/pars.sh <velthorn-maze binary> [game folder]
set -eu
tool="$(realpath "$1")"
game="${2:-$(dirname "$0")/../../game}"
cd "$game"
ls -d mazes/[0-9][0-9][0-9][0-9] | xargs -P 2 -I{} "$tool" solve {} --moves 30 --write-par >/dev/null
"$tool" check >/dev/null
