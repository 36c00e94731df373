#!/usr/bin/env python3
"""Draws Vortel's icon: a settings sheet with a red removal badge, 16 and 32 pixels, 16 colours.

Usage: make_icon.py OUTPUT.ico
Sixteen-colour images with a transparency mask show the same on every Windows version.
"""
import struct
import sys

# The standard 16-colour palette (R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, NAVY, SILVER, GRAY, RED, WHITE = 0, 1, 4, 7, 8, 9, 15
TRANSPARENT = None


def pixel(x, y):
    """Colour index at a point of the 32-unit design square, or TRANSPARENT."""
    # Red badge with a white bar, over the lower right corner of the sheet.
    dx, dy = x - 22.5, y - 22.5
    d2 = dx * dx + dy * dy
    if d2 <= 8.5 * 8.5:
        if abs(dy) <= 1.6 and abs(dx) <= 5.5:
            return WHITE
        return MAROON if d2 > 7.2 * 7.2 else RED
    # The sheet: navy frame, white page, grey lines for the stored settings.
    if 4 <= x < 22 and 2 <= y < 29:
        if x < 5.2 or x >= 20.8 or y < 3.2 or y >= 27.8:
            return NAVY
        if 7.5 <= x < 18.5 and any(line <= y < line + 1.5 for line in (7, 11, 15, 19)):
            return GRAY
        return WHITE
    return TRANSPARENT


def image(size):
    scale = 32.0 / size
    rows = [[pixel((x + 0.5) * scale, (y + 0.5) * scale) for x in range(size)] for y in range(size)]
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        line = bytearray()
        for x in range(0, size, 2):
            hi, lo = (c if c is not None else BLACK for c in row[x:x + 2])
            line.append(hi << 4 | lo)
        xor += line + bytes(-len(line) % 4)
        bits = bytearray()
        for x in range(0, size, 8):
            byte = 0
            for i, c in enumerate(row[x:x + 8]):
                if c is TRANSPARENT:
                    byte |= 0x80 >> i
            bits.append(byte)
        mask += bits + bytes(-len(bits) % 4)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def main():
    images = [(size, image(size)) for size in (32, 16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
