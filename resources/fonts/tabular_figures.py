#!/usr/bin/python3
"""Derives a face whose plain digits are its tabular ones, under a family name of its own.

Qt 6.4 cannot switch OpenType features on, so the tabular alternates a font keeps behind `tnum` are made the
default glyphs of a renamed copy instead.

Usage: tabular_figures.py <in.woff> <out.ttf> <family> <tabular family>

The result is a plain TrueType file with its cut named as a style of the family (see sfnt.py).
"""
import sys

from fontTools.ttLib import TTFont

from sfnt import name_cut_as_style


def tnum_mapping(font):
    """Glyph-to-glyph map of the font's tnum feature (single substitutions only)."""
    if "GSUB" not in font:
        return {}
    table = font["GSUB"].table
    mapping = {}
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = table.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 7:  # extension: the real subtable sits inside
                    sub = sub.ExtSubTable
                mapping.update(getattr(sub, "mapping", None) or {})
    return mapping


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    source, target, family, tabular = argv[1:]
    font = TTFont(source)
    mapping = tnum_mapping(font)
    digits = [ord(c) for c in "0123456789"]
    best = dict(font.getBestCmap())  # the cmap subtables may share this very dict
    if not all(best.get(code) in mapping for code in digits):
        sys.exit(f"{source}: no tabular alternates for all ten digits")

    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code in digits:
            if code in table.cmap:
                table.cmap[code] = mapping[best[code]]

    # Family names: "Figtree" -> "Figtree Tabular", "Figtree-Regular" -> "FigtreeTabular-Regular".
    compact_family = family.replace(" ", "")
    compact_tabular = tabular.replace(" ", "")
    for record in font["name"].names:
        if record.nameID not in (1, 3, 4, 6, 16, 18, 21):
            continue
        text = record.toUnicode()
        if record.nameID in (3, 6):
            text = text.replace(compact_family, compact_tabular)
        elif text.startswith(family):
            text = tabular + text[len(family):]
        record.string = text
    name_cut_as_style(font)

    font.flavor = None
    font.save(target)


if __name__ == "__main__":
    main(sys.argv)
