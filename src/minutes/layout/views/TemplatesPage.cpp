/*
 * Shows the store's layout as a page: uploaded templates, built-in looks and a summary of the
 * letterhead. The constructor builds the sections once, through methods that also fill in the
 * member pointers, and showLayout() then decides which are visible and what they hold, again at
 * each changed signal of the model. Rows and cards are matched by id, so an update changes
 * existing widgets where it can. Clicks go the other way: a built-in look goes to the model,
 * uploads and template menus open as dialogs, and the letterhead button calls back to whoever
 * hosts the page.
 */
#include "minutes/layout/views/TemplatesPage.h"

#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/TemplateDialogs.h"
#include "platform/Detached.h"
#include "ui/DeskDialogs.h"
#include "ui/EvenGrid.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/SymbolBlock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kTemplatesSectionGap = 24;
// Half of this height is used as the corner radius, 11 for 22, which rounds both ends of the tag
// into half circles.
constexpr qreal kTagHeight = 22;
constexpr qreal kTagPadX = 8;
constexpr qreal kThumbTileHeight = 174; // the built-in card's tile behind its thumbnail
constexpr qreal kBuiltinCardLeast = 297; // a built-in card's least height
constexpr qreal kBuiltinCardWidth = 170; // the least width a built-in card keeps beside another
constexpr qreal kLeastSummaryPreview = 240; // the letterhead's preview beside its lines and button
constexpr qreal kLeastInvitation = 240; // the invitation's words beside its button

