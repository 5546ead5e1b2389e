#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Vantrel's artwork and writes it under gui/resources/:

  vantrel.ico      the program icon: 48, 32, 24, 16 px in 16 colours, the
                   same in 256 colours, 128, 48, 32, 24, 16 px in 32-bit
                   colour with alpha (13 images)
  generate.bmp     "Gerar sequência": a page with two green circling arrows
  save.bmp         "Salvar como...": a green diskette
  icons/NxN.png    the icon for the Linux desktop

Plain Python 3 (zlib and struct only), so anyone can redraw it. The face is
drawn anew for each size with strokes and features sized in whole pixels of
that size; the 16 px face is placed pixel by pixel.

Usage: scripts/draw-artwork.py [OUTPUT_DIR]   (default: gui/resources)
"""
import math
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "gui", "resources")

# ------------------------------------------------------------ rasteriser --

def render(size, shapes, ss):
    """shapes: list of (inside(x, y) -> bool, colour(x, y) -> (r, g, b)) in
    pixel coordinates, painted in order. Returns rows of (r, g, b, a) with
    alpha from coverage and colour averaged over the covered samples only,
    so edges never blend with whatever lies outside the picture."""
    rows = []
    step = 1.0 / ss
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = n = 0
            for sy in range(ss):
                y = py + (sy + 0.5) * step
                for sx in range(ss):
                    x = px + (sx + 0.5) * step
                    colour = None
                    for inside, paint in shapes:
                        if inside(x, y):
                            colour = paint(x, y)
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        n += 1
            if n:
                row.append((round(r / n), round(g / n), round(b / n),
                            round(255 * n / (ss * ss))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_arc(cx, cy, r, width, a0, a1):
    """Part of a ring between angles a0..a1 (degrees, y down, 0 = east)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def heart(cx, cy, s):
    """The classic heart curve, s = half its width, point down."""
    def inside(x, y):
        u = (x - cx) / s
        v = -(y - cy) / s + 0.15
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def triangle(p0, p1, p2):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
    def inside(x, y):
        d0, d1, d2 = side(p0, p1, x, y), side(p1, p2, x, y), side(p2, p0, x, y)
        return (d0 >= 0 and d1 >= 0 and d2 >= 0) or (d0 <= 0 and d1 <= 0 and d2 <= 0)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def solid(c):
    return lambda x, y: c


def gradient(size, top, bottom):
    def paint(x, y):
        t = max(0.0, min(1.0, (x + y) / (2 * size)))
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return paint

# --------------------------------------------------------------- the face --

YELLOW_LIGHT = (255, 236, 90)
YELLOW_DARK = (247, 186, 16)
OUTLINE = (150, 88, 0)
RED = (222, 24, 48)
RED_DARK = (140, 0, 20)
MOUTH = (120, 60, 0)


def face(size):
    """The smiling face with heart eyes, drawn for `size` pixels: the
    outline, the mouth and the hearts' rims are whole pixels wide there."""
    c = size / 2
    line = max(1.0, round(size / 24))          # outline width in pixels
    r = size / 2 - 0.5
    eye_s = max(2.2, size * 0.13)              # heart half width
    eye_y = size * 0.40
    eye_dx = size * 0.19
    mouth_w = max(1.2, round(size / 14))
    shapes = [
        (circle(c, c, r), solid(OUTLINE)),
        (circle(c, c, r - line), gradient(size, YELLOW_LIGHT, YELLOW_DARK)),
        (ring_arc(c, size * 0.47, size * 0.27, mouth_w, 25, 155), solid(MOUTH)),
    ]
    for ex in (c - eye_dx, c + eye_dx):
        if size >= 32:
            shapes.append((heart(ex, eye_y, eye_s + line * 0.8), solid(RED_DARK)))
        shapes.append((heart(ex, eye_y, eye_s), solid(RED)))
    ss = 4 if size <= 64 else 3
    return render(size, shapes, ss)


# 16 px, placed by hand: a 1-pixel outline, 3x3 hearts, a 1-pixel smile.
FACE16 = [
    "......oooo......",
    "....ooYYYYoo....",
    "...oYYYYYYYYo...",
    "..oYYYYYYYYYYo..",
    ".oYRRYRRYRRYRRo.",
    ".oYRRRRRYRRRRRo.",
    "oYYRRRRRYRRRRRyo",
    "oYYYRRRYYYRRRyyo",
    "oYYYYRYYYYYRyyyo",
    "oYYYYYYYYYYyyyyo",
    ".oYYmYYYYYYmyyo.",
    ".oYYYmmYYmmyyyo.",
    "..oYYYYmmyyyyo..",
    "...oyyyyyyyyo...",
    "....ooyyyyoo....",
    "......oooo......",
]
PALETTE16 = {".": None, "o": OUTLINE, "Y": YELLOW_LIGHT, "y": YELLOW_DARK,
             "R": RED, "m": MOUTH}


def face16():
    return [[(PALETTE16[ch] + (255,)) if PALETTE16[ch] else (0, 0, 0, 0)
             for ch in line] for line in FACE16]

# ----------------------------------------------------------- the buttons --

MAGENTA = (255, 0, 255)
GREEN = (34, 160, 52)
GREEN_DARK = (10, 90, 24)


