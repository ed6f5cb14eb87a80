/*
 * Shows the firm's letterhead on a page with the ways to add, swap, edit or remove it. The fixed
 * parts are built once, then a single function reads the store's layout and shows those that fit
 * its state: still loading, no letterhead, an uploaded file or typed details. That function runs
 * again on each change the page model signals, and it makes or drops the file row and the details
 * card as needed. Adding and editing happen in dialogs, removal behind a confirmation strip. The
 * typed details do not come with the layout: the page model loads them separately, so their card
 * can appear later than the rest.
 */
#include "minutes/layout/views/LetterheadPage.h"

#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/LetterheadDialogs.h"
#include "platform/Detached.h"
#include "ui/DeskDialogs.h"
#include "ui/EvenGrid.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/SymbolBlock.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kOptionLeast = 240; // an option card's least width beside the other
constexpr qreal kOptionTile = 48;

// The title over the body, read as one text: no gap between them beyond the lines' own spacing.
QWidget* noteBox(const QString& title, const QString& body, const QColor& fill)
{
    auto* box = new RoundedBlock(fill, std::nullopt, 14, nullptr);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);
    // One text: the title, a line break, then the body.
    QLabel* text = plainRunsLabel({{title + QLatin1Char('\n'), Fonts::figtree(14, QFont::Bold), Palette::ink},
                                   {body, Fonts::figtree(14), Palette::inkSoft}},
                                  5, box);
    text->setObjectName(QStringLiteral("NoteText"));
    column->addWidget(text);
    return box;
}

constexpr qreal kDetailLabel = 220; // the label column
constexpr qreal kDetailLeastValue = 160; // the value beside it; narrower, the value goes under its label

