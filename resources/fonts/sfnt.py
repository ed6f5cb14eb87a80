#!/usr/bin/python3
"""Writes a web font as a plain TrueType file, its cut named as a style of the family.

FreeType reads a plain file in place, straight from the program's resources; a web font it would first unpack into
memory of its own, once per face in use.

The web files name their medium and semibold cuts as families of their own ("Figtree Medium"). Each file here also
gets the typographic family and style names ("Figtree", "Medium"), so the desktop's font matching sees one family
with four weights: fallback fonts are then looked up once per family, not once per cut.

Usage: sfnt.py <in.woff> <out.ttf>
"""
import sys

from fontTools.ttLib import TTFont

WEIGHT_WORDS = ('Thin', 'ExtraLight', 'Light', 'Medium', 'SemiBold', 'ExtraBold', 'Black')
WINDOWS, UNICODE_BMP, ENGLISH = 3, 1, 0x409


def name(table, name_id):
    record = table.getName(name_id, WINDOWS, UNICODE_BMP, ENGLISH)
    return record.toUnicode() if record else None


def name_cut_as_style(font):
    """Adds the typographic family and style names: "Figtree Medium" / "Regular" -> "Figtree" / "Medium"."""
    names = font['name']
    family, style = name(names, 1), name(names, 2)
    if not family or not style or name(names, 16) is not None:
        return
    for word in WEIGHT_WORDS:
        if family.endswith(' ' + word):
            family, style = family[:-len(word) - 1], word if style == 'Regular' else f'{word} {style}'
            break
    names.setName(family, 16, WINDOWS, UNICODE_BMP, ENGLISH)
    names.setName(style, 17, WINDOWS, UNICODE_BMP, ENGLISH)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    font = TTFont(argv[1])
    font.flavor = None
    name_cut_as_style(font)
    font.save(argv[2])


if __name__ == "__main__":
    main(sys.argv)
