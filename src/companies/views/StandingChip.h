#pragma once
#include "ui/TextChip.h"

namespace companies {
enum class Tone;
}

// The colours of a standing tone: the chip's text and dot, its fill, and the dot beside a company row's line.
struct StandingColours {
    QColor text;
    QColor fill;
    QColor dot;
};
StandingColours standingColours(companies::Tone tone);

// A company's standing as the kit's text chip: its bucket's colours, a dot and the bucket's label, never truncated.
// The large one is the company page header's.
TextChip::Look standingLook(const QString& status, bool large);
TextChip* standingChip(const QString& status, bool large, QWidget* parent = nullptr);
// The chip that stays shows another standing.
void showStanding(TextChip* chip, const QString& status, bool large);
// The chip's size for a painted row, measured once per label.
QSizeF standingChipSize(const QString& status, bool large);
// Paints the chip with its top-left corner at `topLeft`.
void paintStandingChip(QPainter& painter, const QPointF& topLeft, const QString& status, bool large);