// A detail's label in its column and the value beside it, or the value under the label where the value would be
// narrower than kDetailLeastValue.
class DetailColumns : public QLayout {
public:
    // addWidget ends in addItem, so the order of these two calls fixes the indexes arrange()
    // relies on: 0 is the label, 1 the value.
    DetailColumns(QWidget* label, QWidget* value, Qt::Alignment align, QWidget* parent)
        : QLayout(parent)
        , m_align(align)
    {
        addWidget(label);
        addWidget(value);
    }
    // A layout owns its items, so they are deleted here; the widgets inside them belong to the
    // parent widget.
    ~DetailColumns() override { qDeleteAll(m_items); }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // value() gives null past the end, which is how Qt's walks over a layout know to stop.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        // The caller owns the item it gets; null for a bad index ends loops that take items until
        // none is left.
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same arrange() that places, so the height promised and the height used
    // agree. With margins of 16 at the sides and 12 above and below, a width of 500 is arranged as
    // 468 and 24 is added to the result.
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // Room for the label column and twice the value's least width, 220 + 320 = 540 points
        // before margins, so the preferred size is the side-by-side form.
        const int width = int(pt(kDetailLabel + 2 * kDetailLeastValue)) + m.left() + m.right();
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override
    {
        const QMargins m = contentsMargins();
        // Just the side margins, so that this layout does not stop the page from narrowing; the
        // true height comes from heightForWidth().
        return {m.left() + m.right(), 0};
    }
    void setGeometry(const QRect& rect) override
    {
        // The base call stores the rectangle that contentsRect() reads on the next line, so it has
        // to come first.
        QLayout::setGeometry(rect);
        arrange(contentsRect(), true);
    }

private:
    // Wrapped text gets taller as its column narrows and is asked for its height at this width; an
    // item without that trait, such as the logo picture, gives its fixed hint.
    static int heightOf(QLayoutItem* item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    // Works out both forms and returns the height used without margins; geometry is set only when
    // place is true, which keeps measuring free of side effects.
    int arrange(const QRect& rect, bool place) const
    {
        // takeAt() can leave fewer than two items, and the indexes below need both.
        if (m_items.size() != 2)
            return 0;
        QLayoutItem* label = m_items.at(0);
        QLayoutItem* value = m_items.at(1);
        const int labelWidth = int(pt(kDetailLabel));
        // The limit is 220 + 160 = 380 points. At exactly 380 the value gets its least width of
        // 160 and stays beside the label; at 379 it goes underneath.
        if (rect.width() >= labelWidth + int(pt(kDetailLeastValue))) {
            const int valueWidth = rect.width() - labelWidth;
            const int labelHeight = heightOf(label, labelWidth);
            const int valueHeight = heightOf(value, valueWidth);
            const int height = std::max(labelHeight, valueHeight);
            if (place) {
                // The taller of the two sets the height and the other is centred in it: a label 20
                // high beside a picture 40 high starts 10 down. Without the flag both start at the
                // top.
                const bool centre = m_align & Qt::AlignVCenter;
                label->setGeometry(
                    QRect(rect.x(), rect.y() + (centre ? (height - labelHeight) / 2 : 0), labelWidth, labelHeight));
                value->setGeometry(QRect(rect.x() + labelWidth, rect.y() + (centre ? (height - valueHeight) / 2 : 0),
                                         valueWidth, valueHeight));
            }
            return height;
        }
        // Stacked, both take the full width and the alignment plays no part. A label 20 high and a
        // value 40 high with a gap of 4 make 64.
        const int labelHeight = heightOf(label, rect.width());
        const int gap = int(pt(4));
        const int valueHeight = heightOf(value, rect.width());
        if (place) {
            label->setGeometry(QRect(rect.x(), rect.y(), rect.width(), labelHeight));
            value->setGeometry(QRect(rect.x(), rect.y() + labelHeight + gap, rect.width(), valueHeight));
        }
        return labelHeight + gap + valueHeight;
    }

    Qt::Alignment m_align;
    QList<QLayoutItem*> m_items;
};

// One line of the typed details card: the rule above it (none on the first), the label, and the value beside it.
class DetailLine : public QWidget {
public:
    DetailLine(const QString& label, QWidget* value, Qt::Alignment align)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Made for every line, even the first, because a line can become the first later;
        // setFirst() then hides it.
        m_rule = kitRule(this, Palette::fill);
        column->addWidget(m_rule);
        auto* line = new QWidget(this);
        KitText* labelText = kitWrapped(label, Fonts::figtree(14), Palette::muted);
        labelText->setObjectName(QStringLiteral("DetailLabel"));
        // Given line as its parent, the layout installs itself there and takes the label and value
        // in as that widget's children.
        auto* columns = new DetailColumns(labelText, value, align, line);
        columns->setContentsMargins(16, 12, 16, 12);
        column->addWidget(line);
        // Null when the value is a picture, which makes setValue() do nothing for a logo line.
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
    : QWidget(parent)
    , m_context(context)
    , m_model(new LetterheadPageModel(context.store, context.ownPractice, this))
{
    QVBoxLayout* column = backLinkedBody(this, QStringLiteral("Minutes templates"), std::move(onBack));
    column->setSpacing(24);
    column->addWidget(header());
    m_confirm = new ConfirmStrip;
    // The removal starts here and nowhere else on the page, so it cannot run before the user has
    // confirmed it in the strip.
    connect(m_confirm, &ConfirmStrip::confirmed, this,
            [this] { detached(m_model, m_model->remove(), "letterhead removal"); });
    column->addWidget(m_confirm);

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
    // Starts without a letterhead; showLetterhead() supplies it. An em of 10 is just enough for
    // the preview's larger least height, 380 instead of 330.
    m_page = new LayoutPagePreview(std::nullopt, std::nullopt, QStringLiteral("classic"), false, 10, m_context.images);
    m_page->setMaximumWidth(520);
    pageLayout->addWidget(m_page, 0, Qt::AlignHCenter);
    column->addWidget(m_pageBox);
    // The uploaded file's row or the typed details' card, whichever the letterhead has.
    m_detailsSlot = new QVBoxLayout;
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
    // The source is read at the click, not when the link is made, so the link follows the
    // letterhead in place: an uploaded one leads to the typed details, any other to the upload.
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

    // The call after this connection fills the page from what the store already holds; later
    // states arrive through the signal.
    connect(m_model, &LetterheadPageModel::changed, this, &LetterheadPage::showLetterhead);
    showLetterhead();
}

// Defined where KeyedRows is a complete type, which the unique_ptr in m_detailRows needs in order
// to delete it.
LetterheadPage::~LetterheadPage() = default;

// Finds a button by its title among those now shown within the page. A button hidden with its part
// is passed over, so null can mean hidden as well as unknown.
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
    // A letterhead without a name gives an empty key that may equal the untouched m_practiceKey,
    // so the flag is what lets the first load through. Both are set before the load starts, so
    // that a change signalled during it does not come back here and start another.
    if (layout && (!m_practiceAsked || key != m_practiceKey)) {
        m_practiceAsked = true;
        m_practiceKey = key;
        detached(m_model, m_model->loadPractice(), "typed details for the letterhead page");
    }
    const QString source = layout ? layout->letterhead.source : QString();
    const bool uploaded = source == QLatin1String("uploaded");
    const bool none = source == QLatin1String("none");
    // False while the layout is loading and when there is no letterhead. Any other source counts
    // as a letterhead in place, and below, one that is not uploaded is treated as typed.
    const bool shown = layout && !none;
    m_sub->setText(none ? QStringLiteral("Optional. Goes on top of your minutes and company documents.")
                        : QStringLiteral("On top of every minutes download and company document."));
    m_replace->setVisible(uploaded);
    m_edit->setVisible(source == QLatin1String("typed"));
    m_spinner->setVisible(!layout);
    m_ways->setVisible(layout && none);
    m_untilNote->setVisible(layout && none);
    m_pageBox->setVisible(shown);
    m_whereNote->setVisible(shown);
    m_swap->setVisible(shown);
    // The layout may be dereferenced here because shown implies it is there. While hidden, the
    // preview and the link keep their last content, which nobody sees.
    if (shown) {
        m_page->setLayoutInputs(layout->letterhead.preview, std::nullopt, QStringLiteral("classic"), false);
        m_swap->setTitle(uploaded ? QStringLiteral("Type your details instead")
                                  : QStringLiteral("Upload a letterhead file instead"));
    }
    // The pointer leads into the store's own data and is good for this call; showUploadedFile()
    // copies what it needs into labels and does not keep it.
    showUploadedFile(shown && uploaded ? &layout->letterhead : nullptr);
    showTypedDetails(shown && !uploaded);
    showMessageLine(m_error, m_model->error());
}

// Also records the button in m_buttons, where button() searches. Nothing here takes one out again,
// so use it for buttons that live as long as the page, not for those in the file row or the
// details card.
LineButton* LetterheadPage::addButton(QBoxLayout* into, const QString& title, LineButtonStyle style,
                                      Qt::Alignment align)
{
    auto* b = new LineButton(title, style);
    into->addWidget(b, 0, align);
    m_buttons.append(b);
    return b;
}

// The title, and for a letterhead in place the way to change it (removing it is the file row's).
QWidget* LetterheadPage::header()
{
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 20, 0, 0);
    m_replace = addButton(row, QStringLiteral("Replace"), plainLineStyle(DSIconName::upload), Qt::AlignTop);
    connect(m_replace, &LineButton::clicked, this, &LetterheadPage::openAdd);
    m_edit = addButton(row, QStringLiteral("Edit"), plainLineStyle(DSIconName::edit), Qt::AlignTop);
    connect(m_edit, &LineButton::clicked, this, &LetterheadPage::openTyped);
    // pageHeader() hands back the subtitle through m_sub, which showLetterhead() writes to, so the
    // header has to be built before the first showLetterhead().
    return pageHeader(QStringLiteral("Letterhead"), QString(), buttons, &m_sub, 32, 15);
}

