#!/usr/bin/env python3
# velthorn content tool: a picture of a maze as the game lays it out.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Render a maze directory to a PNG with the game's frame geometry.

The cell size, the horizontal centring and the vertical centre at 51 % of
the frame height follow the game's layout; sprites come straight from the
drawing code of sprites.py (nearest-neighbour scaling, no text, no noise),
and the player stands on every start cell facing north.  Meant for checking
how a maze reads at a given window size, not as a screenshot.

Usage:
    python3 tools/content/preview.py MAZE_DIR OUT.png [WIDTH HEIGHT]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sprites  # noqa: E402

KIND_SET = {"X": "walls", "C": "chasms", "E": "exits", "S": "splitters"}


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line.rstrip("\r") for line in lines]


def render(maze_dir, width, height):
    objects = read_lines(os.path.join(maze_dir, "objects.map"))
    floors = read_lines(os.path.join(maze_dir, "sprites_floors.map"))
    objs = read_lines(os.path.join(maze_dir, "sprites_objects.map"))
    rows, cols = len(objects), len(objects[0])
    cell = int(math.ceil(min(width / cols, height * 0.8799999999999999 / rows)))
    origin_x = -((cols * cell) >> 1)
    origin_y = int(height * 0.51) - ((height >> 1) + ((rows * cell) >> 1))

    art = sprites.build_all()
    frame = bytearray(width * height * 3)

    def blit(cv, x0, y0):
        for y in range(cell):
            fy = y0 + y
            if not 0 <= fy < height:
                continue
            sy = y * sprites.SIZE // cell
            for x in range(cell):
                fx = x0 + x
                if not 0 <= fx < width:
                    continue
                p = cv.get(x * sprites.SIZE // cell, sy)
                a = p[3]
                if a <= 0.0:
                    continue
                o = (fy * width + fx) * 3
                for k in range(3):
                    frame[o + k] = int(frame[o + k] * (1.0 - a) + p[k] * 255.0 * a)

    for r in range(rows):
        for c in range(cols):
            x = (width >> 1) + origin_x + c * cell
            y = (height >> 1) + origin_y + r * cell
            blit(art["floors/%s.png" % floors[r][c]], x, y)
            kind = objects[r][c]
            if kind in KIND_SET:
                blit(art["%s/%s.png" % (KIND_SET[kind], objs[r][c])], x, y)
            if kind == "P":
                blit(art["players/0_n.png"], x, y)
    bar = int(height * 0.028000000000000004)
    for y in range(bar + 1):
        frame[y * width * 3:(y + 1) * width * 3] = bytes((16, 176, 16)) * width
    return frame


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    width, height = (int(argv[2]), int(argv[3])) if len(argv) >= 4 else (1280, 720)
    rgb = render(argv[0], width, height)
    rgba = bytearray()
    for i in range(0, len(rgb), 3):
        rgba += rgb[i:i + 3] + b"\xff"
    sprites.write_png(argv[1], width, height, bytes(rgba))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
