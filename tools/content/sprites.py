#!/usr/bin/env python3
# velthorn content tool: draws every sprite set of the game.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Draw the game's sprites and write them as PNG files.

Every picture is 64 x 64 pixels, drawn from signed distance shapes with
antialiased edges and tileable value noise.  Nothing here is random: the
noise comes from an integer hash of the pixel position and a fixed seed, so
two runs write byte-identical files.  Only the Python standard library is
used; the PNG files are written with zlib and struct.

Usage:
    python3 tools/content/sprites.py [--out game/_/sprites] [--sheet FILE]

The sets and their file names:
    floors/{c}.png, walls/{c}.png, chasms/{c}.png, exits/{c}.png,
    splitters/{c}.png and players/{c}_{d}.png
where {c} is the sprite number as one character of
"0123456789abcdefghijklmnopqrstuvwxyz" and {d} the facing letter
e, n, w or s (east, north, west, south).
"""

import argparse
import math
import os
import struct
import sys
import zlib

SIZE = 64
ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz"
FACING_LETTERS = "enws"


# --------------------------------------------------------------------------
# Deterministic noise


def hash01(x, y, seed):
    """A well-mixed integer hash of (x, y, seed), mapped to [0, 1)."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(x, y, cell, seed):
    """Smooth value noise on a lattice of `cell` pixels, periodic over SIZE
    so that a floor tiled cell by cell shows no seam."""
    period = SIZE // cell
    fx, fy = x / cell, y / cell
    ix, iy = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = smooth(fx - ix), smooth(fy - iy)

    def corner(i, j):
        return hash01(i % period, j % period, seed)

    a = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx
    b = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx
    return a + (b - a) * ty


def fbm(x, y, seed, cells=(16, 8, 4)):
    """A few octaves of value noise, roughly in [0, 1]."""
    total, weight, amp = 0.0, 0.0, 1.0
    for k, cell in enumerate(cells):
        total += value_noise(x, y, cell, seed + 17 * k) * amp
        weight += amp
        amp *= 0.5
    return total / weight


def grain(x, y, seed):
    """Per-pixel grain in [-1, 1]."""
    return hash01(x, y, seed) * 2.0 - 1.0


