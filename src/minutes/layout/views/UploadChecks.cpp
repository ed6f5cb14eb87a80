/*
 * Builds the two reviews shown after an upload is inspected, one for a Word template and one for a
 * letterhead, each pairing a sample page with what was found and two buttons. Neither saves
 * anything itself: the user's choices leave through signals, and the owner reports progress and
 * failure back with setSaving() and setError(). The free functions turn a MinutesLook into the
 * finding lines and the letterhead that the template review displays.
 */
#include "minutes/layout/views/UploadChecks.h"

#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/views/LayoutParts.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/TextTrim.h"
#include "ui/DSDialog.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// An unset value counts as not found, so it adds no line. A look with numbered true, bodyFont
// "Arial" and nothing else gives two lines: "Numbered headings", then "Text in Arial".
QStringList templateFindings(const MinutesLook& look)
{
    QStringList found;
    if (look.hasLetterhead.value_or(false))
        found.append(QStringLiteral("Your letterhead in the header"));
    // Both the footer and its lines are optional, and the list may be empty, so all three are
    // tested before first() is called. Only the first line is quoted: a footer of "Reg. 123" and
    // "Page 1" is shown as "Reg. 123".
    if (look.footer && look.footer->lines && !look.footer->lines->isEmpty())
        found.append(QStringLiteral("A footer: \u201c") + look.footer->lines->first() + QStringLiteral("\u201d"));
    if (look.numbered.value_or(false))
        found.append(QStringLiteral("Numbered headings"));
    if (look.bodyFont)
        found.append(QStringLiteral("Text in ") + *look.bodyFont);
    if (look.oldMinutes.value_or(false))
        found.append(QStringLiteral("Old minutes, which we use for wording, then clear"));
    if (look.placeholder.value_or(false))
        found.append(QStringLiteral("A {{MINUTES}} marker: the minutes go there"));
    return found;
}

// The firm's letterhead wins even when the template has one of its own.
std::optional<LetterheadPreview> checkHead(const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead)
{
    if (ownHead)
        return ownHead;
    return templateOwnHead(look);
}

// ---- TemplateCheck ----

TemplateCheck::TemplateCheck(const QString& file, const MinutesLook& look,
                             const std::optional<LetterheadPreview>& ownHead, LayoutImages* images, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    QVBoxLayout* pageLayout = addPageCard(
        row, new LayoutPagePreview(checkHead(look, ownHead), look, QStringLiteral("classic"), true, 7.5, images));
    pageLayout->addStretch(1);

    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    side->addWidget(kitWrapped(QStringLiteral("We found"), Fonts::figtree(14, QFont::DemiBold), Palette::ink));
    for (const QString& finding : templateFindings(look))
        side->addWidget(foundLine(finding));
    // With a letterhead of its own the firm sees that one on the sample page, while the findings
    // may still list the file's. This notice explains the difference.
    if (ownHead) {
        auto* box = new RoundedBlock(Palette::layout::noticeFill, std::nullopt, 14, nullptr);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 14, 16, 14);
        boxLayout->setSpacing(3);
        boxLayout->addWidget(
            kitWrapped(QStringLiteral("Letterhead"), Fonts::figtree(13, QFont::DemiBold), Palette::ink));
        KitText* body
            = kitWrapped(QStringLiteral("You have your own letterhead, so it goes on top in place of any letterhead in "
                                        "this file. This file sets the fonts, numbering and wording."),
                         Fonts::figtree(13), Palette::inkSoft);
        body->setLineSpacing(3);
        boxLayout->addWidget(body);
        side->addWidget(box);
    }
    // The suggested name is set before textChanged is connected, so the sync() at the end of the
    // constructor is what first judges it.
    m_name = new QLineEdit(templateNameFromFile(file));
    m_name->setFrame(false);
    side->addWidget(new FieldBox(QStringLiteral("Name"), m_name, 46));
    m_kind = new QComboBox;
    // The label is what the user sees; the key travels as item data, and save() emits that key.
    for (const TemplateKindOption& option : templateKindOptions())
        m_kind->addItem(option.label, option.key);
    side->addWidget(new FieldBox(QStringLiteral("Use it for"), m_kind, 46));
    m_default = new LayoutCheckRow(QStringLiteral("Make it my default"), true);
    side->addWidget(m_default);
    m_error = errorLine();
    side->addWidget(m_error);
    side->addStretch(1);
    row->addLayout(side, 1);
    column->addLayout(row);

    m_back = new LineButton(QStringLiteral("Back"), LineButton::Style{std::nullopt, false, false, 40, 15});
    m_save = new LineButton(QStringLiteral("Save template"), LineButton::Style{std::nullopt, true, false, 40, 15});
    column->addWidget(new DialogFoot({m_back, m_save}));

    connect(m_back, &LineButton::clicked, this, &TemplateCheck::back);
    // The row holds the default choice itself; no member mirrors it, and the save handler reads
    // isOn() at the click.
    connect(m_default, &LayoutCheckRow::clicked, this, [this] { m_default->setOn(!m_default->isOn()); });
    connect(m_name, &QLineEdit::textChanged, this, &TemplateCheck::sync);
    // Sends the trimmed name, so "  Board  " goes out as "Board". sync() trims the same way when
    // it decides whether Save is enabled.
    connect(m_save, &LineButton::clicked, this, [this] {
        Q_EMIT save(trimSpacesAndTabs(m_name->text()), m_kind->currentData().toString(), m_default->isOn());
    });
    sync();
}

