#!/usr/bin/env python3
"""Writes the shipped skins into the program's "skins" folder.

usage: make_skins.py SOURCE_DIR OUTPUT_DIR

Description files (*.ini) and fragments (*.htm) are UTF-8 sources; the program reads them as
windows-1250 with CR LF line ends, so each is converted strictly (an unmappable character fails
the build). The pictures of the picture skin are painted here as 24-bit BMP files.
"""
import os
import struct
import sys


def convert_text(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    data = text.encode("cp1250")  # strict: fails on a character windows-1250 lacks
    with open(target, "wb") as f:
        f.write(data)


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # BMP rows run bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def paint_pictures(out):
    # A band from leaf green to pale green for the page's top and bottom.
    def band(x, y):
        t = x / 255
        return (int(60 + 150 * t), int(120 + 110 * t), int(30 + 160 * t))
    write_bmp(os.path.join(out, "obrazky_pruh.bmp"), 256, 24, band)

    # A small leaf: a green ellipse with a darker vein on the page colour.
    def leaf(x, y):
        cx, cy = 5.5, 5.5
        dx, dy = (x - cx) / 5.5, (y - cy) / 3.2
        u, v = (dx + dy) / 1.4142, (dy - dx) / 1.4142
        if u * u * 0.6 + v * v * 2.2 <= 1.0:
            return (40, 110, 20) if abs(x - y) <= 0 else (90, 170, 50)
        return (244, 248, 236)
    write_bmp(os.path.join(out, "obrazky_list.bmp"), 12, 12, leaf)


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if name.endswith((".ini", ".htm")):
            convert_text(os.path.join(source, name), os.path.join(out, name))
    paint_pictures(out)


if __name__ == "__main__":
    main()
