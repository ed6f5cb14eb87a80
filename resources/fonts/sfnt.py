#!/usr/bin/python3
"""Writes a web font as a plain TrueType file.

FreeType reads a plain file in place, straight from the program's resources; a web font it would first unpack into
memory of its own, once per face in use.

Usage: sfnt.py <in.woff> <out.ttf>
"""
import sys

from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    font = TTFont(argv[1])
    font.flavor = None
    font.save(argv[2])


if __name__ == "__main__":
    main(sys.argv)
