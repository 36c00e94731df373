#!/usr/bin/env python3
"""Builds the program's help file from the Slovak UTF-8 sources.

usage: make_help.py SOURCE_DIR WORK_DIR OUTPUT_FILE CHMCMD

The sources are converted strictly to windows-1250 (the help viewer of a Slovak system reads them
so) into WORK_DIR, compiled there by CHMCMD (Free Pascal's CHM compiler) and the result is copied
to OUTPUT_FILE.
"""
import os
import shutil
import subprocess
import sys


def main():
    source, work, output, chmcmd = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    project = None
    for name in sorted(os.listdir(source)):
        if not name.endswith((".htm", ".hhc", ".hhp")):
            continue
        with open(os.path.join(source, name), encoding="utf-8") as f:
            text = f.read().replace("\r\n", "\n").replace("\n", "\r\n")
        with open(os.path.join(work, name), "wb") as f:
            f.write(text.encode("cp1250"))
        if name.endswith(".hhp"):
            project = name
    built = os.path.join(work, "dravolin.CHM")
    if os.path.exists(built):
        os.remove(built)
    subprocess.run([chmcmd, project], cwd=work, check=True, stdout=subprocess.DEVNULL)
    with open(built, "rb") as f:
        if f.read(4) != b"ITSF":
            sys.exit("make_help: the compiler wrote no CHM file")
    os.makedirs(os.path.dirname(output), exist_ok=True)
    shutil.copyfile(built, output)


if __name__ == "__main__":
    main()
