/*
 * Builds the window where a firm manages its minutes templates and letterhead: two pages on a
 * stack, and the dialogs they open. Pages and dialogs draw from the layout store and from small
 * model objects; a model's changed signal runs one refresh method that shows, hides or refills
 * widgets made earlier. Presses start model work through detached() and do not wait for it, so
 * results and errors arrive with a later refresh. The upload dialogs move from a file drop to a
 * review of the file once it has been read, and close themselves when the model reports a save.
 * Constructors build the widgets first and refresh last, because the refresh methods write to
 * those widgets without checking that they exist.
 */
#include "minutes/layout/views/LayoutPagesViews.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "minutes/layout/views/UploadChecks.h"
#include "platform/Detached.h"
#include "ui/BackLink.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/SymbolBlock.h"
#include "ui/TitledPress.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The icon is optional: the upload buttons pass one, while the Save button of the template menu
// calls this with nothing and gets the same style without an icon.
LineButtonStyle navy(std::optional<DSIconName> icon = std::nullopt)
{
    return LineButtonStyle{icon, true, false, 40, 15};
}

// A titled part of a page; `subText`, when asked for, gets the line under the title to follow the page with (hidden
// while empty).
QWidget* section(const QString& title, const QString& sub, QWidget* content, KitText** subText = nullptr)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!title.isEmpty()) {
        auto* head = new QVBoxLayout;
        head->setSpacing(2);
        head->addWidget(kitWrapped(title, Fonts::figtree(16, QFont::DemiBold), Palette::ink));
        // A caller that passes `subText` gets a line even when `sub` is empty, so it has something
        // to fill later. With an empty title neither line is made and the caller's pointer is left
        // unwritten, so `subText` must go together with a title.
        if (!sub.isEmpty() || subText) {
            KitText* line = kitWrapped(sub, Fonts::figtree(13), Palette::muted);
            head->addWidget(line);
            if (subText)
                *subText = line;
        }
        column->addLayout(head);
    }
    column->addWidget(content);
    return box;
}

QWidget* noteBox(const QString& title, const QString& body, const QColor& fill)
{
    auto* box = new RoundedBlock(fill, std::nullopt, 14, nullptr);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    column->addWidget(kitWrapped(title, Fonts::figtree(14, QFont::DemiBold), Palette::ink));
    column->addWidget(kitWrapped(body, Fonts::figtree(13), Palette::inkSoft));
    return box;
}

QWidget* defaultTag()
{
    auto* tag = new RoundedBlock(Palette::cobaltSoft, std::nullopt, 6, nullptr);
    auto* layout = new QHBoxLayout(tag);
    layout->setContentsMargins(7, 2, 7, 2);
    KitText* label = kitWrapped(QStringLiteral("Default"), Fonts::figtree(11, QFont::DemiBold), Palette::cobalt);
    // The tag holds one word beside a name, so it must stay on one line however narrow the row
    // gets. The fixed size policy below keeps the block at its size hint, where it would otherwise
    // stretch with the name row.
    label->setWrap(false);
    layout->addWidget(label);
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

// The frame is made without a parent. It gets one when the caller adds it to a layout, and from
// then on the widget tree owns it together with `content`.
QWidget* frameFor(const QString& title, DSDialogOptions options, QWidget* content)
{
    auto* frame = new DSDialog(title, std::move(options));
    frame->setContent(content);
    return frame;
}

// Closes the dialog that holds `inside`, not whichever one is open. The presenter is looked up
// along with that dialog's token, and the token goes to closeIf(). This matters after a save or a
// removal, which finishes some time after the press that began it. Without a presenter nothing
// happens.
void closeOwnDialog(QWidget* inside)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs* presenter = DeskDialogs::presenterOf(inside, &token))
        presenter->closeIf(token);
}
} // namespace

namespace {
// The frame of a page opened from another: a back link above the page's body.
QVBoxLayout* backLinkedBody(QWidget* page, const QString& backTitle, std::function<void()> onBack)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(32, 24, 32, 24);
    outer->setSpacing(0);
    auto* back = new BackLink(backTitle, BackLink::page());
    // `page` is the context object, so the connection ends with the page. An empty callback is
    // allowed and makes the link do nothing.
    QObject::connect(back, &PlainPress::clicked, page, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    outer->addWidget(back, 0, Qt::AlignLeft);
    outer->addSpacing(14);
    // The caller fills this nested layout, which the page's own layout owns. The stretch after it
    // takes the spare height, so a short page stays at the top instead of spreading out.
    auto* body = new QVBoxLayout;
    outer->addLayout(body);
    outer->addStretch(1);
    return body;
}
} // namespace

// ---- TemplatesPage ----

