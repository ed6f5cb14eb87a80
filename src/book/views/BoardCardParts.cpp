/*
 * Builds the small widgets that board cards share: status chips, a row chevron and the empty state
 * of a side card. New and updated chips take their colours from one helper, so the same state
 * looks alike on both paths.
 */
#include "book/views/BoardCardParts.h"

#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/TextChip.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kEmptyTitleGap = 6; // side empty: title to sentence
constexpr qreal kEmptyActionsGap = 12;
constexpr qreal kEmptyActionSpacing = 8;
} // namespace

namespace {
TextChip::Look statusChipLook(bool on)
{
    return on ? TextChip::Look{Palette::status::good, Palette::status::goodFill}
              : TextChip::Look{Palette::muted, Palette::fillSoft};
}
} // namespace

TextChip* statusChip(const QString& text, bool on, QWidget* parent)
{
    return new TextChip(text, statusChipLook(on), parent);
}

void setStatusChip(TextChip* chip, const QString& text, bool on)
{
    chip->set(text, statusChipLook(on));
}

DSIcon* boardRowChevron(QWidget* parent)
{
    auto* icon = new DSIcon(DSIconName::chevronRight, 16, 2, parent);
    icon->setColor(Palette::placeholder);
    return icon;
}

SideEmpty::SideEmpty(const QString& title, const QString& text, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // No automatic spacing, so the gaps are just the ones added by hand below and may differ from
    // each other.
    column->setSpacing(0);
    column->addWidget(kitLine(title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    column->addSpacing(int(pt(kEmptyTitleGap)));
    column->addWidget(kitWrapped(text, Fonts::figtree(13.5), Palette::muted, 0, this));
    // Without actions neither the gap nor the holder is made, so the sentence ends the column and
    // leaves no blank strip under it.
    if (!actions.isEmpty()) {
        column->addSpacing(int(pt(kEmptyActionsGap)));
        auto* holder = new QWidget(this);
        auto* flow = new FlowLayout(holder, kEmptyActionSpacing);
        for (QWidget* action : actions)
            flow->addWidget(action);
        column->addWidget(holder);
    }
}
