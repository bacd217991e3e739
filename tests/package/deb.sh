#!/usr/bin/env bash
# The Debian package, as a player gets it: lintian finds no error or warning,
# `apt-get install` installs it with what it depends on, the installed game
# plays from a folder of no importance under Xvfb (a step, quit through the
# menu, the step in the per-user autosave), its manual pages read without a
# warning, and `apt-get purge` leaves nothing of it behind. Run as root (CI).
# Usage: tests/package/deb.sh <source dir> <velthorn_*.deb>
set -u
src="$(realpath "$1")"
deb="$(realpath "$2")"
work="$(mktemp -d)"
. "$src/tests/e2e/session.bash"

echo "lintian $(basename "$deb"):"
lintian --fail-on error,warning --display-level '>=warning' "$deb" ||
    { echo "FAIL lintian"; failures=$((failures + 1)); }

apt-get install -y --no-install-recommends "$deb" >/dev/null || { echo "FAIL apt-get install"; exit 1; }
mapfile -t installed < <(dpkg -L velthorn | while read -r path; do
    [ -d "$path" ] || echo "$path"; done)
check "the game is in /usr/games" "$(command -v /usr/games/velthorn)" "/usr/games/velthorn"
check "the content is in /usr/share/games" "$([ -f /usr/share/games/velthorn/config.json ] && echo yes)" "yes"
for page in velthorn velthorn-maze velthorn-save; do
    check "manual page $page" "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
        "/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)" ""
done

export HOME="$work/home" XDG_DATA_HOME="$work/xdg"
mkdir -p "$HOME" "$work/elsewhere"
start_game "$work/elsewhere" /usr/games/velthorn
keys Up
sleep 0.5
keys Escape End Return
wait_exit 0
# Maze 0000 starts at row 5, column 4; the step leaves the whole mass one row
# up, facing north.
check "the step is in the per-user autosave" \
    "$(python3 "$src/tests/e2e/read_autosave.py" "$XDG_DATA_HOME/velthorn/autosave.jzn" player_distrib |
        python3 -c 'import json,sys; print(json.load(sys.stdin)[4][4][1])' 2>&1)" "1.0"
check "nothing written where it was started" "$(ls -A "$work/elsewhere")" ""

apt-get purge -y velthorn >/dev/null || { echo "FAIL apt-get purge"; failures=$((failures + 1)); }
left=""
for path in "${installed[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] && left="$left $path"
done
check "nothing of the package is left" "$left" ""
check "no content folder is left" "$([ -e /usr/share/games/velthorn ] && echo left)" ""
check "the player's folder is kept" "$([ -f "$XDG_DATA_HOME/velthorn/autosave.jzn" ] && echo kept)" "kept"

[ "$failures" -eq 0 ]
