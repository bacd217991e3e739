# Shared by the end-to-end scripts that drive the real binary in a window:
# a display of their own (Xvfb), starting the game and finding its window,
# pressing keys with xdotool, waiting for the end, and counting failures.
# A script sets `work` (a temporary folder) and sources this file.

for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
xvfb_pid=""
game_pid=""
failures=0
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
. "$src/tests/e2e/display.bash"
own_display
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
# Under a real X server SDL loads the desktop-bus and X libraries, which keep
# allocations to the end that a sanitizer build cannot attribute; the
# program's own leaks are checked by the in-process tests on the dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
unset SDL_VIDEODRIVER
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

check() { # name, actual, expected
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got $2, want $3"; failures=$((failures + 1)); fi
}

# Standard output and error go to $work/stdout and $work/stderr. With
# --fresh the game starts from no autosave: the one in the folder is removed.
start_game() { # [--fresh] folder to start in, then the command and its arguments
    local fresh=0
    [ "$1" == "--fresh" ] && { fresh=1; shift; }
    local folder="$1"
    shift
    [ "$fresh" -eq 1 ] && rm -f "$folder/autosave.jzn"
    # The window of a game that just ended may still be listed until the X
    # server has noticed its client is gone: wait for it to go, so that the
    # search below finds only the new game's window.
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name '^vElThOrN$' 2>/dev/null)" ] && break
        sleep 0.1
    done
    (cd "$folder" && exec "$@") >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    window=""
    for _ in $(seq 100); do
        # Only a mapped window can take the focus that the keys need.
        window="$(xdotool search --onlyvisible --name '^vElThOrN$' 2>/dev/null | head -n 1)"
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL no window; stderr: $(cat "$work/stderr")"; exit 1; }
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
}
keys() { # each key pressed in turn, with time for the frames between
    for key in "$@"; do
        xdotool key --window "$window" "$key" 2>/dev/null || xdotool key "$key"
        sleep 0.3
    done
}
wait_exit() { # expected exit code, and a name for the check (optional)
    local code=124
    for _ in $(seq 100); do
        if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; code=$?; break; fi
        sleep 0.1
    done
    # A game that did not end is stopped (it may ignore a polite signal), so
    # that the next start finds only its own window.
    [ "$code" -eq 124 ] && kill -9 "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
    check "${2:+$2: }exit code" "$code" "$1"
    [ -s "$work/stderr" ] && echo "  stderr: $(cat "$work/stderr")"
    [ -s "$work/stdout" ] && echo "  stdout: $(cat "$work/stdout")"
    return 0
}
