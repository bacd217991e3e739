#!/usr/bin/env python3
# velthorn content tool: draws the application icon.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Draw the game's icon, a 256 x 256 PNG with an alpha channel.

A rounded tile shows a small maze: the player's mass as four soft blobs of
the facing colours, drifting from the start towards a bright exit, one of
them fading into a chasm. Nothing is random, so two runs write identical
files; only the Python standard library is used.

Usage:
    python3 tools/content/icon.py [--out game/_/icons/velthorn.png]
"""

import argparse
import math
import struct
import zlib

SIZE = 256


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def rounded_box(x, y, half, radius):
    """Signed distance to a square of half-size `half` centred at 0 with
    corners rounded by `radius` (negative inside)."""
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def over(dst, src, a):
    return tuple(d * (1.0 - a) + s * a for d, s in zip(dst, src))


# The maze, 7 x 7 cells: X wall, . floor, E exit, C chasm.
MAZE = [
    "XXXXXXX",
    "X...X.X",
    "X.X...E",
    "X.X.X.X",
    "X...C.X",
    "X.X...X",
    "XXXXXXX",
]
# Mass blobs: cell centre (col, row), colour, weight.
BLOBS = [
    ((1.0, 4.6), (0.35, 0.75, 1.00), 0.95),
    ((3.0, 2.0), (0.55, 1.00, 0.55), 0.80),
    ((5.0, 2.0), (1.00, 0.80, 0.30), 0.70),
    ((3.6, 4.0), (1.00, 0.40, 0.55), 0.45),
]


def pixel(px, py):
    # Coordinates centred on the tile, in pixels.
    x, y = px + 0.5 - SIZE / 2, py + 0.5 - SIZE / 2
    d = rounded_box(x, y, 120.0, 36.0)
    alpha = clamp(0.5 - d)
    if alpha <= 0.0:
        return (0, 0, 0, 0)
    # Background: deep blue, lighter towards the top.
    t = (y + 120.0) / 240.0
    colour = (0.06 + 0.04 * (1 - t), 0.07 + 0.06 * (1 - t), 0.16 + 0.10 * (1 - t))
    # The maze grid fills the inner 210 pixels.
    cell = 210.0 / 7
    gx, gy = (x + 105.0) / cell, (y + 105.0) / cell
    col, row = int(math.floor(gx)), int(math.floor(gy))
    if 0 <= col < 7 and 0 <= row < 7:
        kind = MAZE[row][col]
        fx, fy = gx - col - 0.5, gy - row - 0.5
        inner = clamp((0.46 - max(abs(fx), abs(fy))) * cell)
        if kind == "X":
            colour = over(colour, (0.30, 0.36, 0.58), 0.95 * inner)
        elif kind == "E":
            glow = clamp(1.0 - math.hypot(fx, fy) * 1.2)
            colour = over(colour, (0.95, 0.97, 1.00), 0.35 * inner + 0.6 * glow)
        elif kind == "C":
            colour = over(colour, (0.01, 0.01, 0.03), 0.95 * inner)
        else:
            colour = over(colour, (0.05, 0.06, 0.13), 0.9 * inner)
    # The mass: soft gaussian blobs, added like light.
    for (bc, br), tint, weight in BLOBS:
        cx, cy = (bc + 0.5) * cell - 105.0, (br + 0.5) * cell - 105.0
        r2 = ((x - cx) ** 2 + (y - cy) ** 2) / (cell * 0.75) ** 2
        a = weight * math.exp(-r2)
        colour = tuple(clamp(c + t * a) for c, t in zip(colour, tint))
    # A thin bright rim keeps the tile readable on dark panels.
    rim = clamp(1.0 - abs(d + 2.0) / 1.5) * 0.5
    colour = over(colour, (0.55, 0.65, 0.95), rim)
    return tuple(int(round(c * 255)) for c in colour) + (int(round(alpha * 255)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="game/_/icons/velthorn.png")
    args = parser.parse_args()
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            row.extend(pixel(px, py))
        rows.append(row)
    with open(args.out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
