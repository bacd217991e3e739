#!/usr/bin/env bash
# The sound effects heard on a device that plays nothing: the real binary
# under Xvfb with SDL's disk audio driver, which writes the mixed sound into
# a file at the pace a sound card would play it. On a maze without music or
# ambient sound, the file is silent while the player rests, holds the step's
# sound in the frames after Up is pressed, and is silent again once it has
# played. The file's length when the key goes down tells where those frames
# lie in it.
# Usage: effects.sh <velthorn binary> <source dir>
set -u
bin="$1"
src="$2"
work="$(mktemp -d)"
game="$work/game"
. "$src/tests/e2e/session.bash"
. "$src/tests/e2e/game.bash"

make_game
maze 0000 "Open" "XXXXXXX" "X.....X" "X.....X" "X..P..X" "X.....X" "X.....X" "XXXXXXX"
# Sound on, the effects at full volume; the maze names no music that exists.
sed -i 's/"mute":true/"mute":false/' "$game/config.json"
printf '{"vol_effects": 100}' >"$game/options.json"
audio="$work/audio.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"

start_game "$game" "$bin"
sleep 1.0
at_key=$(stat -c %s "$audio")
xdotool key --window "$window" Up
sleep 1.5
keys Escape End Return
wait_exit 0

# Samples are signed 16-bit stereo at 44100 Hz: 176400 bytes a second.
read -r first last total < <(python3 - "$audio" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
samples = memoryview(data).cast("h")
loud = [i for i in range(0, len(samples)) if abs(samples[i]) > 64]
print((loud[0] * 2) if loud else -1, (loud[-1] * 2) if loud else -1, len(data))
PY
)
echo "     key pressed at byte $at_key; sound from $first to $last of $total"
rate=176400
if [ "$first" -lt 0 ]; then
    echo "FAIL no sound at all in $total bytes"
    failures=$((failures + 1))
else
    # The mixer may work one or two of its 1024-frame chunks ahead of the
    # file; the step's frames come within half a second of the key.
    check "silent at rest before the step" "$((first >= at_key - 2 * 4096))" "1"
    check "the step is heard within half a second" "$((first <= at_key + rate / 2))" "1"
    # The step's sound lasts 0.22 s: silence again well before the end.
    check "silent at rest after it" "$((last - first <= rate * 6 / 10))" "1"
    check "the file went on after it" "$((total - last >= rate / 2))" "1"
fi

# A sound device that cannot open: the game is muted, the player turns the
# sound on from the settings page. The driver's words go to standard error
# only; the game stays silent, plays on and keeps the file as it was.
make_game
maze 0000 "Open" "XXXXX" "X.P.X" "XXXXX"
export SDL_AUDIODRIVER=no-such-driver
start_game "$game" "$bin"
keys Escape Down Down Down Down Down Down Return Down Down Down Down Down Return
sleep 0.5
keys Escape End Return
wait_exit 0
check "the driver's words on standard error" \
    "$(grep -c '^Warning: cannot init audio subsys' "$work/stderr")" "1"
check "still muted in the file" \
    "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mute"])' "$game/config.json")" \
    "True"
[ "$failures" -eq 0 ]