namespace {
// One uploaded template in the list: the rule above it (none on the first), its name, the default tag, what it is,
// and the button that opens its menu.
class TemplateLine : public QWidget {
public:
    TemplateLine(const MinutesTemplateRow& row, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Each row carries its own rule, hidden on the first row by setFirst(). Rows can then come
        // and go without separate divider widgets to keep in step.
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
        // The name and the detail start empty and are filled by set() at the end of the
        // constructor. A new row and an updated one therefore go through the same code and cannot
        // show different texts for the same data.
        m_name = kitWrapped(QString(), Fonts::figtree(15, QFont::DemiBold), Palette::ink);
        m_name->setWrap(false);
        nameRow->addWidget(m_name);
        m_tag = defaultTag();
        nameRow->addWidget(m_tag);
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
        // The dots lie on top of the press. Without this they would take the mouse events
        // themselves, and a click in the middle of the button would not reach it.
        dots->setAttribute(Qt::WA_TransparentForMouseEvents);
        moreLayout->addWidget(dots);
        line->addWidget(m_more, 0, Qt::AlignVCenter);
        column->addWidget(card);
        set(row);
    }
    void set(const MinutesTemplateRow& row)
    {
        m_name->setText(row.name);
        m_tag->setVisible(row.isDefault);
        QString detail = meetingKindLabel(row.meetingKind) + QStringLiteral(" \u00b7 written in this file");
        // An unset hasLetterhead counts as no letterhead. Both unset and false add the extra
        // words, and only a value of true leaves the detail at the meeting kind and "written in
        // this file".
        if (!row.look.hasLetterhead.value_or(false))
            detail += QStringLiteral(", no letterhead in it");
        m_detail->setText(detail);
        const QString help = QStringLiteral("More for ") + row.name;
        m_more->setToolTip(plainToolTip(help));
        m_more->setAccessibleName(help);
    }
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
    // The miniature and the description are drawn from the style's id here and never again, while
    // set() renews only the name, the tag and the chosen state. That holds because the page keys
    // its cards by id: a look with another id gets another card.
    explicit BuiltinCard(const MinutesLayoutData::Builtin& style)
    {
        auto* inner = new QVBoxLayout(this);
        inner->setContentsMargins(12, 14, 12, 12);
        inner->setSpacing(8);
        inner->addWidget(new BuiltinThumb(style.id, 1), 0, Qt::AlignHCenter);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        m_name = kitWrapped(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink);
        nameRow->addWidget(m_name);
        m_tag = defaultTag();
        nameRow->addWidget(m_tag);
        nameRow->addStretch(1);
        inner->addLayout(nameRow);
        inner->addWidget(kitWrapped(builtinDescription(style.id), Fonts::figtree(12), Palette::muted));
        inner->addStretch(1);
        set(style, false);
    }
    void set(const MinutesLayoutData::Builtin& style, bool on)
    {
        m_name->setText(style.name);
        setAccessibleName(style.name);
        m_tag->setVisible(on);
        // The name and tag are already up to date at this point. Only the painted outline and fill
        // depend on m_on, so a repaint is asked for just when it flips.
        if (on == m_on)
            return;
        m_on = on;
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the rectangle is drawn in by half the pen's width to
        // keep the whole outline inside the widget. Chosen, w is 2 and the inset 1: on a card 200
        // wide the path runs from 1 to 199 and the stroke covers 0 to 200. Otherwise w is 1 and
        // the inset 0.5.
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
    : QWidget(parent), m_context(context), m_model(new TemplatesPageModel(context.store, this)),
      m_onLetterhead(std::move(onLetterhead))
{
    QVBoxLayout* body = backLinkedBody(this, QStringLiteral("Profile"), std::move(onBack));
    body->setSpacing(28);
    body->addLayout(header());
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
    // These last two lines must stay after the parts above. The builders also create the row lists
    // and the text lines showLayout() writes to, and the direct call draws the present state,
    // which may already hold a layout that no later signal would announce.
    connect(m_model, &TemplatesPageModel::changed, this, &TemplatesPage::showLayout);
    showLayout();
}

// Defined here, where KeyedRows.h is included, so that the row lists held by unique_ptr are
// destroyed with their full type known.
TemplatesPage::~TemplatesPage() = default;

// Tests isHidden(), which tells only whether this part itself was hidden, and not isVisible(),
// which is also false while the window around it is not shown. The cards can thus be read before
// the window opens. The cast relies on showLayout() making only BuiltinCard rows.
QList<PlainPress*> TemplatesPage::builtinCards() const
{
    QList<PlainPress*> cards;
    if (!m_builtins->isHidden())
        for (QWidget* card : m_builtinCards->rows())
            cards.append(static_cast<PlainPress*>(card));
    return cards;
}

// Returns the menu button of each row, not the row itself, since that button is what can be
// pressed. The list is empty while there are no templates, even if the row list still holds lines
// from before.
QList<PlainPress*> TemplatesPage::templateRows() const
{
    QList<PlainPress*> buttons;
    if (!m_ownTemplates->isHidden())
        for (QWidget* row : m_templateRows->rows())
            buttons.append(static_cast<TemplateLine*>(row)->more());
    return buttons;
}

// This is the header's button only. Before the first template it is hidden and the result is null;
// the invitation's button with the same title is not reachable from here.
LineButton* TemplatesPage::uploadButton() const
{
    return m_upload->isHidden() ? nullptr : m_upload;
}

// The parts follow the layout; a template or look that stays keeps its row, its focus with it.
void TemplatesPage::showLayout()
{
    const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
    // Three states follow from the layout and this flag. With no layout only the spinner shows.
    // With a layout and no templates, the invitation, the built-in looks and the letterhead show.
    // With one or more templates, the list and the header's upload button take the invitation's
    // place. The two upload buttons are thus never shown together.
    const bool any = layout && !layout->templates.isEmpty();
    m_upload->setVisible(any);
    m_spinner->setVisible(!layout);
    m_invitation->setVisible(layout && !any);
    m_ownTemplates->setVisible(any);
    m_builtins->setVisible(layout.has_value());
    m_letterheadSummary->setVisible(layout.has_value());
    if (!layout)
        return;
    // The list is given the items, a key for each, a way to make a row and a way to update one. A
    // renamed template keeps its id, so its line is refilled by set() and not made again.
    m_templateRows->show(
        layout->templates, [](const MinutesTemplateRow& row) { return row.id; },
        [this](const MinutesTemplateRow& row) -> QWidget* {
            auto* line = new TemplateLine(row, nullptr);
            // The id is captured by value because `row` belongs to this refresh and may be gone by
            // the time of the click. openTemplateMenu() then finds the current row for that id in
            // the store.
            connect(line->more(), &PlainPress::clicked, this, [this, id = row.id] { openTemplateMenu(id); });
            return line;
        },
        [](QWidget& line, const MinutesTemplateRow& row) { static_cast<TemplateLine&>(line).set(row); });
    // Which line is first can change with any update. If the first of three templates is removed,
    // the second line is kept but must now lose its rule, so this runs over all the lines and not
    // only the new ones.
    for (QWidget* line : m_templateRows->rows())
        static_cast<TemplateLine*>(line)->setFirst(line == m_templateRows->rows().constFirst());
    const std::optional<QString> selected = m_model->selectedBuiltin();
    m_builtinCards->show(
        layout->builtins, [](const MinutesLayoutData::Builtin& style) { return style.id; },
        [this, &selected](const MinutesLayoutData::Builtin& style) -> QWidget* {
            auto* card = new BuiltinCard(style);
            // The card's constructor starts it as not chosen, so the real state has to be set
            // before it is first painted.
            card->set(style, selected == style.id);
            connect(card, &PlainPress::clicked, this,
                    [this, id = style.id] { detached(m_model, m_model->chooseBuiltin(id), "built-in look"); });
            return card;
        },
        [&selected](QWidget& card, const MinutesLayoutData::Builtin& style) {
            static_cast<BuiltinCard&>(card).set(style, selected == style.id);
        });
    // Equal factors split the row evenly as far as the cards' minimum widths allow: three cards in
    // 900 points, less two gaps of 12, get 292 each. It is done after show() because cards made
    // there enter the layout without this factor, and repeating it for cards that stayed changes
    // nothing.
    for (QWidget* card : m_builtinCards->rows())
        m_builtinLayout->setStretchFactor(card, 1); // the cards share the row's width
    showMessageLine(m_builtinSub, m_model->builtinSubtitle());
    showMessageLine(m_builtinError, m_model->error());
    showLetterhead(layout->letterhead);
}

// The title, and the upload button once there are templates (before that the invitation has it).
QBoxLayout* TemplatesPage::header()
{
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kitWrapped(QStringLiteral("Minutes templates"), Fonts::figtree(24, QFont::Bold), Palette::ink));
    titles->addWidget(kitWrapped(QStringLiteral("The Word document your minutes are written into when you download them."),
                           Fonts::figtree(14), Palette::muted));
    header->addLayout(titles, 1);
    // Kept in a member because showLayout() shows it only once there is a template. The titles
    // beside it take the free width, which holds the button at the right edge.
    m_upload = new LineButton(QStringLiteral("Upload a Word template"), navy(DSIconName::upload));
    connect(m_upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
    header->addWidget(m_upload, 0, Qt::AlignTop);
    return header;
}

// The uploaded templates, one row each; a row opens its menu.
QWidget* TemplatesPage::ownTemplates()
{
    auto* frame = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // showLayout() uses this list without a null check, so ownTemplates() must have run before the
    // first refresh. The list places its lines in `rows`, the layout inside the white frame.
    m_templateRows = std::make_unique<KeyedRows<QWidget>>(rows);
    return section(QStringLiteral("Your templates"),
                   QStringLiteral("Uploaded from Word. Minutes go into the body; your header, footer, "
                                  "fonts and numbering stay."),
                   frame);
}

QWidget* TemplatesPage::uploadInvitation()
{
    auto* invite = new RoundedBlock(Palette::white, Palette::line, 16, nullptr);
    auto* row = new QHBoxLayout(invite);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    row->addWidget(new TemplateIcon(true, QString()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kitWrapped(QStringLiteral("Use your own Word template"), Fonts::figtree(15, QFont::DemiBold), Palette::ink));
    texts->addWidget(kitWrapped(QStringLiteral("Upload the minutes document you already use. Every meeting\u2019s minutes are "
                                         "written into it, in your fonts."),
                          Fonts::figtree(13), Palette::muted));
    row->addLayout(texts, 1);
    auto* upload = new LineButton(QStringLiteral("Upload a Word template"), navy(DSIconName::upload));
    connect(upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
    row->addWidget(upload, 0, Qt::AlignVCenter);
    return invite;
}

// The built-in looks side by side, the chosen one marked; choosing one may fail, shown under the cards.
QWidget* TemplatesPage::builtinLooks()
{
    auto* builtins = new QWidget;
    auto* builtinColumn = new QVBoxLayout(builtins);
    builtinColumn->setContentsMargins(0, 0, 0, 0);
    builtinColumn->setSpacing(10);
    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(12);
    builtinColumn->addLayout(cardRow);
    // The same row layout is kept twice: the keyed list puts the cards into it, and showLayout()
    // needs it directly to set their stretch factors.
    m_builtinLayout = cardRow;
    m_builtinCards = std::make_unique<KeyedRows<QWidget>>(cardRow);
    m_builtinError = errorLine();
    builtinColumn->addWidget(m_builtinError);
    // Passing m_builtinSub makes the line under the title although its text is still empty;
    // showLayout() fills it from the model's subtitle.
    return section(QStringLiteral("Boardlyn templates"), QString(), builtins, &m_builtinSub);
}

// The letterhead in one row: its header at full size (or a line saying none), its kind and name, and the way to it.
QWidget* TemplatesPage::letterheadSummary()
{
    auto* summary = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(16, 14, 16, 14);
    summaryRow->setSpacing(14);
    // The preview box takes the row's free width.
    auto* preview = new RoundedBlock(Palette::canvas, std::nullopt, 10, nullptr);
    preview->setObjectName(QStringLiteral("LetterheadPreview"));
    preview->setMinimumHeight(74);
    // This box holds two things in turn: the line for no letterhead, made once and shown or
    // hidden, and the header preview, which showLetterhead() makes and drops as the header
    // changes.
    m_headBox = new QVBoxLayout(preview);
    m_headBox->setContentsMargins(14, 12, 14, 12);
    m_noHead = kitLine(QStringLiteral("No letterhead added."), Fonts::figtree(13), Palette::muted);
    m_headBox->addWidget(m_noHead, 0, Qt::AlignCenter);
    summaryRow->addWidget(preview, 1);
    // The two lines stay together, centred in the row.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    m_letterheadKind = kitLine(QString(), Fonts::figtree(14, QFont::Bold), Palette::ink);
    texts->addWidget(m_letterheadKind);
    m_letterheadName = kitLine(QString(), Fonts::figtree(13), Palette::muted);
    texts->addWidget(m_letterheadName);
    texts->addStretch(1);
    summaryRow->addLayout(texts);
    m_letterhead = new LineButton(QStringLiteral("Add letterhead"), plainLineStyle());
    connect(m_letterhead, &LineButton::clicked, this, [this] {
        if (m_onLetterhead)
            m_onLetterhead();
    });
    summaryRow->addWidget(m_letterhead);
    return section(QStringLiteral("Letterhead"), QString(), summary, &m_letterheadSub);
}

void TemplatesPage::showLetterhead(const MinutesLayoutData::Letterhead& letterhead)
{
    const bool none = letterhead.source == QLatin1String("none");
    // The header comes from the preview, separately from `source`: the preview box follows `head`,
    // while the kind, the name and the button's title follow `none`.
    const std::optional<LetterheadPart> head
        = letterhead.preview ? std::optional<LetterheadPart>(letterhead.preview->header) : std::nullopt;
    // A header of its own draws pictures it fetched: it is made again only for another header.
    if (head != m_shownHead || (head && !m_head)) {
        // If header A is shown and the next refresh brings A again, nothing here runs and its
        // fetched pictures stay. With B, A's view is dropped and a new one added. With no header
        // the view is dropped and m_head becomes null, so the dropped widget is not touched again.
        if (m_head)
            dropLater(m_head);
        m_head = head ? new HeadPartView(*head, 11, m_context.images) : nullptr;
        if (m_head)
            m_headBox->addWidget(m_head);
        // Remembers what the view was made from, since the next refresh compares against this
        // value and not against the widget.
        m_shownHead = head;
    }
    m_noHead->setVisible(!head);
    m_letterheadKind->setVisible(!none);
    m_letterheadName->setVisible(!none);
    m_letterheadKind->setText(letterhead.source == QLatin1String("uploaded") ? QStringLiteral("Uploaded")
                                                                             : QStringLiteral("Typed details"));
    m_letterheadName->setText(letterhead.name.value_or(QString()));
    m_letterhead->setTitle(none ? QStringLiteral("Add letterhead") : QStringLiteral("Change"));
    m_letterheadSub->setText(none ? QStringLiteral("Optional. Without one, minutes use the letterhead inside your Word "
                                                   "template, or the Boardlyn template\u2019s own heading.")
                                  : QStringLiteral("Goes on top of every minutes download and company document, in "
                                                   "place of any letterhead inside your Word templates."));
}

void TemplatesPage::openUpload()
{
    m_context.dialogs.open(new UploadTemplateDialog(m_context));
}

void TemplatesPage::openTemplateMenu(const QString& templateId)
{
    // The layout or the template may have changed since the row was drawn, so both are looked up
    // again. If the id is no longer in the list, no dialog opens.
    if (!m_context.store.layout())
        return;
    for (const MinutesTemplateRow& row : m_context.store.layout()->templates) {
        if (row.id == templateId) {
            m_context.dialogs.open(new TemplateMenuDialog(m_context, row));
            return;
        }
    }
}

// ---- UploadTemplateDialog ----

UploadTemplateDialog::UploadTemplateDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new TemplateUpload(context.store, this)), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    DSDialogOptions options;
    options.subtitle = QStringLiteral("Minutes are written into it, keeping your header, footer, fonts and numbering.");
    options.width = 600;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_drop = new FileDrop(QStringLiteral("Drop your Word file here"), QStringLiteral("Word .docx, up to 5 MB"),
                          QStringLiteral("Choose a .docx file"), LayoutTexts::wordFilters, 210, m_context.panels);
    // Only starts reading the file. The outcome comes back as a changed signal, and showStep()
    // then either moves on to the review or shows the error under the drop.
    connect(m_drop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_model->files(), m_model->files().inspectTemplate(path), "template inspection");
    });
    column->addWidget(m_drop);
    m_dropError = errorLine();
    column->addWidget(m_dropError);
    m_dropFrame = frameFor(QStringLiteral("Upload a Word template"), options, body);
    m_outer->addWidget(m_dropFrame);
    connect(m_model, &TemplateUpload::changed, this, &UploadTemplateDialog::showStep);
    connect(m_model, &TemplateUpload::saved, this, [this] { closeOwnDialog(this); });
    // The first showStep() hides what does not belong to the present step, so it has to run before
    // the dialog is sized. Otherwise the size would count parts that are not shown.
    showStep();
    adjustSize();
}

// The drop until a file is read, then the review of that file in a frame of its own; the drop is made once, the
// review once per file.
void UploadTemplateDialog::showStep()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasTemplate();
    // Compares with the step shown last time, and so must be read before m_framedCheck is
    // overwritten below. It is true only when going between drop and review, not when one reviewed
    // file replaces another.
    const bool switched = check != m_framedCheck;
    // The review belongs to one file and is dropped when there is none or a different one.
    // `!check` stands first so that templateFile() is dereferenced only when a template is
    // present. Both pointers are cleared because m_check lives inside the frame.
    if (m_checkFrame && (!check || *files.templateFile() != m_checkFile)) {
        dropLater(m_checkFrame);
        m_checkFrame = nullptr;
        m_check = nullptr;
    }
    if (check && !m_checkFrame) {
        DSDialogOptions options;
        // Takes the part after the last slash for the subtitle: "/docs/Board.docx" gives
        // "Board.docx". A path without a slash is shown whole.
        const QString file = files.templateFile()->section(QLatin1Char('/'), -1);
        options.subtitle = QStringLiteral("A sample meeting, written into ") + file + QStringLiteral(".");
        options.width = 760;
        const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
        m_check = new TemplateCheck(*files.templateFile(), *files.templateLook(),
                                    layout ? layout->letterhead.preview : std::nullopt, m_context.images);
        m_checkFile = *files.templateFile();
        // Going back does not remove the review directly. It clears the files, and showStep()
        // drops the frame when it next runs and finds no template.
        connect(m_check, &TemplateCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &TemplateCheck::save, this, [this](const QString& name, const QString& kind, bool isDefault) {
            detached(m_model, m_model->save(name, kind, isDefault), "template upload");
        });
        m_checkFrame = frameFor(QStringLiteral("Check your template"), options, m_check);
        m_outer->addWidget(m_checkFrame);
    }
    m_framedCheck = check;
    m_dropFrame->setVisible(!check);
    // Saving state and errors change while the same review stays open, so they are passed on at
    // every refresh and not only when the review is made. The error also goes to the line under
    // the drop, but just one of the two steps is visible.
    if (m_check) {
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
    }
    m_drop->setBusy(files.busy());
    showMessageLine(m_dropError, files.error());
    // The drop's frame is 600 wide and the review's 760, so the dialog is sized anew when one
    // takes the other's place. Doing it on every refresh would let a busy state or an error line
    // resize the dialog under the user.
    if (switched)
        adjustSize();
}

