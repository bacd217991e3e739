#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix, then the
# installed binary started from a folder of no importance, with a home of its
# own. It must play the shipped content from the prefix, create the player's
# folder with the shipped settings, and keep the autosave there, writing
# nothing under the prefix. The desktop entry and metainfo must validate.
# Usage: install.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
build="$(dirname "$bin")"
work="$(mktemp -d)"
. "$src/tests/e2e/session.bash"

prefix="$work/prefix"
export HOME="$work/home" XDG_DATA_HOME="$work/xdg"
# The first start speaks the locale's language: English here, so that the
# copy of the shipped settings is theirs byte for byte.
export LC_ALL=C
mkdir -p "$HOME" "$work/elsewhere"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
for file in bin/velthorn bin/velthorn-maze bin/velthorn-save share/velthorn/config.json \
    share/velthorn/mazes/0000/objects.map share/velthorn/_/fonts/fonts.json \
    share/applications/io.github.velthorn.velthorn.desktop \
    share/metainfo/io.github.velthorn.velthorn.metainfo.xml \
    share/icons/hicolor/256x256/apps/io.github.velthorn.velthorn.png; do
    [ -e "$prefix/$file" ] || { echo "FAIL not installed: $file"; failures=$((failures + 1)); }
done
desktop-file-validate "$prefix/share/applications/io.github.velthorn.velthorn.desktop" ||
    { echo "FAIL desktop entry"; failures=$((failures + 1)); }
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.velthorn.velthorn.metainfo.xml" ||
    { echo "FAIL metainfo"; failures=$((failures + 1)); }
python3 - "$prefix/share/icons/hicolor/256x256/apps/io.github.velthorn.velthorn.png" <<'PY' ||
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and width >= 256 and height >= 256 else 1)
PY
    { echo "FAIL icon is not a PNG of at least 256 x 256"; failures=$((failures + 1)); }

before="$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)"

# A step north from the shipped first maze's start, then quit through the menu.
start_game "$work/elsewhere" "$prefix/bin/velthorn"
# The icon property starts with the picture's width and height.
check "the window shows the icon" \
    "$(xprop -id "$window" 32c _NET_WM_ICON 2>/dev/null | head -c 200 | grep -o -m1 '= 256, 256,')" "= 256, 256,"
keys Up
sleep 0.5
keys Escape End Return
wait_exit 0

player="$XDG_DATA_HOME/velthorn"
check "settings copied on the first start" "$(cmp -s "$player/config.json" "$src/game/config.json" && echo same)" "same"
if [ -f "$player/autosave.jzn" ]; then
    # Maze 0000 starts at row 5, column 4; the step leaves the whole mass one
    # row up, facing north.
    check "the step is in the per-user autosave" \
        "$(python3 "$src/tests/e2e/read_autosave.py" "$player/autosave.jzn" player_distrib |
            python3 -c 'import json,sys; print(json.load(sys.stdin)[4][4][1])')" "1.0"
else
    echo "FAIL no autosave in $player"
    failures=$((failures + 1))
fi
check "nothing written under the prefix" "$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)" "$before"
check "nothing written where it was started" "$(ls -A "$work/elsewhere")" ""

# Without XDG_DATA_HOME the per-user folder is under HOME.
rm -rf "$XDG_DATA_HOME"
unset XDG_DATA_HOME
start_game "$work/elsewhere" "$prefix/bin/velthorn"
keys Escape End Return
wait_exit 0
check "home fallback" "$([ -f "$HOME/.local/share/velthorn/autosave.jzn" ] && echo saved)" "saved"

# Started in a folder that holds config.json, the installed game plays that
# folder as the game folder, as a build tree's game does.
cp -r "$src/game/." "$work/own"
rm -f "$work/own/autosave.jzn"
start_game "$work/own" "$prefix/bin/velthorn"
keys Escape End Return
wait_exit 0
check "a game folder is played in place" "$([ -f "$work/own/autosave.jzn" ] && echo saved)" "saved"

[ "$failures" -eq 0 ]
