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
