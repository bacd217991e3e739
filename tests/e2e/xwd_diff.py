#!/usr/bin/env python3
"""Where two window dumps of the same size differ.

Usage: xwd_diff.py <a.xwd> <b.xwd>
Prints "same", or "W H x0 y0 x1 y1": the size of the pictures and the
smallest box (corners included) holding every pixel that differs.
"""
import struct
import sys


def pixels(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    start = header_size + 12 * ncolors
    return width, height, bits_per_pixel // 8, bytes_per_line, data[start:start + bytes_per_line * height]


def main():
    wa, ha, pa, la, a = pixels(sys.argv[1])
    wb, hb, pb, lb, b = pixels(sys.argv[2])
    if (wa, ha, pa, la) != (wb, hb, pb, lb):
        print("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
        return 1
    box = None
    for y in range(ha):
        row_a, row_b = a[y * la:y * la + wa * pa], b[y * lb:y * lb + wb * pb]
        if row_a == row_b:
            continue
        xs = [x for x in range(wa) if row_a[x * pa:(x + 1) * pa] != row_b[x * pb:(x + 1) * pb]]
        x0, x1 = xs[0], xs[-1]
        if box is None:
            box = [x0, y, x1, y]
        else:
            box = [min(box[0], x0), box[1], max(box[2], x1), y]
    print("same" if box is None else "%d %d %d %d %d %d" % (wa, ha, *box))
    return 0


sys.exit(main())
