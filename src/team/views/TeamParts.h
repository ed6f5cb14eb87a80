#pragma once
#include "ui/LineButton.h"
#include "ui/TextChip.h"

#include <QList>

class QPainter;

// The small painted pieces only the team's pages use.
namespace TeamParts {
// The cover's pale bars, scaled to cover `frame` (clipped by the caller).
void paintCover(QPainter& painter, const QRectF& frame);
// The capsule chip of a member's or an invitation's access.
enum class Tone { Grey, Cobalt, Teal, Orange };
TextChip::Look chipLook(Tone tone);
// The little bar chart beside a member's count, bottom-aligned in an 18-point-high frame at `at`.
inline const QList<qreal> kSparkHeights{6, 10, 8, 14, 12, 18};
qreal sparkWidth(qint64 n);
void paintSpark(QPainter& painter, const QPointF& at, qint64 n);
// The team pages' buttons are the kit's dialog button set 18 in from its sides, in the plain look or a danger one.
enum class Button { Plain, Danger, DangerSolid };
LineButton::Style buttonStyle(Button kind, qreal height, bool full);
} // namespace TeamParts
