#!/usr/bin/env python3
"""Writes Dravolin's shipped page store "dv.bin" from the UTF-8 page sources.

Usage: make_dvbin.py OUTPUT PAGES_DIR

Each page becomes one key/value record in the store format the program reads: a text is a 16-bit
little-endian byte count and the windows-1250 bytes (a text of 65535 bytes or more: the count
0xFFFF, then a 32-bit count). Line ends become CR LF. A character windows-1250 cannot hold stops
the build rather than shipping a "?" in its place.
"""
import os
import struct
import sys

# The records in the order they are written; the key is the file name without ".htm".
PAGES = ["intro", "prazdne", "edit", "editweb", "editmail"]


def encode_text(text):
    data = text.encode("cp1250", errors="strict")
    if len(data) >= 0xFFFF:
        return struct.pack("<HI", 0xFFFF, len(data)) + data
    return struct.pack("<H", len(data)) + data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    output, pages_dir = sys.argv[1], sys.argv[2]
    out = bytearray()
    for key in PAGES:
        path = os.path.join(pages_dir, key + ".htm")
        with open(path, encoding="utf-8") as f:
            page = f.read()
        page = page.replace("\r\n", "\n").replace("\n", "\r\n")
        try:
            out += encode_text(key) + encode_text(page)
        except UnicodeEncodeError as e:
            sys.exit(f"{path}: character {page[e.start]!r} at offset {e.start} has no windows-1250 form")
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temp = output + ".new"
    with open(temp, "wb") as f:
        f.write(out)
    os.replace(temp, output)


if __name__ == "__main__":
    main()
