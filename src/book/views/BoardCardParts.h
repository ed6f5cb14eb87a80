#pragma once
#include <QList>
#include <QWidget>

class DSIcon;
class KitText;
class TextChip;

// The pieces the board's cards are made of.

namespace BoardLook {
inline constexpr qreal kCardRadius = 14; // list cards
} // namespace BoardLook

// A status word on a chip: green while on, muted on a soft fill otherwise.
TextChip* statusChip(const QString& text, bool on, QWidget* parent);
// The same chip shown again with new words and state.
void setStatusChip(TextChip* chip, const QString& text, bool on);

// The chevron at the end of a row that opens something.
DSIcon* boardRowChevron(QWidget* parent);

// The empty state of a side card: a title, a wrapping sentence and its actions flowing onto as many rows as needed.
class SideEmpty : public QWidget {
    Q_OBJECT
public:
    SideEmpty(const QString& title, const QString& text, const QList<QWidget*>& actions, QWidget* parent = nullptr);
};
