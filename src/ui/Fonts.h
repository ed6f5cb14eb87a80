#pragma once
#include <QFont>

// Sizes in the design are points of a 72-per-inch logical display: one design point is one device-independent pixel
// on screen (Qt scales device-independent pixels for high-density displays). pt() turns a design size into pixels
// for geometry; the font helpers below take design points too and come out at exactly that many pixels, whatever
// DPI the desktop reports.
inline constexpr qreal kPixelsPerPoint = 1.0;
constexpr qreal pt(qreal points) { return points * kPixelsPerPoint; }

namespace Fonts {
// Registers the bundled Figtree (plain and tabular) and Newsreader faces for this process. Safe to call more than
// once; a missing or refused file is skipped silently.
void registerFonts();
// Registers the bundled Outfit display faces, the same way.
void registerOutfitFont();
// Adds the bundled files of one family (kFigtree, kOutfit, ...) once; font() calls it on first use of a family.
void ensureRegistered(const char* family);
// Every bundled family, before something starts that reads the font configuration from threads of its own (the web
// engine): a font added while they read it changes it under them.
void registerAll();

// Family names the bundled files report.
inline constexpr const char* kFigtree = "Figtree";                // main-window pages, dialogs, company, sign-in
inline constexpr const char* kFigtreeTabular = "Figtree Tabular"; // Figtree derived at build time: digits of one width
inline constexpr const char* kOutfit = "Outfit";                  // headings of the page and card styles
inline constexpr const char* kNewsreader = "Newsreader";          // paper texts (minutes, letterheads)

// A font of `family` at `points` design points and `weight` (Normal, Medium, DemiBold or Bold). Falls back to the
// platform's choice when the family is not registered.
QFont font(const char* family, qreal points, QFont::Weight weight = QFont::Normal);
inline QFont figtree(qreal points, QFont::Weight weight = QFont::Normal) { return font(kFigtree, points, weight); }
// Figtree with digits of equal width, for figures that line up or change in place (amounts, counts, codes); plain
// Figtree when the derived face is missing.
QFont figtreeTabular(qreal points, QFont::Weight weight = QFont::Normal);
inline QFont outfit(qreal points, QFont::Weight weight = QFont::Normal) { return font(kOutfit, points, weight); }
// Paper texts: Newsreader, then Georgia, then a Debian serif.
QFont newsreader(qreal points, QFont::Weight weight = QFont::Normal, bool italic = false);

inline constexpr qreal kStockControlSize = 13; // text of stock controls (date and combo boxes, the Settings window)
// Makes the kit's body face the application font, so stock controls measure their text as the kit's own text does
// instead of following the desktop's text size, which kit text never reads.
void applyApplicationFont();
} // namespace Fonts
