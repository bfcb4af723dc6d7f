#!/usr/bin/env python3
"""Draws the program's main icon, a tilted purple mobile phone with a cyan screen and a
dark blue keypad, and writes kaldora.ico: 16x16 and 32x32, each in 16 colours and in 32-bit
colour with alpha. Standard library only. Run from anywhere: python3 make_icon.py"""

import math
import os
import struct

# The Windows 16-colour palette; the 16-colour images use it as it stands.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
OUTLINE, PURPLE, LIGHT_PURPLE, SCREEN, SCREEN_EDGE, KEY = 0, 5, 13, 14, 6, 4

TILT_DEGREES = -18  # the top leans to the right

# The phone upright, in units of a 32-pixel picture, centred on (0, 0).
BODY_W, BODY_H = 14.0, 26.0
ANTENNA = (2.5, -BODY_H / 2 - 4.0, 5.0, -BODY_H / 2 + 1.0)  # x0, y0, x1, y1
SCREEN_BOX = (-4.5, -9.5, 4.5, -1.5)
KEYPAD_TOP, KEY_W, KEY_H, KEY_GAP = 1.5, 2.4, 1.8, 0.9


def part_at(x, y, pixel):
    """The palette colour of the upright phone at (x, y), or None outside it. `pixel` is
    the size of one picture pixel in these units: lines stay a pixel wide when small, and
    the keys of a small picture merge into one dark blue pad."""
    x0, y0, x1, y1 = ANTENNA
    if x0 <= x <= x1 and y0 <= y <= y1:
        return OUTLINE if min(x - x0, x1 - x, y - y0) < 0.9 * pixel else PURPLE
    hw, hh, r = BODY_W / 2, BODY_H / 2, 3.0
    # Rounded corners.
    cx, cy = min(max(x, -hw + r), hw - r), min(max(y, -hh + r), hh - r)
    edge = r - math.hypot(x - cx, y - cy)
    if edge < 0:
        return None
    if edge < 1.1 * pixel:
        return OUTLINE
    sx0, sy0, sx1, sy1 = SCREEN_BOX
    if sx0 <= x <= sx1 and sy0 <= y <= sy1:
        inner = min(x - sx0, sx1 - x, y - sy0, sy1 - y)
        return SCREEN_EDGE if inner < 0.9 * pixel and pixel < 2 else SCREEN
    keys_w = 3 * KEY_W + 2 * KEY_GAP - (2.0 if pixel >= 2 else 0.0)
    kx = x + keys_w / 2
    ky = y - KEYPAD_TOP
    if 0 <= kx <= keys_w and 0 <= ky <= 4 * KEY_H + 3 * KEY_GAP:
        col, row = kx % (KEY_W + KEY_GAP), ky % (KEY_H + KEY_GAP)
        if pixel >= 2 or (col <= KEY_W and row <= KEY_H):
            return KEY
    return LIGHT_PURPLE if x < -hw + 1.3 + 1.3 * pixel else PURPLE


def sample(size, px, py):
    """The colour at a point of a size x size picture, through the tilt."""
    scale = 32.0 / size
    x, y = (px - size / 2) * scale, (py - size / 2) * scale + 1.0
    a = math.radians(-TILT_DEGREES)
    ux = x * math.cos(a) - y * math.sin(a)
    uy = x * math.sin(a) + y * math.cos(a)
    return part_at(ux, uy, scale)


def picture_16_colours(size):
    """Palette indices, None for transparent, sampled at pixel centres."""
    return [[sample(size, c + 0.5, r + 0.5) for c in range(size)] for r in range(size)]


def picture_true_colour(size, n=4):
    """BGRA pixels, the edges smoothed by n x n samples per pixel."""
    rows = []
    for r in range(size):
        row = []
        for c in range(size):
            acc = [0, 0, 0]
            hits = 0
            for i in range(n):
                for j in range(n):
                    part = sample(size, c + (j + 0.5) / n, r + (i + 0.5) / n)
                    if part is not None:
                        rgb = PALETTE[part]
                        acc = [a + b for a, b in zip(acc, rgb)]
                        hits += 1
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                red, green, blue = (v // hits for v in acc)
                row.append((blue, green, red, 255 * hits // (n * n)))
        rows.append(row)
    return rows


def and_mask(size, transparent):
    """The 1-bit mask, bottom-up, rows padded to 4 bytes: 1 where transparent."""
    stride = (size + 31) // 32 * 4
    out = bytearray()
    for r in reversed(range(size)):
        row = bytearray(stride)
        for c in range(size):
            if transparent(r, c):
                row[c // 8] |= 0x80 >> (c % 8)
        out += row
    return bytes(out)


def dib_header(size, bits, palette_entries):
    image = (size * bits + 31) // 32 * 4 * size
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, image, 0, 0,
                       palette_entries, 0)


def image_16_colours(size):
    pixels = picture_16_colours(size)
    data = bytearray(dib_header(size, 4, 16))
    for rgb in PALETTE:
        data += bytes((rgb[2], rgb[1], rgb[0], 0))
    stride = (size * 4 + 31) // 32 * 4
    for r in reversed(range(size)):
        row = bytearray(stride)
        for c in range(size):
            index = pixels[r][c] if pixels[r][c] is not None else 0
            row[c // 2] |= index << (4 if c % 2 == 0 else 0)
        data += row
    data += and_mask(size, lambda r, c: pixels[r][c] is None)
    return bytes(data)


def image_true_colour(size):
    pixels = picture_true_colour(size)
    data = bytearray(dib_header(size, 32, 0))
    for r in reversed(range(size)):
        for b, g, rd, a in pixels[r]:
            data += bytes((b, g, rd, a))
    data += and_mask(size, lambda r, c: pixels[r][c][3] == 0)
    return bytes(data)


def icon_file(images):
    """images: (size, colour count, bits, data) in directory order."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, colours, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for image in images:
        out += image[3]
    return bytes(out)


def main():
    images = []
    for size in (32, 16):
        images.append((size, 16, 4, image_16_colours(size)))
        images.append((size, 0, 32, image_true_colour(size)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kaldora.ico")
    with open(path, "wb") as f:
        f.write(icon_file(images))


if __name__ == "__main__":
    main()
