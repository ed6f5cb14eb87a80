/*
 * Gives the choice and the note field of the sharing dialogs their looks, and holds the note to
 * its limit. Each edit comes in through textEdited, is counted by Graphemes and leaves as
 * noteEdited, whole when it fits and cut when it does not.
 */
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
PmTextAreaLook shareNoteLook()
{
    PmTextAreaLook look;
    look.textSize = 15;
    look.radius = 12;
    look.side = 14;
    look.topBottom = 11;
    look.border = Palette::lineStrong;
    look.minLines = 2;
    look.maxLines = 4;
    return look;
}
} // namespace

ShareTextBox::ShareTextBox(const QString& placeholder, QWidget* parent) : PmTextArea(shareNoteLook(), parent)
{
    editor()->setPlaceholderText(placeholder);
    QPalette colours = editor()->palette();
    colours.setColor(QPalette::PlaceholderText, Palette::muted);
    editor()->setPalette(colours);
    editor()->setAccessibleName(QStringLiteral("Note"));
    connect(this, &PmTextArea::textEdited, this, [this](const QString& text) {
        if (Graphemes::count(text) <= kMaxCharacters) {
            Q_EMIT noteEdited(text);
            return;
        }
        // The cursor goes to the end wherever the edit was made. A paste that makes 1,003
        // characters loses the last three, and the signal carries the text read back after the
        // cut.
        setText(Graphemes::left(text, kMaxCharacters));
        editor()->moveCursor(QTextCursor::End);
        Q_EMIT noteEdited(this->text());
    });
}
