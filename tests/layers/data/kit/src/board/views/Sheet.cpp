#include <QDateTimeEdit>
#include "ui/Fonts.h"

// A QDateEdit named in a comment is no finding, nor is "QTimeEdit" in a string.
void build()
{
    auto* when = new QDateTimeEdit;
    auto* day = new QDateEdit;
    const char* said = "QTimeEdit and Fonts::figtree(pt(13))";
    when->setFont(Fonts::figtree(pt(13)));
    day->setFont(Fonts::outfit( pt (12), QFont::Bold));
    /* QTimeEdit in a block
       comment */
    day->setFixedWidth(int(pt(96)));
    when->setFont(Fonts::figtree(13));
}

// Colours: four of its own below; a #8C9AAD named in a comment, one taken from the palette and an empty one pass.
const QColor kTint{0xB9, 0x1C, 0x1C};
QColor badge()
{
    return QColor(0x1B5FAA);
}
QColor ground()
{
    return {0xFE, 0xF2, 0xF2};
}
void style(QWidget* w)
{
    w->setStyleSheet("QLabel { color: #0D1B2A; }");
}
QColor ink()
{
    return QColor(Palette::ink);
}
QColor none()
{
    return QColor();
}