// ---- TemplateMenuDialog ----

TemplateMenuDialog::TemplateMenuDialog(const LayoutViewContext& context, const MinutesTemplateRow& row, QWidget* parent)
    : QWidget(parent), m_editor(new TemplateEditor(context.store, row, this))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    const std::optional<MinutesLayoutData>& layout = context.store.layout();
    // Prefers the firm's letterhead, since that goes on top in place of the one inside the
    // template. Only without its preview does the card show the template's own head.
    std::optional<LetterheadPreview> head =
        layout && layout->letterhead.preview ? layout->letterhead.preview : templateOwnHead(row.look);
    addPageCard(top, new LayoutPagePreview(head, row.look, QStringLiteral("classic"), true, 7.5, context.images));
    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    m_name = new QLineEdit(row.name);
    m_name->setFrame(false);
    side->addWidget(new FieldBox(QStringLiteral("Name"), m_name, 46));
    m_kind = new QComboBox;
    for (const TemplateKindOption& option : templateKindOptions())
        m_kind->addItem(option.label, option.key);
    // The options carry their key as item data, so the row's kind is found by key and not by its
    // label. A kind that is not among the options gives -1, which leaves the box with nothing
    // selected.
    m_kind->setCurrentIndex(m_kind->findData(row.meetingKind));
    side->addWidget(new FieldBox(QStringLiteral("Use it for"), m_kind, 46));
    m_default = new LayoutCheckRow(QStringLiteral("My default template"), row.isDefault);
    side->addWidget(m_default);
    m_remove = new PlainPress;
    auto* removeLayout = new QHBoxLayout(m_remove);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    m_removeText = kitWrapped(QStringLiteral("Remove template"), Fonts::figtree(14, QFont::DemiBold), Palette::danger);
    removeLayout->addWidget(m_removeText);
    side->addWidget(m_remove, 0, Qt::AlignLeft);
    m_confirm = new ConfirmStrip;
    side->addWidget(m_confirm);
    m_error = errorLine();
    side->addWidget(m_error);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);
    auto* cancel = new LineButton(QStringLiteral("Cancel"), plainLineStyle());
    m_save = new LineButton(QStringLiteral("Save"), navy());
    column->addWidget(new DialogFoot({cancel, m_save}));

    DSDialogOptions options;
    options.subtitle = row.fileName;
    options.width = 720;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(row.name, options, body));

    // textEdited, and activated for the box below, are sent only for the user's own changes.
    // Filling the fields from code therefore never writes back into the editor. Each keystroke
    // also runs sync(), so that Save follows canSave().
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_editor->name = value;
        sync();
    });
    connect(m_kind, &QComboBox::activated, this, [this] { m_editor->kind = m_kind->currentData().toString(); });
    // The editor holds the value and the row only draws it. The value is flipped in the editor
    // first and then shown, so the two stay the same and save() sees what the user sees.
    connect(m_default, &LayoutCheckRow::clicked, this, [this] {
        m_editor->isDefault = !m_editor->isDefault;
        m_default->setOn(m_editor->isDefault);
    });
    // Cancel leaves the editor's changes behind unsaved. They live in the editor and not in the
    // store's row, so nothing has to be undone.
    connect(cancel, &LineButton::clicked, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_save, &LineButton::clicked, this, [this] { detached(m_editor, m_editor->save(), "template edit"); });
    // The press only asks; the removal starts from the strip's confirmed signal. The question
    // names the template by row().name and not by the text being typed, so an unsaved rename does
    // not appear in it.
    connect(m_remove, &PlainPress::clicked, this, [this] {
        m_confirm->ask(QStringLiteral("Remove \u201c") + m_editor->row().name +
                       QStringLiteral("\u201d? Minutes will no longer be written into it."));
    });
    connect(m_confirm, &ConfirmStrip::confirmed, this, [this] { detached(m_editor, m_editor->remove(), "template removal"); });
    connect(m_editor, &TemplateEditor::changed, this, &TemplateMenuDialog::sync);
    connect(m_editor, &TemplateEditor::finished, this, [this] { closeOwnDialog(this); });
    sync();
}