// The state is remembered because typing in the name field also runs sync(); without the flag a
// keystroke during a save would enable the button again.
void TemplateCheck::setSaving(bool saving)
{
    m_saving = saving;
    sync();
}

void TemplateCheck::setError(const QString& error)
{
    showMessageLine(m_error, error);
}

void TemplateCheck::sync()
{
    m_save->setTitle(m_saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Save template"));
    // Needs both no save under way and a name that is more than spaces and tabs: three spaces trim
    // to nothing and leave Save disabled.
    m_save->setEnabled(!m_saving && !trimSpacesAndTabs(m_name->text()).isEmpty());
}

// ---- LetterheadCheck ----

LetterheadCheck::LetterheadCheck(const LetterheadPreview& view, bool footer, const std::optional<QString>& note,
                                 LayoutImages* images, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_footerOn(footer)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* pageBox = new RoundedBlock(Palette::fillSoft, std::nullopt, 14, nullptr);
    auto* pageLayout = new QVBoxLayout(pageBox);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    // Works on a copy and blanks only the copy's footer. m_view keeps the real one, so switching
    // the footer off and on again restores it. The lambda captures only this, so the click handler
    // below can keep a copy of it after the constructor returns.
    const auto headFor = [this](bool on) {
        LetterheadPreview head = m_view;
        if (!on)
            head.footer = LetterheadPart{};
        return head;
    };
    m_page = new LayoutPagePreview(headFor(footer), std::nullopt, QStringLiteral("classic"), false, 7.5, images);
    m_page->setMaximumWidth(420);
    pageLayout->addWidget(m_page, 0, Qt::AlignHCenter);
    column->addWidget(pageBox);
    column->addWidget(foundLine(view.header.band ? QStringLiteral("Header found, kept exactly as designed")
                                                 : QStringLiteral("Header found: logo and details")));
    // The row exists only when the file has a footer. Otherwise m_footerRow stays null, which
    // callers of footerRow() must expect, and footer() keeps returning the value given to the
    // constructor.
    if (!view.footer.isEmpty()) {
        m_footerRow = new LayoutCheckRow(QStringLiteral("Use the footer too"), footer);
        column->addWidget(m_footerRow);
        // m_footerOn is flipped first and the row, the page and the signal all follow from it, so
        // a listener that calls footer() gets the same value as the signal carries.
        connect(m_footerRow, &LayoutCheckRow::clicked, this, [this, headFor] {
            m_footerOn = !m_footerOn;
            m_footerRow->setOn(m_footerOn);
            m_page->setLayoutInputs(headFor(m_footerOn), std::nullopt, QStringLiteral("classic"), false);
            Q_EMIT footerChanged(m_footerOn);
        });
    } else {
        column->addWidget(
            kitWrapped(QStringLiteral("No footer in this file."), Fonts::figtree(13, QFont::Medium), Palette::muted));
    }
    if (note)
        column->addWidget(kitWrapped(*note, Fonts::figtree(13, QFont::Medium), Palette::muted));
    m_error = errorLine();
    column->addWidget(m_error);
    m_back = new LineButton(QStringLiteral("Choose another"), LineButton::Style{std::nullopt, false, false, 40, 15});
    m_use = new LineButton(QStringLiteral("Use this letterhead"), LineButton::Style{std::nullopt, true, false, 40, 15});
    column->addWidget(new DialogFoot({m_back, m_use}));
    connect(m_back, &LineButton::clicked, this, &LetterheadCheck::back);
    connect(m_use, &LineButton::clicked, this, &LetterheadCheck::use);
}

// No flag is kept, unlike in TemplateCheck, since nothing else here changes whether the button is
// enabled.
void LetterheadCheck::setSaving(bool saving)
{
    m_use->setTitle(saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Use this letterhead"));
    m_use->setEnabled(!saving);
}

void LetterheadCheck::setError(const QString& error)
{
    showMessageLine(m_error, error);
}
