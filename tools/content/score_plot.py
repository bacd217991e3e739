#!/usr/bin/env python3
# velthorn content tool: draws the campaign's difficulty curve.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Draw the score of every maze of the campaign, in its order, as a PNG.

Reads each maze's score from `velthorn-maze check --json` (run inside the
game folder) and draws one bar a maze, left to right in campaign order, its
height the score; a horizontal rule every 50 points. Hand-made mazes are
blue; the mazes `velthorn-maze generate` made, numbered as --generated says
(numbers and ranges, by default those of tools/content/generated_mazes.sh),
are amber.

Usage:
    python3 tools/content/score_plot.py <velthorn-maze binary> OUT.png [--generated 8,11,26-30]
"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sprites import write_png  # noqa: E402

WIDTH, HEIGHT, MARGIN = 960, 360, 20
BACK, RULE = (24, 26, 34, 255), (60, 64, 78, 255)
HAND, GENERATED = (90, 150, 230, 255), (230, 170, 70, 255)


def scores(tool, game):
    """(maze number, score) of every maze, in number order; a maze without a
    score is named on stderr and drawn as 0."""
    out = subprocess.run([os.path.abspath(tool), "check", "--json"], cwd=game,
                         capture_output=True, text=True, check=False).stdout
    found = []
    for m in json.loads(out)["measures"]:
        number = int(os.path.basename(m["maze"]))
        if m["score"] is None:
            print("%s: no score (velthorn-maze solve --write-par writes one)" % m["maze"],
                  file=sys.stderr)
        found.append((number, m["score"] or 0))
    return sorted(found)


def draw(scored, generated):
    values = [score for _, score in scored]
    pixels = bytearray(bytes(BACK) * WIDTH * HEIGHT)

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            row = y * WIDTH * 4
            pixels[row + x0 * 4:row + x1 * 4] = bytes(colour) * (x1 - x0)

    top = max(values + [1])
    span = HEIGHT - 2 * MARGIN
    for level in range(50, top + 1, 50):
        y = HEIGHT - MARGIN - level * span // top
        fill(MARGIN, y, WIDTH - MARGIN, y + 1, RULE)
    slot = (WIDTH - 2 * MARGIN) // max(1, len(values))
    for i, (number, value) in enumerate(scored):
        x = MARGIN + i * slot
        height = value * span // top
        fill(x + 2, HEIGHT - MARGIN - height, x + slot - 2, HEIGHT - MARGIN,
             GENERATED if number in generated else HAND)
    return bytes(pixels)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tool")
    ap.add_argument("out")
    ap.add_argument("--game", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                   "..", "..", "game"))
    ap.add_argument("--generated", default="8,11,14,16,26-30,32,38")
    args = ap.parse_args(argv)
    generated = set()
    for part in args.generated.split(","):
        first, _, last = part.partition("-")
        generated.update(range(int(first), int(last or first) + 1))
    scored = scores(args.tool, args.game)
    write_png(args.out, WIDTH, HEIGHT, draw(scored, generated))
    print(" ".join("%04d:%d" % (n, v) for n, v in scored))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