// Runs once from the constructor, at each name edit and at each change in the editor. busy() names
// the work under way, "save" or "remove", and is empty when there is none, so only the button that
// was used changes its wording.
void TemplateMenuDialog::sync()
{
    const QString& busy = m_editor->busy();
    m_save->setTitle(busy == QLatin1String("save") ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(m_editor->canSave());
    m_removeText->setText(busy == QLatin1String("remove") ? QStringLiteral("Removing\u2026") : QStringLiteral("Remove template"));
    // Remove is off during either kind of work. While a save runs, for example, its text still
    // reads "Remove template" but it cannot be pressed.
    m_remove->setEnabled(busy.isEmpty());
    showMessageLine(m_error, m_editor->error());
}

// ---- LetterheadPage ----

namespace {
// One line of the typed details card: the rule above it (none on the first), the label, and the value beside it.
class DetailLine : public QWidget {
public:
    DetailLine(const QString& label, QWidget* value, Qt::Alignment align)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_rule = kitRule(this, Palette::fill);
        column->addWidget(m_rule);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(0);
        KitText* labelText = kitWrapped(label, Fonts::figtree(14), Palette::muted);
        // A fixed label width makes the values of separate lines start at the same place, as the
        // lines are separate widgets that share no grid.
        labelText->setFixedWidth(220);
        line->addWidget(labelText, 0, align);
        line->addWidget(value, 1, align);
        column->addLayout(line);
        // Null when the value is a picture and not a text. setValue() then does nothing, which is
        // why a new logo needs a new line.
        m_value = qobject_cast<KitText*>(value);
    }
    void setValue(const QString& value)
    {
        if (m_value)
            m_value->setText(value);
    }
    void setFirst(bool first) { m_rule->setVisible(!first); }

private:
    QWidget* m_rule;
    KitText* m_value;
};
} // namespace