def page_with_arrows():
    shapes = [
        # the page, its folded corner and a few lines of text
        (triangle((6, 2), (20, 2), (6, 16)), solid((90, 90, 90))),
        (rect(5, 2, 23, 30), solid((90, 90, 90))),
        (triangle((17, 2), (23, 8), (17, 8)), solid(MAGENTA)),
        (rect(6, 3, 22, 29), solid((255, 255, 255))),
        (triangle((16.5, 2.5), (23, 9), (16.5, 9)), solid((205, 205, 205))),
    ]
    # folded corner cut out of the page outline: keep shapes in order
    shapes = [s for s in shapes if s[1](0, 0) != MAGENTA]
    for y in (11, 14, 17):
        shapes.append((rect(8, y, 15, y + 1), solid((150, 150, 150))))
    # two green arrows chasing each other round a circle
    cx, cy, r, w = 21, 21, 7, 3
    for a0, a1, head in ((200, 330, 340), (20, 150, 160)):
        shapes.append((ring_arc(cx, cy, r, w + 1.6, a0 - 4, a1), solid(GREEN_DARK)))
        shapes.append((ring_arc(cx, cy, r, w, a0, a1), solid(GREEN)))
        t = math.radians(head)
        tip = (cx + r * math.cos(t) + 3.2 * math.cos(t + math.pi / 2),
               cy + r * math.sin(t) + 3.2 * math.sin(t + math.pi / 2))
        base = math.radians(a1 - 2)
        outer = (cx + (r + 4) * math.cos(base), cy + (r + 4) * math.sin(base))
        inner = (cx + (r - 4) * math.cos(base), cy + (r - 4) * math.sin(base))
        shapes.append((triangle(tip, outer, inner), solid(GREEN)))
    return render(32, shapes, 4)


def diskette():
    shapes = [
        (rounded(3, 3, 29, 29, 2), solid(GREEN_DARK)),
        (rounded(4, 4, 28, 28, 1.5), solid(GREEN)),
        # metal shutter with its window
        (rect(9, 4, 23, 12), solid((200, 205, 210))),
        (rect(18, 5, 21, 11), solid((70, 75, 80))),
        # label
        (rect(7, 16, 25, 28), solid((250, 250, 245))),
        (rect(9, 19, 23, 20), solid((170, 170, 170))),
        (rect(9, 22, 23, 23), solid((170, 170, 170))),
        (rect(9, 25, 19, 26), solid((170, 170, 170))),
    ]
    return render(32, shapes, 4)


def on_magenta(rows):
    """Whatever is less than half covered is background: pure magenta, so the
    window's see-through colour leaves no pink fringe."""
    return [[p[:3] if p[3] >= 128 else MAGENTA for p in row] for row in rows]

# ---------------------------------------------------------------- writers --

def bmp24(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835,
                       2835, 0, 0)
    return header + info + data


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
         (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128),
         (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def palette256():
    cube = [(r, g, b) for r in range(0, 256, 51) for g in range(0, 256, 51)
            for b in range(0, 256, 51)]
    greys = [(v, v, v) for v in range(8, 256, 10)][:256 - 216 - 16]
    return (VGA16 + cube + greys)[:256]


def nearest(colour, palette, cache):
    if colour not in cache:
        cache[colour] = min(range(len(palette)), key=lambda i: sum(
            (a - b) ** 2 for a, b in zip(colour, palette[i])))
    return cache[colour]


def ico_image(rows, bits):
    """One icon image in the BMP layout icons use: header with double
    height, palette, colour bits bottom-up, then the 1-bit AND mask."""
    h, w = len(rows), len(rows[0])
    palette = {4: VGA16, 8: palette256()}.get(bits, [])
    cache = {}
    stride = ((w * bits + 31) // 32) * 4
    xor = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 32:
            for r, g, b, a in row:
                line += bytes((b, g, r, a))
        else:
            idx = [nearest(p[:3], palette, cache) if p[3] >= 128 else 0
                   for p in row]
            if bits == 8:
                line += bytes(idx)
            else:
                for i in range(0, w, 2):
                    line.append((idx[i] << 4) | (idx[i + 1] if i + 1 < w else 0))
        xor += line + bytes(stride - len(line))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0,
                       len(xor) + len(mask), 0, 0, len(palette), 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return info + pal + bytes(xor) + bytes(mask)


def ico(images):
    """images: list of (rows, bits)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    blobs = b""
    for rows, bits in images:
        blob = ico_image(rows, bits)
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256,
                               16 if bits == 4 else 0, 0, 1, bits, len(blob),
                               offset)
        offset += len(blob)
        blobs += blob
    return head + entries + blobs

# ------------------------------------------------------------------ main --

def main():
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    faces = {16: face16()}
    for size in (24, 32, 48, 64, 128, 256):
        faces[size] = face(size)
    images = ([(faces[s], 4) for s in (48, 32, 24, 16)] +
              [(faces[s], 8) for s in (48, 32, 24, 16)] +
              [(faces[s], 32) for s in (128, 48, 32, 24, 16)])
    with open(os.path.join(OUT, "vantrel.ico"), "wb") as f:
        f.write(ico(images))
    for size, rows in faces.items():
        with open(os.path.join(OUT, "icons", f"{size}x{size}.png"), "wb") as f:
            f.write(png(rows))
    with open(os.path.join(OUT, "generate.bmp"), "wb") as f:
        f.write(bmp24(on_magenta(page_with_arrows())))
    with open(os.path.join(OUT, "save.bmp"), "wb") as f:
        f.write(bmp24(on_magenta(diskette())))


if __name__ == "__main__":
    main()
