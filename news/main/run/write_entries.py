#!/usr/bin/env python3
"""Writes Dravolin's entry file for scripts/run: one watched page on the demo server.

    write_entries.py ENTRY_FILE PAGE_URL
"""
import struct
import sys


def text(s):
    b = s.encode("cp1250")
    return struct.pack("<H", len(b)) + b


def entry(name, url, template, fmt=""):
    return (text(name) + struct.pack("<h", -1) + text(template) + text(url) + text(fmt)
            + struct.pack("<h", 0) + struct.pack("<d", 0.0) + struct.pack("<h", 0) + text("")
            + struct.pack("<h", 0) + struct.pack("<h", 0) + struct.pack("<h", 0) + text(""))


with open(sys.argv[1], "wb") as f:
    # The template engine captures each field once: one group of three fields per news item.
    items = 5
    f.write(entry("Správy z Dolného Vrbova", sys.argv[2],
                  '<div class="sprava"><a href="{$}">{$}</a><p>{$}</p></div>' * items,
                  '<li><a href="{$1}">{$2}</a> - {$3}' * items))