// No letterhead yet: the two ways to add one, side by side.
QWidget* LetterheadPage::ways()
{
    auto* ways = new QWidget;
    // Side by side while both keep their least width, else one over the other.
    auto* options = new EvenGrid(kOptionLeast, 16, ways);
    struct Option {
        DSIconName icon;
        QString title;
        QString body;
        QString button;
        // Decides both the look of the card's button and its action: true is the upload, false the
        // typed details. A third card would need a choice of its own.
        bool navy;
    };
    const QList<Option> cards{
        {DSIconName::upload, QStringLiteral("Upload your letterhead"),
         QStringLiteral("The one you already use, as a Word file, a PDF or an image. We take the header (and footer, "
                        "if it has one) exactly as designed."),
         QStringLiteral("Upload letterhead"), true},
        {DSIconName::edit, QStringLiteral("Type your details"),
         QStringLiteral(
             "No letterhead file? Enter your firm\u2019s name, address and logo, and we lay them out for you."),
         QStringLiteral("Type your details"), false},
    };
    for (const Option& option : cards) {
        auto* card = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(20, 20, 20, 20);
        inner->setSpacing(10);
        inner->addWidget(new SymbolBlock({Palette::cobaltSoft, std::nullopt, 14, RoundedBlock::Corners::continuous},
                                         SymbolBlock::LineIcon{option.icon, 22, 2, Palette::cobalt}, kOptionTile, card),
                         0, Qt::AlignLeft);
        inner->addWidget(kitWrapped(option.title, Fonts::figtree(16, QFont::Bold), Palette::ink));
        inner->addWidget(kitWrapped(option.body, Fonts::figtree(14), Palette::muted, 3));
        inner->addSpacing(4);
        // Takes up the spare height, so the button sits at the foot of the card however short its
        // text is.
        inner->addStretch(1);
        LineButton* b = addButton(inner, option.button,
                                  option.navy ? navyLineStyle(DSIconName::upload) : plainLineStyle(), Qt::AlignLeft);
        connect(b, &LineButton::clicked, this, option.navy ? &LetterheadPage::openAdd : &LetterheadPage::openTyped);
        options->addWidget(card, 1);
    }
    return ways;
}