LetterheadPage::LetterheadPage(const LayoutViewContext& context, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new LetterheadPageModel(context.store, context.ownPractice, this))
{
    QVBoxLayout* column = backLinkedBody(this, QStringLiteral("Minutes templates"), std::move(onBack));
    column->setSpacing(24);
    column->addLayout(header());
    m_confirm = new ConfirmStrip;
    connect(m_confirm, &ConfirmStrip::confirmed, this,
            [this] { detached(m_model, m_model->remove(), "letterhead removal"); });
    column->addWidget(m_confirm);

    // The spinner sits in a box of its own so that its 40 points of space above and below are
    // hidden along with it.
    m_spinner = new QWidget;
    auto* spinning = new QVBoxLayout(m_spinner);
    spinning->setContentsMargins(0, 40, 0, 40);
    spinning->addWidget(new QuietSpinner(22, Palette::line, Palette::muted), 0, Qt::AlignHCenter);
    column->addWidget(m_spinner);

    m_ways = ways();
    column->addWidget(m_ways);
    m_untilNote = noteBox(QStringLiteral("Until you add one"),
                          QStringLiteral("Minutes use the letterhead inside your Word template if it has one. "
                                         "Otherwise they use the Boardlyn template\u2019s own heading, and company "
                                         "documents say \u201cPrepared by Boardlyn\u201d."),
                          Palette::canvas);
    column->addWidget(m_untilNote);

    m_pageBox = new RoundedBlock(Palette::fillSoft, std::nullopt, 18, nullptr);
    auto* pageLayout = new QVBoxLayout(m_pageBox);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    m_page = new LayoutPagePreview(std::nullopt, std::nullopt, QStringLiteral("classic"), false, 10, m_context.images);
    m_page->setMaximumWidth(520);
    pageLayout->addWidget(m_page, 0, Qt::AlignHCenter);
    column->addWidget(m_pageBox);
    // The uploaded file's row or the typed details' card, whichever the letterhead has.
    m_detailsSlot = new QVBoxLayout;
    // Holds the place between the page preview and the note below. The file row and the details
    // card are made and dropped later, and adding them to this layout puts them there without
    // counting positions in the column.
    m_detailsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_detailsSlot);
    m_whereNote = noteBox(QStringLiteral("Where it appears"),
                          QStringLiteral("Every minutes download, in place of any letterhead inside your Word "
                                         "templates, and company documents (filing packs, resolutions, notices, "
                                         "registers, certificates)."),
                          Palette::cobaltSoft);
    column->addWidget(m_whereNote);
    // The other kind of letterhead; the one in place stays until the new one is saved.
    m_swap = new TextLink(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt);
    m_swap->setObjectName(QStringLiteral("SwitchLetterhead"));
    // The source is read at the press and not captured when the link is made, because the link is
    // made once and outlives changes of letterhead. An uploaded one leads to the typed form,
    // anything else to the upload.
    connect(m_swap, &TextLink::clicked, this, [this] {
        const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
        if (layout && layout->letterhead.source == QLatin1String("uploaded"))
            openTyped();
        else
            openAdd();
    });
    column->addWidget(m_swap, 0, Qt::AlignLeft);
    m_error = errorLine();
    column->addWidget(m_error);

    connect(m_model, &LetterheadPageModel::changed, this, &LetterheadPage::showLetterhead);
    showLetterhead();
}

