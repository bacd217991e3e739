# A small game folder for the end-to-end scripts: the shipped fonts, texts and
# sprites, small muted settings, and mazes made from their object map lines.
# Needs `src` (the source tree) and `game` (the folder to make). Both replace
# whatever stood in their place, so a script can start over from a clean folder.
make_game() {
    rm -rf "$game"
    mkdir -p "$game/mazes"
    cp -r "$src/game/_" "$game/_"
    cat >"$game/config.json" <<JSON
{"window_mode":"Windowed","width":640,"height":360,"vsync":false,"frame_rate":60,
 "parallel":false,"cpu_count_mode":"Logical","mute":true,"vol_ambient":50,
 "vol_music":50,"lang":"en"}
JSON
}
maze() { # number, title, objects map lines...
    local dir="$game/mazes/$1"
    rm -rf "$dir" && mkdir -p "$dir"
    printf '%s' "$2" >"$dir/title"
    printf 'none.ogg' >"$dir/music"
    printf 'none.ogg' >"$dir/ambient"
    shift 2
    : >"$dir/objects.map"; : >"$dir/sprites_floors.map"; : >"$dir/sprites_objects.map"
    for line in "$@"; do
        echo "$line" >>"$dir/objects.map"
        echo "${line//?/0}" >>"$dir/sprites_floors.map"
        echo "${line//?/0}" >>"$dir/sprites_objects.map"
    done
}
corridor() { # number (default 0000): the player two rows below the exit, facing north
    maze "${1:-0000}" "Corridor" "XXXXX" "X.E.X" "X...X" "X.P.X" "XXXXX"
}
field() { # one field of the autosave the game left in its folder
    python3 "$src/tests/e2e/read_autosave.py" "$game/autosave.jzn" "$1"
}
