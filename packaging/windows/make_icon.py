#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Draws hwsummary's icon, a processor chip with a summary's three lines on it, and writes it
as a Windows icon file with 16, 24, 32, 48 and 256 pixel images.

    python3 packaging/windows/make_icon.py [OUTPUT]   (default: hwsummary.ico beside this file)

The small images are 32-bit bitmaps, the 256 pixel one a PNG, as Windows expects. The output
depends on nothing but this script, so rerunning it gives the same bytes.
"""
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel and axis, for smooth edges

BODY = (40, 62, 92)
PIN = (196, 202, 210)
LINES = ((120, 200, 120), (240, 190, 80), (110, 170, 235))


def inside_rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def colour_at(x, y):
    """The colour (r, g, b) at a point of the unit square, or None where it is transparent."""
    # Three bars on the chip, one per summary line.
    for i, colour in enumerate(LINES):
        top = 0.33 + i * 0.13
        if 0.30 <= x <= 0.70 - 0.08 * i and top <= y <= top + 0.07:
            return colour
    if inside_rounded(x, y, 0.18, 0.18, 0.82, 0.82, 0.07):
        return BODY
    # Four pins on each side.
    for k in range(4):
        a = 0.25 + k * 0.14
        if a <= x <= a + 0.08 and (0.06 <= y < 0.18 or 0.82 < y <= 0.94):
            return PIN
        if a <= y <= a + 0.08 and (0.06 <= x < 0.18 or 0.82 < x <= 0.94):
            return PIN
    return None


def render(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        hits += 1
                        acc = [a + b for a, b in zip(acc, c)]
            if hits:
                row.append(tuple(a // hits for a in acc) + (255 * hits // SAMPLES**2,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(size, rows):
    """An icon image as a BITMAPINFOHEADER, bottom-up BGRA pixels and the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon():
    images = [png(s, render(s)) if s >= 256 else bitmap(s, render(s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "hwsummary.ico")
    with open(target, "wb") as f:
        f.write(icon())


if __name__ == "__main__":
    main()