# --------------------------------------------------------------------------
# Signed distance shapes (negative inside), in pixel units


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not exact, but close enough near the outline for antialiasing.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rbox(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r

    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r

    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * vx / vy:
                    inside = not inside
        return -best if inside else best

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def smooth_union(a, b, k):
    def d(x, y):
        da, db = a(x, y), b(x, y)
        h = max(0.0, min(1.0, 0.5 + 0.5 * (db - da) / k))
        return db + (da - db) * h - k * h * (1.0 - h)

    return d


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def grow(a, w):
    return lambda x, y: a(x, y) - w


# --------------------------------------------------------------------------
# Canvas: non-premultiplied RGBA floats in [0, 1]


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def shade(c, k):
    return tuple(max(0.0, min(1.0, v * k)) for v in c)


def lift(c, v):
    return tuple(max(0.0, min(1.0, a + v)) for a in c)


class Canvas:
    def __init__(self, fill=(0.0, 0.0, 0.0, 0.0)):
        self.px = [list(fill) for _ in range(SIZE * SIZE)]

    def get(self, x, y):
        return self.px[y * SIZE + x]

    def fill_fn(self, fn):
        """Set every pixel from fn(x, y) -> (r, g, b) or (r, g, b, a)."""
        for y in range(SIZE):
            for x in range(SIZE):
                c = fn(x, y)
                a = c[3] if len(c) > 3 else 1.0
                self.px[y * SIZE + x] = [c[0], c[1], c[2], a]

    def paint(self, shape, colour, alpha=1.0, box=None):
        """Composite a shape over the canvas.  `colour` is a colour or a
        function of the pixel position giving one (optionally with its own
        opacity).  `box` limits the pixels visited (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box if box else (0, 0, SIZE, SIZE)
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                cov = 0.5 - shape(x + 0.5, y + 0.5)
                if cov <= 0.0:
                    continue
                cov = min(cov, 1.0)
                c = colour(x, y) if callable(colour) else colour
                ca = c[3] if len(c) > 3 else 1.0
                self.blend(x, y, c, cov * alpha * ca)

    def blend(self, x, y, c, a):
        if a <= 0.0:
            return
        p = self.px[y * SIZE + x]
        da = p[3]
        oa = a + da * (1.0 - a)
        for i in range(3):
            p[i] = (c[i] * a + p[i] * da * (1.0 - a)) / oa
        p[3] = oa

    def rotated_cw(self, turns):
        """A copy turned clockwise by 90 degrees `turns` times."""
        out = Canvas()
        src = self
        for _ in range(turns % 4):
            nxt = Canvas()
            for y in range(SIZE):
                for x in range(SIZE):
                    nxt.px[y * SIZE + x] = list(src.px[(SIZE - 1 - x) * SIZE + y])
            src = nxt
        out.px = [list(p) for p in src.px]
        return out

    def bleed(self):
        """Give fully transparent pixels the colour of their nearest visible
        neighbour, so that bilinear resampling in the game does not pull a
        dark or bright fringe into the edges of a shape."""
        known = [p[3] > 0.02 for p in self.px]
        for _ in range(4):
            grown = list(known)
            for y in range(SIZE):
                for x in range(SIZE):
                    i = y * SIZE + x
                    if known[i]:
                        continue
                    acc, n = [0.0, 0.0, 0.0], 0
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        u, v = x + dx, y + dy
                        if 0 <= u < SIZE and 0 <= v < SIZE and known[v * SIZE + u]:
                            q = self.px[v * SIZE + u]
                            acc = [acc[k] + q[k] for k in range(3)]
                            n += 1
                    if n:
                        p = self.px[i]
                        p[0], p[1], p[2] = acc[0] / n, acc[1] / n, acc[2] / n
                        grown[i] = True
            known = grown

    def to_rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            for v in p:
                out.append(int(round(max(0.0, min(1.0, v)) * 255.0)))
        return bytes(out)


# --------------------------------------------------------------------------
# PNG writing (8-bit RGBA, no interlace)


def png_bytes(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type None
        raw += rgba[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_png(path, width, height, rgba):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rgba))


# --------------------------------------------------------------------------
# Floors: dark, quiet, tileable; a faint rim shows the grid


def cell_rim(x, y):
    """0 inside, 1 on the outermost pixel ring of the cell."""
    return 1.0 if x in (0, SIZE - 1) or y in (0, SIZE - 1) else 0.0


def floor_flagstones():
    base = rgb(46, 50, 60)
    mortar = rgb(30, 32, 40)

    def fn(x, y):
        tx, ty = x // 32, y // 32
        if x % 32 == 0 or y % 32 == 0:
            c = mortar
        else:
            c = lift(base, (hash01(tx, ty, 11) - 0.5) * 0.03)
            lx, ly = x % 32, y % 32
            if lx == 1 or ly == 1:
                c = lift(c, 0.015)
            elif lx == 31 or ly == 31:
                c = lift(c, -0.015)
        c = lift(c, (fbm(x, y, 3) - 0.5) * 0.05 + grain(x, y, 5) * 0.008)
        return c

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def voronoi_points(seed, count):
    return [(hash01(k, 1, seed) * SIZE, hash01(k, 2, seed) * SIZE) for k in range(count)]


def floor_cobbles():
    pts = voronoi_points(21, 10)
    base = rgb(38, 48, 40)
    moss = rgb(40, 62, 38)
    gap = rgb(29, 36, 29)

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        d = []
        for k, (sx, sy) in enumerate(pts):
            best = float("inf")
            for ox in (-SIZE, 0, SIZE):
                for oy in (-SIZE, 0, SIZE):
                    best = min(best, math.hypot(px - sx - ox, py - sy - oy))
            d.append((best, k))
        d.sort()
        edge = d[1][0] - d[0][0]
        stone = lift(base, (hash01(d[0][1], 0, 23) - 0.5) * 0.04)
        stone = mix(stone, moss, fbm(x, y, 29) * 0.4)
        if edge < 1.6:
            c = gap
        else:
            c = lift(stone, min(edge, 6.0) * 0.002)
        return lift(c, grain(x, y, 31) * 0.008)

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def floor_planks():
    wood = rgb(58, 44, 34)
    gap = rgb(28, 20, 16)

    def fn(x, y):
        row = y // 16
        shift = int(hash01(row, 0, 41) * SIZE)
        lx = (x + shift) % SIZE
        if y % 16 == 0:
            c = gap
        elif lx == 0:
            c = gap
        else:
            tone = (hash01(row, 1, 43) - 0.5) * 0.04
            ring = math.sin((x + shift) * 0.35 + value_noise(x, y, 8, 47) * 5.0)
            c = lift(wood, tone + ring * 0.012)
            if y % 16 == 1:
                c = lift(c, 0.012)
            if y % 16 == 15:
                c = lift(c, -0.015)
            if lx in (3, SIZE - 4) and y % 16 in (4, 11):
                c = rgb(70, 64, 58)  # nail heads
        return lift(c, grain(x, y, 49) * 0.008)

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def floor_diamonds():
    base = rgb(48, 42, 58)
    line = rgb(32, 28, 40)

    def fn(x, y):
        u = (x + y) % 32
        v = (x - y) % 32
        if u == 0 or v == 0:
            c = line
        else:
            cell_u, cell_v = (x + y) // 32, (x - y) // 32
            c = lift(base, (hash01(cell_u % 4, cell_v % 4, 51) - 0.5) * 0.035)
            if u == 1 or v == 1:
                c = lift(c, 0.012)
        return lift(c, (fbm(x, y, 53) - 0.5) * 0.04 + grain(x, y, 55) * 0.008)

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def floor_sand():
    base = rgb(60, 52, 40)

    def fn(x, y):
        ripple = math.sin((y + value_noise(x, y, 16, 61) * 10.0) * 0.55)
        c = lift(base, ripple * 0.012 + (fbm(x, y, 63) - 0.5) * 0.05)
        if hash01(x, y, 65) > 0.985:
            c = lift(c, 0.05)
        elif hash01(x, y, 67) > 0.985:
            c = lift(c, -0.04)
        c = lift(c, -0.02 * cell_rim(x, y))
        return c

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def floor_plate():
    base = rgb(36, 46, 52)
    dark = rgb(24, 30, 34)

    def fn(x, y):
        if cell_rim(x, y):
            return dark
        c = base
        # diamond tread pattern, very low contrast
        if (x + 2 * y) % 12 in (0, 1) and (2 * x - y) % 12 in (0, 1, 2, 3, 4, 5):
            c = lift(c, 0.02)
        if x in (1,) or y in (1,):
            c = lift(c, 0.02)
        if x == SIZE - 2 or y == SIZE - 2:
            c = lift(c, -0.02)
        for rx, ry in ((6, 6), (57, 6), (6, 57), (57, 57)):
            d = math.hypot(x - rx, y - ry)
            if d < 2.2:
                c = lift(rgb(70, 82, 88), -0.05 * d)
        return lift(c, (fbm(x, y, 71) - 0.5) * 0.03 + grain(x, y, 73) * 0.006)

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


# --------------------------------------------------------------------------
# Walls: bright, raised, clearly solid


def bevel(c, x, y, width=3, light=0.10, dark=0.14):
    """Raise the whole cell: lighter top and left edge, darker bottom and right."""
    if x < width or y < width:
        if x >= SIZE - width or y >= SIZE - width:
            return c
        return lift(c, light)
    if x >= SIZE - width or y >= SIZE - width:
        return lift(c, -dark)
    return c


def brick_wall(brick_w, brick_h, colour, mortar, seed, spread=0.08):
    def fn(x, y):
        row = y // brick_h
        off = (brick_w // 2) * (row % 2)
        bx = (x + off) // brick_w
        lx, ly = (x + off) % brick_w, y % brick_h
        if lx == 0 or ly == 0:
            c = lift(mortar, grain(x, y, seed) * 0.02)
        else:
            c = lift(colour, (hash01(bx, row, seed) - 0.5) * spread)
            c = lift(c, (fbm(x, y, seed + 3, (8, 4)) - 0.5) * 0.10)
            if lx == 1 or ly == 1:
                c = lift(c, 0.08)
            elif lx == brick_w - 1 or ly == brick_h - 1:
                c = lift(c, -0.09)
            c = lift(c, grain(x, y, seed + 5) * 0.025)
        return bevel(c, x, y)

    cv = Canvas()
    cv.fill_fn(fn)
    return cv


def wall_stone():
    return brick_wall(32, 16, rgb(116, 114, 110), rgb(62, 60, 58), 101)


def wall_red_brick():
    return brick_wall(16, 8, rgb(124, 66, 54), rgb(70, 60, 56), 111, 0.10)


def wall_rune_block():
    face = rgb(72, 96, 128)

    def fn(x, y):
        c = lift(face, (fbm(x, y, 121, (16, 8, 4)) - 0.5) * 0.12 + grain(x, y, 123) * 0.02)
        # a raised inner panel
        inner = 9 <= x <= 54 and 9 <= y <= 54
        if inner:
            c = lift(c, 0.04)
            if x == 9 or y == 9:
                c = lift(c, -0.12)
            elif x == 54 or y == 54:
                c = lift(c, 0.12)
        return bevel(c, x, y, 4, 0.14, 0.18)

    cv = Canvas()
    cv.fill_fn(fn)
    glow = rgb(150, 200, 255)
    rune = union(capsule(32, 18, 32, 46, 1.6), capsule(22, 26, 42, 26, 1.6),
                 capsule(24, 40, 40, 40, 1.6), circle(32, 33, 2.6))
    cv.paint(grow(rune, 1.5), rgb(40, 56, 80))
    cv.paint(rune, glow)
    for rx, ry in ((5, 5), (58, 5), (5, 58), (58, 58)):
        cv.paint(circle(rx + 0.5, ry + 0.5, 2.2), rgb(170, 180, 190))
    return cv


def wall_hedge():
    leaf = rgb(52, 118, 52)

    def fn(x, y):
        n = fbm(x, y, 131, (8, 4, 2))
        c = mix(rgb(22, 52, 24), leaf, n * 1.4 - 0.15)
        if hash01(x, y, 133) > 0.93:
            c = lift(c, 0.12)
        return bevel(c, x, y, 3, 0.08, 0.12)

    cv = Canvas()
    cv.fill_fn(fn)
    for k in range(7):
        bx, by = 6 + hash01(k, 1, 135) * 52, 6 + hash01(k, 2, 135) * 52
        cv.paint(circle(bx, by, 1.8), rgb(220, 90, 110))  # a few berries
    return cv


# --------------------------------------------------------------------------
# Chasms: holes drawn over the floor, deep and dark


def blob(cx, cy, r, amp, seed, lobes=7):
    """A noisy round outline."""
    phases = [hash01(k, 0, seed) * 6.283 for k in range(3)]

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        rr = r + amp * (math.sin(a * lobes + phases[0]) * 0.5
                        + math.sin(a * (lobes + 4) + phases[1]) * 0.3
                        + math.sin(a * 3 + phases[2]) * 0.4)
        return math.hypot(x - cx, y - cy) - rr

    return d


def chasm(outline, rim, wall_top, wall_bottom, deep, glow, glow_centre, seed):
    cv = Canvas()
    cv.paint(grow(outline, 2.5), lambda x, y: lift(rim, grain(x, y, seed) * 0.05))
    cv.paint(outline, wall_top)

    # The far (upper) inner wall is lit; the void below it sinks into black.
    inner = grow(outline, -1.0)

    def depth(x, y):
        d = -outline(x + 0.5, y + 0.5)  # distance inside the outline
        shifted = -outline(x + 0.5, y + 0.5 - 7.0)  # inside the outline moved down
        if shifted < 0.0:
            t = min(1.0, d / 9.0)
            c = mix(wall_top, wall_bottom, t)
            c = lift(c, (fbm(x, y, seed + 1, (8, 4)) - 0.5) * 0.10)
            return c
        t = min(1.0, shifted / 10.0)
        c = mix(wall_bottom, deep, t)
        gx, gy = glow_centre
        g = max(0.0, 1.0 - math.hypot(x - gx, y - gy) / 20.0)
        return mix(c, glow, g * g * 0.55)

    cv.paint(inner, depth)
    return cv


def chasm_pit():
    return chasm(blob(32, 32, 25, 2.6, 201), rgb(92, 80, 70), rgb(70, 58, 50),
                 rgb(24, 18, 30), rgb(4, 3, 8), rgb(70, 30, 110), (32, 40), 203)


def chasm_rift():
    outline = union(rbox(32, 32, 27, 27, 6))
    jag = blob(32, 32, 36, 3.0, 211, 11)
    shape = intersect(outline, jag)
    cv = chasm(shape, rgb(86, 86, 96), rgb(60, 60, 74), rgb(18, 18, 30),
               rgb(2, 2, 8), rgb(30, 40, 110), (32, 42), 213)
    # faint specks far below
    for k in range(9):
        sx, sy = 14 + hash01(k, 3, 215) * 36, 26 + hash01(k, 4, 215) * 26
        cv.paint(circle(sx, sy, 0.7), (0.55, 0.6, 0.9, 0.6))
    return cv


def chasm_ember():
    return chasm(blob(32, 33, 26, 3.4, 221, 5), rgb(84, 70, 64), rgb(66, 46, 40),
                 rgb(30, 12, 10), rgb(8, 2, 2), rgb(210, 60, 20), (32, 42), 223)


# --------------------------------------------------------------------------
# Exits: blue light, drawn over the floor and pulsing in the game


def radial_glow(cx, cy, r0, r1, colour, peak):
    def fn(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        t = 1.0 - (d - r0) / (r1 - r0)
        return (colour[0], colour[1], colour[2], max(0.0, min(1.0, t)) ** 2 * peak)

    return fn


def exit_portal():
    cv = Canvas()
    cv.paint(circle(32, 32, 31), radial_glow(32, 32, 16, 31, rgb(60, 120, 240), 0.8))
    ring = subtract(circle(32, 32, 24), circle(32, 32, 18))
    cv.paint(grow(ring, 1.0), rgb(20, 40, 110))

    def swirl(x, y):
        a = math.atan2(y + 0.5 - 32, x + 0.5 - 32)
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        s = 0.5 + 0.5 * math.sin(a * 3.0 + d * 0.45)
        return mix(rgb(50, 110, 230), rgb(150, 200, 255), s)

    cv.paint(ring, swirl)

    def core(x, y):
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        return mix(rgb(225, 240, 255), rgb(60, 120, 230), d / 18.0)

    cv.paint(circle(32, 32, 18), core)
    star = union(polygon([(32, 20), (34, 30), (44, 32), (34, 34), (32, 44), (30, 34), (20, 32), (30, 30)]))
    cv.paint(star, rgb(245, 250, 255))
    return cv


def exit_door():
    cv = Canvas()
    cv.paint(rbox(32, 34, 29, 28, 10), radial_glow(32, 34, 12, 32, rgb(80, 140, 240), 0.6))
    arch = union(rbox(32, 38, 15, 20), circle(32, 18, 15))
    arch = intersect(arch, rbox(32, 33, 15, 25))
    frame = grow(arch, 4.0)
    cv.paint(frame, lambda x, y: lift(rgb(90, 100, 130), grain(x, y, 301) * 0.05))
    cv.paint(arch, lambda x, y: mix(rgb(235, 245, 255), rgb(70, 130, 235), (y - 10) / 48.0))
    for k in range(3):  # steps leading out
        top = 48 + k * 4
        cv.paint(rbox(32, top + 1.5, 16 + k * 3, 1.5), rgb(140, 170, 220))
    cv.paint(capsule(32, 14, 32, 40, 1.2), (1.0, 1.0, 1.0, 0.5))
    return cv


def exit_gem():
    cv = Canvas()
    cv.paint(circle(32, 32, 31), radial_glow(32, 32, 10, 31, rgb(70, 160, 255), 0.75))
    gem = polygon([(32, 6), (56, 32), (32, 58), (8, 32)])
    cv.paint(grow(gem, 1.5), rgb(16, 40, 96))
    facets = [
        ([(32, 6), (56, 32), (32, 32)], rgb(120, 190, 255)),
        ([(56, 32), (32, 58), (32, 32)], rgb(40, 100, 210)),
        ([(32, 58), (8, 32), (32, 32)], rgb(60, 130, 235)),
        ([(8, 32), (32, 6), (32, 32)], rgb(170, 220, 255)),
    ]
    for pts, col in facets:
        cv.paint(polygon(pts), col)
    cv.paint(polygon([(32, 20), (44, 32), (32, 44), (20, 32)]), rgb(220, 240, 255))
    return cv


# --------------------------------------------------------------------------
# Splitters: four ways out, shimmering with noise in the game


def four_arrows(tip, base, half):
    """Triangles pointing out of the cell on its four sides."""
    c = SIZE / 2
    return union(
        polygon([(c, c - tip), (c + half, c - base), (c - half, c - base)]),
        polygon([(c + tip, c), (c + base, c + half), (c + base, c - half)]),
        polygon([(c, c + tip), (c - half, c + base), (c + half, c + base)]),
        polygon([(c - tip, c), (c - base, c - half), (c - base, c + half)]),
    )


def splitter_prism():
    cv = Canvas()
    arrows = four_arrows(30, 20, 8)
    cv.paint(grow(arrows, 1.5), rgb(50, 10, 60))
    cv.paint(arrows, rgb(230, 120, 240))
    gem = polygon([(32, 12), (52, 32), (32, 52), (12, 32)])
    cv.paint(grow(gem, 1.5), rgb(50, 10, 60))
    cv.paint(gem, lambda x, y: mix(rgb(250, 200, 255), rgb(150, 40, 190), (x + y - 24) / 56.0))
    cv.paint(polygon([(32, 20), (44, 32), (32, 44), (20, 32)]), rgb(255, 235, 255), 0.8)
    return cv


def splitter_cross():
    cv = Canvas()
    cross = union(rbox(32, 32, 5, 22, 2), rbox(32, 32, 22, 5, 2))
    arrows = four_arrows(31, 22, 9)
    shape = union(cross, arrows)
    cv.paint(grow(shape, 1.5), rgb(70, 45, 5))
    cv.paint(shape, lambda x, y: mix(rgb(255, 225, 110), rgb(200, 130, 20),
                                     math.hypot(x - 31.5, y - 31.5) / 30.0))
    cv.paint(grow(circle(32, 32, 9), 1.5), rgb(70, 45, 5))
    cv.paint(circle(32, 32, 9), rgb(255, 245, 200))
    cv.paint(circle(32, 32, 4), rgb(220, 150, 30))
    return cv


def splitter_orb():
    cv = Canvas()
    spokes = union(capsule(32, 32, 32, 12, 3), capsule(32, 32, 52, 32, 3),
                   capsule(32, 32, 32, 52, 3), capsule(32, 32, 12, 32, 3))
    arrows = subtract(four_arrows(31, 20, 9), circle(32, 32, 21))
    shape = union(spokes, arrows)
    cv.paint(grow(shape, 1.5), rgb(10, 50, 60))
    cv.paint(shape, rgb(120, 240, 230))
    cv.paint(grow(circle(32, 32, 11), 1.5), rgb(10, 50, 60))
    cv.paint(circle(32, 32, 11), lambda x, y: mix(rgb(240, 255, 255), rgb(40, 180, 190),
                                                  math.hypot(x - 28, y - 28) / 14.0))
    return cv


# --------------------------------------------------------------------------
# Players: drawn facing north, turned for the other facings.  Each has a
# pointed front and eyes or a nose toward it, so its facing reads at once
# even when drawn faint and small.


OUTLINE_W = 2.0


def outlined(cv, shape, outline, fill):
    cv.paint(grow(shape, OUTLINE_W), outline)
    cv.paint(shape, fill)


def player_wisp():
    cv = Canvas()
    body = smooth_union(circle(32, 38, 17), polygon([(32, 5), (47, 33), (17, 33)]), 6.0)
    outlined(cv, body, rgb(70, 36, 8),
             lambda x, y: mix(rgb(255, 236, 120), rgb(240, 140, 30), (y - 6) / 50.0))
    cv.paint(ellipse(27, 44, 7, 4), (1.0, 1.0, 1.0, 0.25))
    for ex in (25.5, 38.5):
        cv.paint(ellipse(ex, 29, 4.6, 5.6), rgb(255, 255, 255))
        cv.paint(circle(ex, 26.5, 2.6), rgb(20, 16, 30))
    return cv


def player_ship():
    cv = Canvas()
    hull = polygon([(32, 4), (54, 54), (32, 44), (10, 54)])
    outlined(cv, hull, rgb(60, 12, 8),
             lambda x, y: mix(rgb(255, 150, 90), rgb(200, 50, 30), abs(x - 31.5) / 22.0))
    cv.paint(polygon([(32, 12), (37, 32), (32, 36), (27, 32)]), rgb(255, 250, 235))
    cv.paint(capsule(32, 46, 32, 56, 3.0), rgb(255, 220, 90), 0.9)  # exhaust at the back
    return cv


def player_beetle():
    cv = Canvas()
    dark = rgb(10, 44, 20)
    legs = union(*[capsule(32, 32 + k * 8, 32 + s * 22, 28 + k * 10, 1.6)
                   for k in range(3) for s in (-1, 1)])
    cv.paint(legs, dark)
    antennae = union(capsule(28, 14, 20, 3, 1.6), capsule(36, 14, 44, 3, 1.6))
    cv.paint(antennae, dark)
    outlined(cv, ellipse(32, 38, 15, 19), dark,
             lambda x, y: mix(rgb(150, 240, 110), rgb(40, 150, 60), math.hypot(x - 26, y - 30) / 24.0))
    cv.paint(capsule(32, 22, 32, 56, 0.8), dark)
    outlined(cv, circle(32, 17, 8.5), dark, rgb(70, 190, 90))
    for ex in (28, 36):
        cv.paint(circle(ex, 14, 2.6), rgb(255, 255, 255))
        cv.paint(circle(ex, 13, 1.3), rgb(0, 0, 0))
    return cv


def player_eye():
    cv = Canvas()
    dark = rgb(60, 10, 40)
    pointer = polygon([(32, 2), (42, 16), (22, 16)])
    outlined(cv, pointer, dark, rgb(255, 110, 180))
    outlined(cv, circle(32, 36, 19), dark,
             lambda x, y: mix(rgb(255, 255, 255), rgb(220, 190, 210), math.hypot(x - 28, y - 30) / 26.0))
    cv.paint(circle(32, 26, 9.5), lambda x, y: mix(rgb(120, 60, 200), rgb(230, 70, 160), (y - 17) / 19.0))
    cv.paint(circle(32, 24.5, 4.5), rgb(10, 4, 16))
    cv.paint(circle(29, 22, 1.8), rgb(255, 255, 255))
    return cv


# --------------------------------------------------------------------------
# The sets

SETS = {
    "floors": [floor_flagstones, floor_cobbles, floor_planks, floor_diamonds, floor_sand, floor_plate],
    "walls": [wall_stone, wall_red_brick, wall_rune_block, wall_hedge],
    "chasms": [chasm_pit, chasm_rift, chasm_ember],
    "exits": [exit_portal, exit_door, exit_gem],
    "splitters": [splitter_prism, splitter_cross, splitter_orb],
}
PLAYERS = [player_wisp, player_ship, player_beetle, player_eye]

# Clockwise quarter turns from the north-facing drawing, by facing e, n, w, s.
FACING_TURNS = {"e": 1, "n": 0, "w": 3, "s": 2}


def build_all():
    """Returns {relative path: Canvas} for every sprite file."""
    out = {}
    for name, makers in SETS.items():
        for k, make in enumerate(makers):
            cv = make()
            cv.bleed()
            out["%s/%s.png" % (name, ALPHABET[k])] = cv
    for k, make in enumerate(PLAYERS):
        base = make()
        for letter in FACING_LETTERS:
            cv = base.rotated_cw(FACING_TURNS[letter])
            cv.bleed()
            out["players/%s_%s.png" % (ALPHABET[k], letter)] = cv
    return out


def contact_sheet(sprites, path, scale=2):
    """One PNG with every sprite over a mid-grey and a dark floor, for review."""
    names = sorted(sprites)
    cols = 8
    tile = SIZE * scale + 8
    rows = (len(names) + cols - 1) // cols
    w, h = cols * tile, rows * tile
    img = bytearray([40, 40, 40, 255] * (w * h))
    floor = sprites["floors/0.png"]
    for i, name in enumerate(names):
        cv = sprites[name]
        ox, oy = (i % cols) * tile + 4, (i // cols) * tile + 4
        for y in range(SIZE * scale):
            for x in range(SIZE * scale):
                sx, sy = x // scale, y // scale
                p = cv.get(sx, sy)
                f = floor.get(sx, sy)
                a = p[3]
                c = [p[k] * a + f[k] * (1.0 - a) for k in range(3)]
                o = ((oy + y) * w + ox + x) * 4
                img[o:o + 3] = bytes(int(round(min(1.0, max(0.0, v)) * 255)) for v in c)
    write_png(path, w, h, bytes(img))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "game", "_", "sprites"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="sprites directory to write")
    ap.add_argument("--sheet", help="also write a contact sheet PNG here")
    args = ap.parse_args(argv)

    sprites = build_all()
    for rel, cv in sorted(sprites.items()):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, SIZE, SIZE, cv.to_rgba_bytes())
    if args.sheet:
        contact_sheet(sprites, args.sheet)
    print("wrote %d sprites to %s" % (len(sprites), args.out))


if __name__ == "__main__":
    main(sys.argv[1:])
