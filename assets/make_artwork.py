#!/usr/bin/env python3
"""Draws the maker's logo mark: a rounded badge with a stylised V cut out of it.

The image is 700 x 527 pixels, 8-bit grey with alpha, not interlaced. Every
pixel is white; the shape lives in the alpha channel alone, antialiased from
signed distances. Only the standard library is used and the output is the same
on every run, so anyone can rebuild the exact picture.

Usage: make_artwork.py OUTPUT.png
"""

import math
import struct
import sys
import zlib

WIDTH = 700
HEIGHT = 527

# Badge: a rounded rectangle filling the canvas with a small margin.
BADGE_CENTRE = (350.0, 263.5)
BADGE_HALF = (330.0, 243.5)
BADGE_RADIUS = 96.0

# A thin ring cut just inside the badge's edge.
RING_INSET = 30.0
RING_HALF_WIDTH = 7.0

# The V: two round-capped strokes meeting at the bottom point.
V_LEFT_TOP = (218.0, 128.0)
V_RIGHT_TOP = (482.0, 128.0)
V_BOTTOM = (350.0, 398.0)
V_HALF_WIDTH = 46.0


def rounded_box_distance(px, py, centre, half, radius):
    """Signed distance to a rounded rectangle, negative inside."""
    qx = abs(px - centre[0]) - (half[0] - radius)
    qy = abs(py - centre[1]) - (half[1] - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def segment_distance(px, py, a, b):
    """Distance from a point to the segment a-b."""
    abx, aby = b[0] - a[0], b[1] - a[1]
    apx, apy = px - a[0], py - a[1]
    t = (apx * abx + apy * aby) / (abx * abx + aby * aby)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(apx - abx * t, apy - aby * t)


def coverage(distance):
    """Fraction of a pixel covered by a shape at this signed distance."""
    return min(max(0.5 - distance, 0.0), 1.0)


def alpha_at(px, py):
    badge = rounded_box_distance(px, py, BADGE_CENTRE, BADGE_HALF, BADGE_RADIUS)
    ring_half = (BADGE_HALF[0] - RING_INSET, BADGE_HALF[1] - RING_INSET)
    ring = abs(rounded_box_distance(px, py, BADGE_CENTRE, ring_half, BADGE_RADIUS - RING_INSET)) - RING_HALF_WIDTH
    v = min(segment_distance(px, py, V_LEFT_TOP, V_BOTTOM),
            segment_distance(px, py, V_RIGHT_TOP, V_BOTTOM)) - V_HALF_WIDTH
    a = coverage(badge) * (1.0 - coverage(ring)) * (1.0 - coverage(v))
    return int(round(a * 255.0))


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def make_png():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # filter: none
        py = y + 0.5
        for x in range(WIDTH):
            rows.append(255)
            rows.append(alpha_at(x + 0.5, py))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 4, 0, 0, 0)  # 8-bit grey + alpha, no interlace
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + png_chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], "wb") as out:
        out.write(make_png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
