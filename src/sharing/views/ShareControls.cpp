#include "sharing/views/ShareControls.h"

#include "platform/Graphemes.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QPlainTextEdit>
#include <QTextCursor>

SegmentedLook shareSegmentsLook()
{
    SegmentedLook look = SegmentedLook::company();
    look.textSize = 14;
    look.selectedWeight = QFont::DemiBold;
    look.weight = QFont::DemiBold;
    look.trackRadius = 10;
    look.segmentRadius = 8;
    look.segmentHeight = 32;
    look.segmentPadding = 12;
    look.spacing = 0;
    return look;
}

namespace {
constexpr qreal kTwoLines = 70; // two lines of Figtree 15 with the box's padding
}

ShareTextBox::ShareTextBox(const QString& placeholder, QWidget* parent) : PmTextArea(kTwoLines, false, parent)
{
    editor()->setPlaceholderText(placeholder);
    editor()->setMaximumHeight(qRound(pt(4 * 21 + 22)));
    connect(this, &PmTextArea::textEdited, this, [this](const QString& text) {
        if (Graphemes::count(text) <= kMaxCharacters) {
            Q_EMIT noteEdited(text);
            return;
        }
        setText(Graphemes::left(text, kMaxCharacters));
        editor()->moveCursor(QTextCursor::End);
        Q_EMIT noteEdited(this->text());
    });
}