LetterheadPage::~LetterheadPage() = default;

// Looks through the buttons made by addButton() and returns the first with this title that is
// shown within the page. A button hidden in the present state is passed over, so null can mean
// that it does not apply now as well as that the title is unknown.
LineButton* LetterheadPage::button(const QString& title) const
{
    for (LineButton* b : m_buttons) {
        if (b->title() == title && shownWithin(b, this))
            return b;
    }
    return nullptr;
}

// The parts follow the letterhead; those it does not have are hidden, and a typed detail that stays keeps its line.
void LetterheadPage::showLetterhead()
{
    const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
    // The typed details are fetched for each new letterhead name.
    const std::optional<QString> key = layout ? layout->letterhead.name : std::nullopt;
    // The flag is needed besides the key. A letterhead without a name has an empty key, equal to
    // the one the page starts with, so comparing keys alone would skip the very first fetch.
    if (layout && (!m_practiceAsked || key != m_practiceKey)) {
        // Both are recorded before the load starts. A changed signal that arrives during the load
        // runs this method again, and it must find the key already noted or it would start a
        // second fetch.
        m_practiceAsked = true;
        m_practiceKey = key;
        detached(m_model, m_model->loadPractice(), "typed details for the letterhead page");
    }
    // Without a layout the source is an empty string, so `uploaded`, `none` and `shown` are all
    // false. The page then shows its header and the spinner, with both header buttons hidden.
    const QString source = layout ? layout->letterhead.source : QString();
    const bool uploaded = source == QLatin1String("uploaded");
    const bool none = source == QLatin1String("none");
    const bool shown = layout && !none;
    m_sub->setText(none ? QStringLiteral("Optional. Goes on top of your minutes and company documents.")
                        : QStringLiteral("On top of every minutes download and company document."));
    // Replace is for an uploaded file and Edit for typed details, so no more than one of them
    // shows. With no letterhead both are hidden and the two cards offer the ways to add one.
    m_replace->setVisible(uploaded);
    m_edit->setVisible(source == QLatin1String("typed"));
    m_spinner->setVisible(!layout);
    m_ways->setVisible(layout && none);
    m_untilNote->setVisible(layout && none);
    m_pageBox->setVisible(shown);
    m_whereNote->setVisible(shown);
    m_swap->setVisible(shown);
    if (shown) {
        m_page->setLayoutInputs(layout->letterhead.preview, std::nullopt, QStringLiteral("classic"), false);
        m_swap->setTitle(uploaded ? QStringLiteral("Type your details instead")
                                  : QStringLiteral("Upload a letterhead file instead"));
    }
    // These two are called on every refresh, also when they have nothing to show, since that call
    // is what removes the row or card of the earlier kind. After a change from uploaded to typed,
    // the first gets null and drops the file row, and the second builds the details card.
    showUploadedFile(shown && uploaded ? &layout->letterhead : nullptr);
    showTypedDetails(shown && !uploaded);
    showMessageLine(m_error, m_model->error());
}

// Buttons made here are also noted in m_buttons, which button() searches; one added to a layout
// directly would not be found. They are made once and stay with the page, hidden when not needed.
LineButton* LetterheadPage::addButton(QBoxLayout* into, const QString& title, LineButtonStyle style, Qt::Alignment align)
{
    auto* b = new LineButton(title, style);
    into->addWidget(b, 0, align);
    m_buttons.append(b);
    return b;
}

// The title, and for a letterhead in place the way to change it (removing it is the file row's).
QBoxLayout* LetterheadPage::header()
{
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kitWrapped(QStringLiteral("Letterhead"), Fonts::figtree(24, QFont::Bold), Palette::ink));
    m_sub = kitWrapped(QString(), Fonts::figtree(14), Palette::muted);
    titles->addWidget(m_sub);
    header->addLayout(titles, 1);
    m_replace = addButton(header, QStringLiteral("Replace"), plainLineStyle(DSIconName::upload), Qt::AlignTop);
    connect(m_replace, &LineButton::clicked, this, &LetterheadPage::openAdd);
    m_edit = addButton(header, QStringLiteral("Edit"), plainLineStyle(DSIconName::edit), Qt::AlignTop);
    connect(m_edit, &LineButton::clicked, this, &LetterheadPage::openTyped);
    return header;
}

// No letterhead yet: the two ways to add one, side by side.
QWidget* LetterheadPage::ways()
{
    auto* ways = new QWidget;
    auto* options = new QHBoxLayout(ways);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(16);
    // The field `navy` only says which card has the filled button. The call navy(...) further down
    // is the style function at the top.
    struct Option {
        DSIconName icon;
        QString title;
        QString body;
        QString button;
        bool navy;
    };
    const QList<Option> cards{
        {DSIconName::upload, QStringLiteral("Upload your letterhead"),
         QStringLiteral("The one you already use, as a Word file, a PDF or an image. We take the header (and footer, "
                        "if it has one) exactly as designed."),
         QStringLiteral("Upload letterhead"), true},
        {DSIconName::edit, QStringLiteral("Type your details"),
         QStringLiteral("No letterhead file? Enter your firm\u2019s name, address and logo, and we lay them out for you."),
         QStringLiteral("Type your details"), false},
    };
    for (const Option& option : cards) {
        auto* card = new RoundedBlock(Palette::white, Palette::line, 16, nullptr);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(20, 20, 20, 20);
        inner->setSpacing(10);
        auto* icon = new DSIcon(option.icon, 22, 2);
        icon->setColor(Palette::cobalt);
        inner->addWidget(icon);
        inner->addWidget(kitWrapped(option.title, Fonts::figtree(16, QFont::DemiBold), Palette::ink));
        inner->addWidget(kitWrapped(option.body, Fonts::figtree(13), Palette::muted));
        // The cards share one row and so have the same height, though their texts differ in
        // length. The stretch takes up the difference and keeps both buttons on one line at the
        // bottom.
        inner->addStretch(1);
        LineButton* b = addButton(inner, option.button, option.navy ? navy(DSIconName::upload) : plainLineStyle(), Qt::AlignLeft);
        connect(b, &LineButton::clicked, this, option.navy ? &LetterheadPage::openAdd : &LetterheadPage::openTyped);
        options->addWidget(card, 1);
    }
    return ways;
}