// "Default": a cobalt-soft capsule.
QWidget* defaultTag()
{
    auto* tag = new RoundedBlock(Palette::cobaltSoft, std::nullopt, kTagHeight / 2, nullptr);
    auto* layout = new QHBoxLayout(tag);
    layout->setContentsMargins(int(pt(kTagPadX)), 0, int(pt(kTagPadX)), 0);
    KitText* label = kitLine(QStringLiteral("Default"), Fonts::figtree(12, QFont::DemiBold), Palette::cobaltDeep);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    tag->setFixedHeight(int(pt(kTagHeight)));
    // Fixed both ways, so the row's spare width goes to the stretch behind the tag and doesn't
    // widen the tag.
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

// One uploaded template in the list: the rule above it (none on the first), its name, the default tag, what it is,
// and the button that opens its menu.
class TemplateLine : public QWidget {
public:
    TemplateLine(const MinutesTemplateRow& row, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Made for the first row too, and hidden there by setFirst(); a row can then become first
        // or stop being first without being rebuilt.
        m_rule = kitRule(this, Palette::fill);
        column->addWidget(m_rule);
        auto* card = new QWidget(this);
        card->setMinimumHeight(66);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(14, 12, 10, 12);
        line->setSpacing(14);
        line->addWidget(new TemplateIcon(true, QString()));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        m_name = kitWrapped(QString(), Fonts::figtree(15, QFont::DemiBold), Palette::ink);
        nameRow->addWidget(m_name);
        m_tag = defaultTag();
        nameRow->addWidget(m_tag, 0, Qt::AlignTop);
        nameRow->addStretch(1);
        texts->addLayout(nameRow);
        m_detail = kitWrapped(QString(), Fonts::figtree(13), Palette::muted);
        texts->addWidget(m_detail);
        line->addLayout(texts, 1);
        m_more = new PlainPress(card);
        m_more->setFixedSize(int(pt(32)), int(pt(32)));
        pointingHandOnHover(m_more);
        auto* moreLayout = new QVBoxLayout(m_more);
        moreLayout->setContentsMargins(0, 0, 0, 0);
        auto* dots = new SymbolBlock({Qt::transparent, std::nullopt, 0, RoundedBlock::Corners::continuous},
                                     SymbolBlock::Symbol{QStringLiteral("ellipsis"), 15, QFont::Bold, Palette::muted},
                                     32, m_more);
        // Lets mouse events through to the button underneath, which is the widget whose clicked
        // signal the page listens to.
        dots->setAttribute(Qt::WA_TransparentForMouseEvents);
        moreLayout->addWidget(dots);
        line->addWidget(m_more, 0, Qt::AlignVCenter);
        column->addWidget(card);
        set(row);
    }
    // Fills in all that depends on the template. The constructor ends with it as well, so a new
    // row and an updated one can't differ.
    void set(const MinutesTemplateRow& row)
    {
        m_name->setText(row.name);
        m_tag->setVisible(row.isDefault);
        QString detail = meetingKindLabel(row.meetingKind) + QStringLiteral(" \u00b7 written in this file");
        // A look that doesn't say whether it has a letterhead is treated as having none, and gets
        // the same added words.
        if (!row.look.hasLetterhead.value_or(false))
            detail += QStringLiteral(", no letterhead in it");
        m_detail->setText(detail);
        // The button shows just dots, so the tooltip and the accessible name carry the template's
        // name and tell the rows' buttons apart.
        const QString help = QStringLiteral("More for ") + row.name;
        m_more->setToolTip(plainToolTip(help));
        m_more->setAccessibleName(help);
    }
    // Must be set again after the list changes, since the row doesn't know its own position.
    void setFirst(bool first) { m_rule->setVisible(!first); }
    PlainPress* more() const { return m_more; }

private:
    QWidget* m_rule;
    KitText* m_name;
    QWidget* m_tag;
    KitText* m_detail;
    PlainPress* m_more;
};

// A built-in look: its miniature page, name and description on a card that turns cobalt, 2 points, when chosen.
class BuiltinCard : public PlainPress {
public:
    explicit BuiltinCard(const MinutesLayoutData::Builtin& style)
    {
        setMinimumHeight(int(pt(kBuiltinCardLeast)));
        auto* inner = new QVBoxLayout(this);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(8);
        auto* tile = new RoundedBlock(Palette::fillSoft, std::nullopt, 10, nullptr);
        tile->setFixedHeight(int(pt(kThumbTileHeight)));
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->addWidget(new BuiltinThumb(style.id, 1), 0, Qt::AlignCenter);
        inner->addWidget(tile);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        m_name = kitWrapped(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink);
        nameRow->addWidget(m_name);
        m_tag = defaultTag();
        nameRow->addWidget(m_tag, 0, Qt::AlignTop);
        nameRow->addStretch(1);
        inner->addLayout(nameRow);
        // Set once from the id and not touched by set(). That holds because a card is kept for one
        // id for as long as it exists.
        inner->addWidget(kitWrapped(builtinDescription(style.id), Fonts::figtree(12), Palette::muted));
        inner->addStretch(1);
        set(style, false);
    }
    // Updates name and mark. The texts are set before the early return, so a look that was renamed
    // but is still chosen, or still not, shows its new name.
    void set(const MinutesLayoutData::Builtin& style, bool on)
    {
        m_name->setText(style.name);
        setAccessibleName(style.name);
        m_tag->setVisible(on);
        // The border and fill depend on m_on alone, so a repaint is asked for when it changes.
        if (on == m_on)
            return;
        m_on = on;
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on the line it draws, so the rectangle is pulled in by half the pen's
        // width: 1 on each side for the chosen card's 2, and 0.5 for the usual 1. Without this the
        // outer half of the border would be cut off at the widget's edge.
        const qreal w = m_on ? 2 : 1;
        painter.setPen(QPen(m_on ? Palette::cobalt : Palette::line, w));
        painter.setBrush(m_on ? Palette::surface::chosen : Palette::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 14, 14);
    }

private:
    KitText* m_name;
    QWidget* m_tag;
    bool m_on = false;
};
} // namespace