// The uploaded file: its name, what the service kept from it, and the way to remove it (asked first). Only an
// uploaded letterhead has the row.
void LetterheadPage::showUploadedFile(const MinutesLayoutData::Letterhead* letterhead)
{
    // Null asks for no row. The name and use labels go with the row, so they are touched only
    // after the block below has made sure there is one.
    if (!letterhead) {
        dropLater(m_fileRow);
        m_fileRow = nullptr;
        return;
    }
    // Built once and kept while the letterhead stays an uploaded one; replacing the file changes
    // just the two texts.
    if (!m_fileRow) {
        m_fileRow = new RoundedBlock(Palette::white, Palette::line, 14, nullptr);
        m_fileRow->setObjectName(QStringLiteral("LetterheadFile"));
        m_fileRow->setMinimumHeight(66);
        auto* row = new QHBoxLayout(m_fileRow);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(14);
        row->addWidget(new SymbolBlock({Palette::cobaltSoft, std::nullopt, 10, RoundedBlock::Corners::continuous},
                                       SymbolBlock::LineIcon{DSIconName::word, 22, 1.75, Palette::cobalt}, 40,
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
        connect(remove, &TextLink::clicked, this, [this] {
            // The name is read from the label at the click, so the question names the present file
            // even if it was replaced after the row was made. Nothing is removed yet: the strip's
            // confirmed signal does that.
            m_confirm->ask(QStringLiteral("Remove the letterhead \u201c%1\u201d?").arg(m_fileName->text()));
        });
        row->addWidget(remove, 0, Qt::AlignVCenter);
        m_detailsSlot->addWidget(m_fileRow);
    }
    m_fileName->setText(letterhead->name.value_or(QStringLiteral("Letterhead")));
    // What the service kept from the file, not what was asked for at the upload.
    const std::optional<LetterheadPreview>& kept = letterhead->preview;
    // With no preview this is false, and the row claims the header alone.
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
    // Four cases end without a card: the letterhead is not typed, the practice is not loaded, or
    // it is loaded with neither details nor a logo. The test for practice must stay ahead of the
    // use of its logo.
    if (!typed || !practice || (details.isEmpty() && !practice->logo)) {
        dropLater(m_details);
        m_details = nullptr;
        // The keyed rows were built on the layout inside the card, so they go with it; a new card
        // gets a new set.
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
        // Tells the rows apart from one showing to the next. A detail whose value changes keeps
        // its key and so its line; since the label is the key, two details with one label would
        // share it.
        QString key;
        QString label;
        QString value;
        bool logo = false;
    };
    QList<Line> lines;
    for (const auto& [label, value] : details)
        lines.append({label, label, value, false});
    // Added after the details, so the logo is the card's last line. Its key holds the picture
    // reference, so another picture means another key, and the prefix keeps it apart from the
    // labels.
    if (practice->logo)
        lines.append({QStringLiteral("logo:") + *practice->logo, QStringLiteral("Logo"), *practice->logo, true});
    // The three functions give a line's key, make the widget for a new key and bring a row up to
    // date.
    m_detailRows->show(
        lines, [](const Line& line) { return line.key; },
        [this](const Line& line) -> QWidget* {
            // The picture is fitted into 120 by 40 and is usually taller than its label, hence the
            // centring; text lines align at the top, so a label stays level with the first line of
            // a long value.
            if (line.logo)
                return new DetailLine(line.label, new LayoutImage(line.value, m_context.images, QSize(120, 40)),
                                      Qt::AlignVCenter);
            return new DetailLine(line.label, kitWrapped(line.value, Fonts::figtree(14), Palette::ink), Qt::AlignTop);
        },
        [](QWidget& row, const Line& line) {
            // A logo line has no text to update. The cast holds because the function above makes
            // nothing but DetailLine rows, and the same goes for the loop below.
            if (!line.logo)
                static_cast<DetailLine&>(row).setValue(line.value);
        });
    // Runs after the rows are settled, because a detail added or cleared can change which comes
    // first. If the first of three goes, the second becomes first and loses its rule; the others
    // have theirs shown.
    for (QWidget* row : m_detailRows->rows())
        static_cast<DetailLine*>(row)->setFirst(row == m_detailRows->rows().constFirst());
}

void LetterheadPage::openAdd()
{
    // The dialog keeps the callback and may outlive the page, so it holds a guarded pointer and
    // does nothing once the page is gone.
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
    QPointer<LetterheadPage> self(this);
    // An edit can leave the letterhead's name as it was, and then showLetterhead() sees the same
    // key and does not load again. This load after the save brings the new details in.
    connect(dialog, &TypedDetailsDialog::saved, this, [self] {
        if (self)
            detached(self->m_model, self->m_model->loadPractice(), "typed details after a save");
    });
    // Opened last, with the saved signal already connected.
    m_context.dialogs.open(dialog);
}