// The uploaded file: its name, what the service kept from it, and the way to remove it (asked first). Only an
// uploaded letterhead has the row.
void LetterheadPage::showUploadedFile(const MinutesLayoutData::Letterhead* letterhead)
{
    // A null pointer means the letterhead is not an uploaded one. The pointer refers into the
    // store's layout and is used only during this call. Once the row is dropped, m_fileName and
    // m_fileUse must not be used until a new row sets them.
    if (!letterhead) {
        dropLater(m_fileRow);
        m_fileRow = nullptr;
        return;
    }
    // The row is made once and kept while the letterhead stays uploaded. Replacing one file with
    // another only changes the two texts below.
    if (!m_fileRow) {
        m_fileRow = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
        m_fileRow->setObjectName(QStringLiteral("LetterheadFile"));
        m_fileRow->setMinimumHeight(66);
        auto* row = new QHBoxLayout(m_fileRow);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(14);
        row->addWidget(new SymbolBlock({Palette::cobaltSoft, std::nullopt, 10, RoundedBlock::Corners::continuous},
                                       SymbolBlock::LineIcon{DSIconName::file, 22, 1.75, Palette::cobalt}, 40,
                                       m_fileRow),
                       0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_fileName = kitWrapped(QString(), Fonts::figtree(15, QFont::DemiBold), Palette::ink);
        texts->addWidget(m_fileName);
        m_fileUse = kitWrapped(QString(), Fonts::figtree(13), Palette::muted);
        texts->addWidget(m_fileUse);
        row->addLayout(texts, 1);
        auto* remove
            = new TextLink(QStringLiteral("Remove"), Fonts::figtree(14, QFont::DemiBold), Palette::danger, m_fileRow);
        remove->setObjectName(QStringLiteral("RemoveLetterhead"));
        // The name is read from the label at the press, so the question names the file shown now
        // and not the one the row was first made for.
        connect(remove, &TextLink::clicked, this, [this] {
            m_confirm->ask(QStringLiteral("Remove the letterhead \u201c%1\u201d?").arg(m_fileName->text()));
        });
        row->addWidget(remove, 0, Qt::AlignVCenter);
        m_detailsSlot->addWidget(m_fileRow);
    }
    m_fileName->setText(letterhead->name.value_or(QStringLiteral("Letterhead")));
    // What the service kept from the file, not what was asked for at the upload.
    const std::optional<LetterheadPreview>& kept = letterhead->preview;
    // The footer counts only if a preview exists and its footer has content. A missing preview and
    // an empty footer both read as "header used".
    const bool footer = kept && !kept->footer.isEmpty();
    m_fileUse->setText(footer ? QStringLiteral("Uploaded \u00b7 header and footer used")
                              : QStringLiteral("Uploaded \u00b7 header used"));
}

// The typed details, label beside value, a rule between rows; no card until the details are known, nor when none
// are filled in.
void LetterheadPage::showTypedDetails(bool typed)
{
    const QList<QPair<QString, QString>> details = m_model->detailRows();
    const std::optional<PelmarPractice>& practice = m_model->practice();
    // The details are loaded apart from the layout, so `practice` can still be unset when the page
    // already knows the letterhead is typed. A logo alone is enough for a card: with no text
    // details and a logo it has one line.
    if (!typed || !practice || (details.isEmpty() && !practice->logo)) {
        dropLater(m_details);
        m_details = nullptr;
        // The row list works on the layout inside the card, so it has to go when the card goes.
        // The next call that has details makes both anew.
        m_detailRows.reset();
        return;
    }
    if (!m_details) {
        m_details = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
        m_details->setObjectName(QStringLiteral("LetterheadDetails"));
        auto* rows = new QVBoxLayout(m_details);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        m_detailRows = std::make_unique<KeyedRows<QWidget>>(rows);
        m_detailsSlot->addWidget(m_details);
    }
    // A row for each detail by its label, the logo's by its picture: a new picture is a new row.
    struct Line {
        // A text line's key is its label, so a changed address keeps its line and gets new text. A
        // logo's key includes the picture: going from picture A to B changes "logo:A" to "logo:B",
        // which drops the old line and makes another. The prefix also keeps it apart from the
        // labels.
        QString key;
        QString label;
        QString value;
        bool logo = false;
    };
    QList<Line> lines;
    // The order of this list is the order on the card. The logo is added last, so it is the first
    // line, without a rule, only when there are no text details.
    for (const auto& [label, value] : details)
        lines.append({label, label, value, false});
    if (practice->logo)
        lines.append({QStringLiteral("logo:") + *practice->logo, QStringLiteral("Logo"), *practice->logo, true});
    m_detailRows->show(
        lines, [](const Line& line) { return line.key; },
        [this](const Line& line) -> QWidget* {
            if (line.logo)
                return new DetailLine(line.label, new LayoutImage(line.value, m_context.images, QSize(120, 40)),
                                      Qt::AlignVCenter);
            return new DetailLine(line.label, kitWrapped(line.value, Fonts::figtree(14), Palette::ink), Qt::AlignTop);
        },
        [](QWidget& row, const Line& line) {
            // A logo line with the same key has the same picture, so there is nothing to update in
            // it.
            if (!line.logo)
                static_cast<DetailLine&>(row).setValue(line.value);
        });
    for (QWidget* row : m_detailRows->rows())
        static_cast<DetailLine*>(row)->setFirst(row == m_detailRows->rows().constFirst());
}

void LetterheadPage::openAdd()
{
    // The callback is kept by the dialog, which belongs to the presenter and not to this page. The
    // QPointer turns null if the page is destroyed first, and the press then does nothing.
    QPointer<LetterheadPage> self(this);
    m_context.dialogs.open(new AddLetterheadDialog(m_context, [self] {
        if (self)
            self->openTyped();
    }));
}

void LetterheadPage::openTyped()
{
    // The uploaded letterhead stays until the typed details are saved: the save replaces it.
    auto* dialog = new TypedDetailsDialog(m_context);
    // After a save the details are loaded here explicitly, because showLetterhead() fetches only
    // for a new letterhead name. If just the address was edited, the name and so the key stay the
    // same, and the card would go on showing the old address.
    QPointer<LetterheadPage> self(this);
    connect(dialog, &TypedDetailsDialog::saved, this, [self] {
        if (self)
            detached(self->m_model, self->m_model->loadPractice(), "typed details after a save");
    });
    m_context.dialogs.open(dialog);
}

// ---- AddLetterheadDialog ----

AddLetterheadDialog::AddLetterheadDialog(const LayoutViewContext& context, std::function<void()> onTyped, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new LetterheadUpload(context.store, this)), m_onTyped(std::move(onTyped))
{
    auto* body = new QWidget;
    // One frame serves both steps: this layout holds the drop and, after a file is read, the
    // review below it. showStep() hides the drop and does not remove it, so going back finds it as
    // it was made.
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_drop = new QWidget;
    auto* layout = new QVBoxLayout(m_drop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_fileDrop = new FileDrop(QStringLiteral("Drop your letterhead here"),
                              QStringLiteral("Word, PDF or an image (PNG, JPEG). We use the header, and the footer if "
                                             "it has one."),
                              QStringLiteral("Choose a file"), LayoutTexts::letterheadFilters, 225, m_context.panels);
    connect(m_fileDrop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_model->files(), m_model->files().inspectLetterhead(path), "letterhead inspection");
    });
    layout->addWidget(m_fileDrop);
    m_dropError = errorLine();
    layout->addWidget(m_dropError);
    layout->addLayout(orDivider());
    auto* typed = new LineButton(QStringLiteral("Type your firm\u2019s details instead"),
                                 LineButtonStyle{DSIconName::edit, false, true, 40, 15});
    // The dialog does not open the typed form itself. It hands the choice to whoever opened it;
    // from the letterhead page that leads to openTyped().
    connect(typed, &LineButton::clicked, this, [this] {
        if (m_onTyped)
            m_onTyped();
    });
    layout->addWidget(typed);
    m_body->addWidget(m_drop);
    DSDialogOptions options;
    options.width = 640;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(QStringLiteral("Add a letterhead"), options, body));
    connect(m_model, &LetterheadUpload::changed, this, &AddLetterheadDialog::showStep);
    connect(m_model, &LetterheadUpload::saved, this, [this] { closeOwnDialog(this); });
    showStep();
}