TemplatesPage::TemplatesPage(const LayoutViewContext& context, std::function<void()> onBack,
                             std::function<void()> onLetterhead, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(new TemplatesPageModel(context.store, this))
    , m_onLetterhead(std::move(onLetterhead))
{
    QVBoxLayout* body = backLinkedBody(this, QStringLiteral("Profile"), std::move(onBack));
    body->setSpacing(int(pt(kTemplatesSectionGap)));
    body->addWidget(header());
    m_spinner = new QuietSpinner(22, Palette::line, Palette::muted);
    body->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_invitation = uploadInvitation();
    body->addWidget(m_invitation);
    m_ownTemplates = ownTemplates();
    body->addWidget(m_ownTemplates);
    m_builtins = builtinLooks();
    body->addWidget(m_builtins);
    m_letterheadSummary = letterheadSummary();
    body->addWidget(m_letterheadSummary);
    connect(m_model, &TemplatesPageModel::changed, this, &TemplatesPage::showLayout);
    // Has to come after all sections are built, because it uses the buttons, labels and keyed rows
    // they create.
    showLayout();
}

// Defined where KeyedRows is a complete type, which deleting the rows held by unique_ptr needs.
TemplatesPage::~TemplatesPage() = default;

// Gives the cards in the order of their rows, or an empty list before a layout is there.
// isHidden() looks at the section's own flag, so the answer doesn't depend on the window being on
// screen.
QList<PlainPress*> TemplatesPage::builtinCards() const
{
    QList<PlainPress*> cards;
    if (!m_builtins->isHidden())
        for (QWidget* card : m_builtinCards->rows())
            cards.append(static_cast<PlainPress*>(card));
    return cards;
}

// Gives the menu buttons of the rows, not the rows themselves; the list is empty while the section
// is hidden.
QList<PlainPress*> TemplatesPage::templateRows() const
{
    QList<PlainPress*> buttons;
    if (!m_ownTemplates->isHidden())
        for (QWidget* row : m_templateRows->rows())
            buttons.append(static_cast<TemplateLine*>(row)->more());
    return buttons;
}

// Null while there are no uploaded templates, so callers must check. The invitation has a button
// of its own, which isn't returned here.
LineButton* TemplatesPage::uploadButton() const
{
    return m_upload->isHidden() ? nullptr : m_upload;
}

// The parts follow the layout; a template or look that stays keeps its row, its focus with it.
void TemplatesPage::showLayout()
{
    const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
    // Picks one of three states. Without a layout there is just the spinner under the header; with
    // a layout of no templates the invitation shows; with one or more, the list and the header's
    // upload button take the invitation's place. The built-in looks and the letterhead need a
    // layout but no templates.
    const bool any = layout && !layout->templates.isEmpty();
    m_upload->setVisible(any);
    m_spinner->setVisible(!layout);
    m_invitation->setVisible(layout && !any);
    m_ownTemplates->setVisible(any);
    m_builtins->setVisible(layout.has_value());
    m_letterheadSummary->setVisible(layout.has_value());
    // All that follows reads the layout, and the sections it would fill have just been hidden.
    if (!layout)
        return;
    // Takes the list, a function for a row's key, one that makes a widget for a new key, and one
    // that refreshes a widget from its record.
    m_templateRows->show(
        layout->templates, [](const MinutesTemplateRow& row) { return row.id; },
        [this](const MinutesTemplateRow& row) -> QWidget* {
            auto* line = new TemplateLine(row, nullptr);
            // The click captures the id and not the record, because the record belongs to a layout
            // that may have been replaced by the time the button is pressed.
            connect(line->more(), &PlainPress::clicked, this, [this, id = row.id] { openTemplateMenu(id); });
            return line;
        },
        [](QWidget& line, const MinutesTemplateRow& row) { static_cast<TemplateLine&>(line).set(row); });
    // Done for all rows after each update, as the first one may have changed: if A is removed from
    // A, B and C, B has to lose its rule. With no rows the loop body doesn't run, so constFirst()
    // isn't called on an empty list.
    for (QWidget* line : m_templateRows->rows())
        static_cast<TemplateLine*>(line)->setFirst(line == m_templateRows->rows().constFirst());
    // Empty when no built-in look is selected. An empty optional equals no id, so then no card is
    // marked.
    const std::optional<QString> selected = m_model->selectedBuiltin();
    m_builtinCards->show(
        layout->builtins, [](const MinutesLayoutData::Builtin& style) { return style.id; },
        [this, &selected](const MinutesLayoutData::Builtin& style) -> QWidget* {
            auto* card = new BuiltinCard(style);
            // The constructor leaves the card unchosen, so the mark is set here for a card made
            // while its look is already the selected one.
            card->set(style, selected == style.id);
            // The click doesn't mark the card itself. The mark moves when the model signals a
            // change and showLayout() reads the selection again, so a choice that fails leaves no
            // false mark.
            connect(card, &PlainPress::clicked, this,
                    [this, id = style.id] { detached(m_model, m_model->chooseBuiltin(id), "built-in look"); });
            return card;
        },
        [&selected](QWidget& card, const MinutesLayoutData::Builtin& style) {
            static_cast<BuiltinCard&>(card).set(style, selected == style.id);
        });
    showMessageLine(m_builtinSub, m_model->builtinSubtitle());
    showMessageLine(m_builtinError, m_model->error());
    showLetterhead(layout->letterhead);
}

// The title, and the upload button once there are templates (before that the invitation has it).
QWidget* TemplatesPage::header()
{
    // Kept as a member because its visibility changes with the templates; it must exist before the
    // first showLayout().
    m_upload = new LineButton(QStringLiteral("Upload a Word template"), navyLineStyle(DSIconName::upload));
    connect(m_upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
    return pageHeader(QStringLiteral("Minutes templates"),
                      QStringLiteral("The Word document your minutes are written into when you download them."),
                      m_upload);
}

// The uploaded templates, one row each; a row opens its menu.
QWidget* TemplatesPage::ownTemplates()
{
    auto* frame = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The rows object works on this layout, which stays empty until showLayout() fills it.
    m_templateRows = std::make_unique<KeyedRows<QWidget>>(rows);
    return titledSection(QStringLiteral("Your templates"),
                         QStringLiteral("Uploaded from Word. Minutes go into the body; your header, footer, "
                                        "fonts and numbering stay."),
                         frame);
}

// The words lead; the button goes under them where both do not fit on one line.
QWidget* TemplatesPage::uploadInvitation()
{
    auto* invite = new RoundedBlock(Palette::white, Palette::line, 16, nullptr);
    auto* frame = new QVBoxLayout(invite);
    frame->setContentsMargins(20, 18, 20, 18);
    auto* holder = new QWidget(invite);
    frame->addWidget(holder);
    auto* lead = new QWidget(holder);
    auto* row = new QHBoxLayout(lead);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new TemplateIcon(true, QString()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        kitWrapped(QStringLiteral("Use your own Word template"), Fonts::figtree(15, QFont::DemiBold), Palette::ink));
    texts->addWidget(
        kitWrapped(QStringLiteral("Upload the minutes document you already use. Every meeting\u2019s minutes are "
                                  "written into it, in your fonts."),
                   Fonts::figtree(13), Palette::muted));
    row->addLayout(texts, 1);
    // A second upload button with the same action, made a child of the holder because
    // LeadTrailLayout places it beside or under the words. It needs no member: it is shown and
    // hidden with the whole invitation.
    auto* upload = new LineButton(QStringLiteral("Upload a Word template"), navyLineStyle(DSIconName::upload), holder);
    connect(upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
    new LeadTrailLayout(lead, upload, pt(kLeastInvitation), 16, true, holder);
    return invite;
}

// The built-in looks side by side, the chosen one marked; choosing one may fail, shown under the cards.
QWidget* TemplatesPage::builtinLooks()
{
    auto* builtins = new QWidget;
    auto* builtinColumn = new QVBoxLayout(builtins);
    builtinColumn->setContentsMargins(0, 0, 0, 0);
    builtinColumn->setSpacing(10);
    auto* cardRow = new EvenGrid(kBuiltinCardWidth, 12);
    builtinColumn->addLayout(cardRow);
    // The cards go through the same kind of keyed rows as the templates, but into a grid in place
    // of a column.
    m_builtinCards = std::make_unique<KeyedRows<QWidget>>(cardRow);
    m_builtinError = errorLine();
    builtinColumn->addWidget(m_builtinError);
    // The subtitle starts out empty, and its label is handed back through the last argument so
    // that showLayout() can set the text from the model.
    return titledSection(QStringLiteral("Boardlyn templates"), QString(), builtins, &m_builtinSub);
}

// The letterhead in one row: its header at full size (or a line saying none), its kind and name, and the way to it.
QWidget* TemplatesPage::letterheadSummary()
{
    auto* summary = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
    auto* frame = new QVBoxLayout(summary);
    frame->setContentsMargins(16, 14, 16, 14);
    auto* holder = new QWidget(summary);
    frame->addWidget(holder);
    // The preview box takes the row's free width; the lines and the button go under it on a narrow page.
    auto* preview = new RoundedBlock(Palette::canvas, std::nullopt, 10, holder);
    preview->setObjectName(QStringLiteral("LetterheadPreview"));
    preview->setMinimumHeight(74);
    m_headBox = new QVBoxLayout(preview);
    m_headBox->setContentsMargins(14, 12, 14, 12);
    // Stands in the same box as the drawn header. showLetterhead() hides it when there is a header
    // to draw.
    m_noHead = kitLine(QStringLiteral("No letterhead added."), Fonts::figtree(13), Palette::muted);
    m_headBox->addWidget(m_noHead, 0, Qt::AlignCenter);
    auto* trail = new QWidget(holder);
    auto* summaryRow = new QHBoxLayout(trail);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(14);
    // The two lines stay together, centred in the row.
    auto* texts = new QVBoxLayout;
    // The stretch above and the one below take equal shares of the spare height, which is what
    // keeps the two lines in the middle.
    texts->setSpacing(2);
    texts->addStretch(1);
    m_letterheadKind = kitLine(QString(), Fonts::figtree(14, QFont::Bold), Palette::ink);
    texts->addWidget(m_letterheadKind);
    m_letterheadName = kitLine(QString(), Fonts::figtree(13), Palette::muted);
    texts->addWidget(m_letterheadName);
    texts->addStretch(1);
    summaryRow->addLayout(texts);
    m_letterhead = new LineButton(QStringLiteral("Add letterhead"), plainLineStyle());
    // The callback may be empty, and calling an empty std::function throws, so it is tested first.
    connect(m_letterhead, &LineButton::clicked, this, [this] {
        if (m_onLetterhead)
            m_onLetterhead();
    });
    summaryRow->addWidget(m_letterhead, 0, Qt::AlignVCenter);
    new LeadTrailLayout(preview, trail, pt(kLeastSummaryPreview), 14, true, holder);
    return titledSection(QStringLiteral("Letterhead"), QString(), summary, &m_letterheadSub);
}

// Updates the summary from the letterhead record. Two things are decided separately: the source
// chooses the words and the button's title, and the preview chooses whether a header is drawn.
void TemplatesPage::showLetterhead(const MinutesLayoutData::Letterhead& letterhead)
{
    const bool none = letterhead.source == QLatin1String("none");
    // Just the header part of the preview is used, so a change elsewhere in the letterhead doesn't
    // cause a redraw.
    const std::optional<LetterheadPart> head
        = letterhead.preview ? std::optional<LetterheadPart>(letterhead.preview->header) : std::nullopt;
    // A header of its own draws pictures it fetched: it is made again only for another header.
    if (head != m_shownHead || (head && !m_head)) {
        // The old view is dropped before the pointer gets the new one, or null when there is no
        // header any more. The view just added is therefore the one that m_head points to.
        if (m_head)
            dropLater(m_head);
        m_head = head ? new HeadPartView(*head, 11, m_context.images) : nullptr;
        if (m_head)
            m_headBox->addWidget(m_head);
        // Remembered for the comparison above: when the same header comes again with another
        // update, the two are equal and the existing view stays, along with its pictures.
        m_shownHead = head;
    }
    m_noHead->setVisible(!head);
    m_letterheadKind->setVisible(!none);
    m_letterheadName->setVisible(!none);
    // A source other than "uploaded" gives "Typed details". That includes "none", where the line
    // has been hidden above and the text isn't seen.
    m_letterheadKind->setText(letterhead.source == QLatin1String("uploaded") ? QStringLiteral("Uploaded")
                                                                             : QStringLiteral("Typed details"));
    // A letterhead without a name leaves this line blank.
    m_letterheadName->setText(letterhead.name.value_or(QString()));
    m_letterhead->setTitle(none ? QStringLiteral("Add letterhead") : QStringLiteral("Change"));
    m_letterheadSub->setText(none ? QStringLiteral("Optional. Without one, minutes use the letterhead inside your Word "
                                                   "template, or the Boardlyn template\u2019s own heading.")
                                  : QStringLiteral("Goes on top of every minutes download and company document, in "
                                                   "place of any letterhead inside your Word templates."));
}

void TemplatesPage::openUpload()
{
    // A new dialog is made for each opening, so nothing is left over from an earlier upload.
    m_context.dialogs.open(new UploadTemplateDialog(m_context));
}

// Finds the template again by id in the present layout. If the layout is gone or the template is
// no longer in it, no dialog opens.
void TemplatesPage::openTemplateMenu(const QString& templateId)
{
    if (!m_context.store.layout())
        return;
    for (const MinutesTemplateRow& row : m_context.store.layout()->templates) {
        if (row.id == templateId) {
            m_context.dialogs.open(new TemplateMenuDialog(m_context, row));
            return;
        }
    }
}