// The drop, made once, until a file is read; then the review of that file with its footer choice.
void AddLetterheadDialog::showStep()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasLetterhead();
    // The file is compared as well as its presence, because a review is made for one file. The
    // order of the test keeps letterheadFile() from being dereferenced when there is no
    // letterhead.
    if (m_check && (!check || *files.letterheadFile() != m_checkFile)) {
        dropLater(m_check);
        m_check = nullptr;
    }
    if (check && !m_check) {
        // The footer choice lives in the model. The review starts from it and footerChanged writes
        // each change back, so save() needs nothing from the widget and takes no arguments.
        m_check = new LetterheadCheck(*files.letterheadView(), m_model->footer, std::nullopt, m_context.images);
        m_checkFile = *files.letterheadFile();
        connect(m_check, &LetterheadCheck::footerChanged, this, [this](bool on) { m_model->footer = on; });
        connect(m_check, &LetterheadCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &LetterheadCheck::use, this, [this] { detached(m_model, m_model->save(), "letterhead upload"); });
        m_body->addWidget(m_check);
    }
    m_drop->setVisible(!check);
    // Runs on every refresh, since the review stays the same widget while a save starts, fails or
    // is tried again.
    if (m_check) {
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
    }
    // The drop is kept up to date while hidden too, so that it is in the right state when the user
    // goes back to it.
    m_fileDrop->setBusy(files.busy());
    showMessageLine(m_dropError, files.error());
}

// ---- TypedDetailsDialog ----

TypedDetailsDialog::TypedDetailsDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent), m_form(new TypedDetailsForm(context))
{
    DSDialogOptions options;
    options.subtitle = QStringLiteral("Printed at the top of your minutes and company documents.");
    options.width = 560;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(QStringLiteral("Your letterhead details"), options, m_form));
    // Cancel is pressed in this dialog while it is open, so a plain close() is enough. A save ends
    // later, and so closes by token through closeOwnDialog().
    connect(m_form, &TypedDetailsForm::cancelled, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_form, &TypedDetailsForm::saved, this, [this] {
        // The signal goes out before the close is asked for, so listeners run while the dialog
        // still exists. The letterhead page uses it to load the details again.
        Q_EMIT saved();
        closeOwnDialog(this);
    });
}

// ---- MinutesLayoutWindow ----

MinutesLayoutWindow::MinutesLayoutWindow(MinutesLayoutStore& store, PelmarAPI& ownPractice, LayoutImages* images,
                                         FilePanels& panels, QWidget* parent)
    : QWidget(parent), m_dialogs(new DeskDialogs(this)), m_stack(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Minutes templates"));
    resize(980, 760);
    // Both pages get the same context, with this window's own DeskDialogs in it. Their dialogs
    // therefore open over this window and are found again by presenterOf().
    const LayoutViewContext context{store, ownPractice, images, panels, *m_dialogs};
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Each page gets a scroll area of its own, so the two keep separate scroll positions. The area
    // is resizable so that the page fills its width, it takes ownership of the page, and it takes
    // no focus, which leaves the Tab key to the controls inside.
    const auto scrolled = [](QWidget* page) {
        auto* scroll = new QScrollArea;
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        return scroll;
    };
    m_templates = new TemplatesPage(context, [this] { close(); }, [this] { showLetterhead(); });
    m_letterhead = new LetterheadPage(context, [this] { showTemplates(); });
    // The order matters: the templates page becomes index 0 and the letterhead page index 1, and
    // the two show methods below use these numbers.
    m_stack->addWidget(scrolled(m_templates));
    m_stack->addWidget(scrolled(m_letterhead));
    outer->addWidget(m_stack);
    new DeskDialogLayer(this, *m_dialogs);
    // With this set, Qt fills the background from the palette's Window role, which is why that
    // colour is replaced below. The palette is copied first so that its other colours stay as they
    // were.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::canvas);
    setPalette(colours);
}

MinutesLayoutWindow::~MinutesLayoutWindow() = default;

// Only switches the page. Both pages exist from the start and follow the store while hidden, so
// there is nothing to build or load here.
void MinutesLayoutWindow::showLetterhead()
{
    m_stack->setCurrentIndex(1);
}

void MinutesLayoutWindow::showTemplates()
{
    m_stack->setCurrentIndex(0);
}

// Loads the layout when the window is shown without one; until it arrives both pages show their
// spinners. A layout already in the store is used as it is. If a load brings none, the next
// showing asks again.
void MinutesLayoutWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MinutesLayoutStore& store = m_templates->model().store();
    if (!store.layout())
        detached(this, store.load(), "layout load for the templates window");
}
