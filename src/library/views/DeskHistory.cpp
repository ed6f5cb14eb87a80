/*
 * Shows a user's meetings as a searchable page that can be filtered by kind, with a second tab for
 * meetings shared by teammates. The constructor builds the list, its model and the delegate first,
 * then the widgets that read them, then the connections. Chips and search change the HistoryList;
 * its signals, and those of the job, the team and the shared store, lead back to refresh(), which
 * derives the page's state and sets what is visible. Mouse and keyboard presses meet in
 * handlePress(), which opens a meeting, the job's progress or a row's menu, and that menu leads to
 * export or deletion.
 */
#include "library/views/DeskHistory.h"
#include "platform/SetIfChanged.h"
#include "ui/Segmented.h"

#include "library/DeskNavigator.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryExport.h"
#include "library/HistoryLabels.h"
#include "library/HistoryList.h"
#include "library/HistoryStore.h"
#include "library/LibraryServices.h"
#include "library/views/HistoryListView.h"
#include "library/views/HistoryMenu.h"
#include "library/views/HistoryRowDelegate.h"
#include "platform/Detached.h"
#include "platform/FileReveal.h"
#include "sharing/SharedMeetingsStore.h"
#include "sharing/views/SharedMeetingsList.h"
#include "team/DeskTeam.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/FoldingHeader.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"
#include "ui/TextChip.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Design lengths, not pixels: they go through pt() wherever they are used, so a new use must
// convert them too.
constexpr qreal kDeskHistorySide = 40;
constexpr qreal kDeskHistoryMaxColumn = 960;
constexpr qreal kHeaderTop = 32;
constexpr qreal kHeaderBottom = 12;
constexpr qreal kSearchWidth = 280;
constexpr qreal kSearchHeight = 44;
constexpr qreal kChipHeight = 34;
constexpr qreal kChipSide = 14;
constexpr qreal kStatePadding = 40;
constexpr qreal kNoticeBottom = 32;

// A kind filter chip: a capsule, ink when chosen.
class KindChip : public PlainPress {
public:
    KindChip(QString label, std::optional<QString> kind, QWidget* parent)
        : PlainPress(parent), m_label(std::move(label)), m_kind(std::move(kind))
    {
        setObjectName(QStringLiteral("KindChip"));
        setAccessibleName(m_label);
        // The width is measured with the font paintContent() draws in; changing one without the
        // other clips the label or leaves it loose. With pt() one to one, a label 51.4 wide gives
        // 51.4 + 28 = 79.4, rounded up to 80.
        const QFontMetricsF metrics(Fonts::figtree(14, QFont::Medium));
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(m_label) + 2 * pt(kChipSide))), int(pt(kChipHeight)));
    }
    const QString& label() const { return m_label; }
    const std::optional<QString>& kind() const { return m_kind; }
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen)
    {
        if (!setIfChanged(m_chosen, chosen))
            return;
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        const QRectF frame = paintChoiceCapsule(painter, rect(), m_chosen);
        painter.setFont(Fonts::figtree(14, QFont::Medium));
        painter.setPen(m_chosen ? Palette::white : Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
        paintFocusRing(painter, frame, frame.height() / 2);
    }

private:
    QString m_label;
    // The kind this chip filters by. An empty value stands for no filter, and matches the list
    // when its own kind is empty too.
    std::optional<QString> m_kind;
    bool m_chosen = false;
};

// The last place of the kind chips' row when it has no room for them all: a chip that lists the kinds folded into it
// in a menu, and reads as the chosen kind, chosen, while that one is among them. From the keyboard the menu opens on
// its first entry, and Tab moves between the entries.
class KindMore : public RowMenu {
public:
    explicit KindMore(QWidget* parent) : RowMenu({}, parent)
    {
        setObjectName(QStringLiteral("KindMore"));
        setToolTip(QString());
        setAccessibleName(QStringLiteral("More kinds"));
        setFace(QStringLiteral("More"), false);
        // The popup is looked up when the menu opens, not kept, and focus moves into it only if a
        // key was the last press. After a mouse press focus stays as the base class leaves it.
        connect(this, &RowMenu::openChanged, this, [this](bool open) {
            if (!open || !m_fromKeys || !popup())
                return;
            if (auto* first = popup()->findChild<PlainPress*>())
                first->setFocus(Qt::TabFocusReason);
        });
    }
    // Static so that KindRow can ask how wide a face would be before it decides to show it. The
    // sum is the label, both sides, a gap of 6 and the chevron: with pt() one to one, a label 33.2
    // wide gives 33.2 + 28 + 6 + 12 = 79.2, rounded up to 80.
    static int widthFor(const QString& label)
    {
        const QFontMetricsF metrics(Fonts::figtree(14, QFont::Medium));
        return int(std::ceil(metrics.horizontalAdvance(label) + 2 * pt(kChipSide) + pt(6) + pt(kChevron)));
    }
    // Changes the chip's own size but not its place. KindRow::place() calls it with the same label
    // it measured with widthFor(), so the chip takes exactly the room kept for it.
    void setFace(const QString& label, bool chosen)
    {
        m_label = label;
        m_chosen = chosen;
        setFixedSize(widthFor(label), int(pt(kChipHeight)));
        update();
    }
    const QString& label() const { return m_label; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Set before the base class handles the key: if that call opens the menu, the openChanged
        // handler reads this flag at once.
        m_fromKeys = true;
        RowMenu::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_fromKeys = false;
        RowMenu::mousePressEvent(event);
    }
    void paintContent(QPainter& painter) override
    {
        const QRectF frame = paintChoiceCapsule(painter, rect(), m_chosen);
        const QColor ink = m_chosen ? Palette::white : Palette::ink;
        painter.setFont(Fonts::figtree(14, QFont::Medium));
        painter.setPen(ink);
        painter.drawText(QRectF(pt(kChipSide), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
        // Placed from the right edge, while the label starts from the left; the 6 added in
        // widthFor() is what keeps the two apart.
        paintDSIcon(painter, DSIconName::chevronDown,
                    QPointF(width() - pt(kChipSide) - pt(kChevron), (height() - pt(kChevron)) / 2), pt(kChevron), 2,
                    ink);
        paintFocusRing(painter, frame, frame.height() / 2);
    }

private:
    static constexpr qreal kChevron = 12;
    QString m_label;
    bool m_chosen = false;
    bool m_fromKeys = false; // the last press was a key's
};

// The kind chips on one row: those it has no room for fold, from the last, into KindMore at its end.
class KindRow : public QWidget {
public:
    explicit KindRow(QWidget* parent) : QWidget(parent), m_more(new KindMore(this))
    {
        setObjectName(QStringLiteral("KindRow"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The entries are built when the menu asks for them, so they follow the current m_folded.
        // An entry clicks the folded chip itself, which keeps one path to the filter: the
        // connection made on the chip in buildChips().
        m_more->setItemSource([this] {
            QList<RowMenu::Item> items;
            for (qsizetype i = m_folded; i < m_chips.size(); ++i) {
                KindChip* chip = m_chips.at(i);
                items.append({chip->label(), false, [chip] { chip->click(); }});
            }
            return items;
        });
    }
    // The chip must be a child of this row, since place() moves it in the row's own coordinates.
    // Its width must be settled by now as well, because place() and sizeHint() read it.
    void addChip(KindChip* chip)
    {
        m_chips.append(chip);
        m_more->raise();
        // Tab goes along the row as it shows: the menu's chip at its end comes after the chips before it.
        QWidget::setTabOrder(chip, m_more);
        place();
    }
    KindMore* more() const { return m_more; }
    void refold() { place(); }
    // The width that shows every chip unfolded: each chip plus a gap, less the gap after the last.
    // It counts folded chips too, so the answer does not shift as chips fold, and place() can
    // compare it with the real width. With no chips the max keeps it at 0 instead of a negative
    // gap.
    QSize sizeHint() const override
    {
        int width = 0;
        for (const KindChip* chip : m_chips)
            width += chip->width() + gap();
        return QSize(std::max(width - gap(), 0), int(pt(kChipHeight)));
    }
    // The narrowest useful row is one with every chip folded, where the menu's chip stands alone.
    // It may have to read as any of the kinds, so the widest possible face sets the minimum.
    QSize minimumSizeHint() const override
    {
        int widest = KindMore::widthFor(QStringLiteral("More"));
        for (const KindChip* chip : m_chips)
            widest = std::max(widest, KindMore::widthFor(chip->label()));
        return QSize(widest, int(pt(kChipHeight)));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    static int gap() { return int(pt(8)); }
    // Decides how many chips show, positions them and dresses the menu's chip. It runs when a chip
    // is added, when the row is resized and, through refold(), when the chosen kind changes, since
    // a folded choice changes the menu chip's label and so its width.
    void place()
    {
        const qsizetype count = m_chips.size();
        // Stays -1 when no chip is chosen; the tests against shown below then fail, as shown is
        // never under 0, and the menu's chip reads "More".
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < count; ++i)
            chosen = m_chips.at(i)->chosen() ? i : chosen;
        qsizetype shown = count;
        if (sizeHint().width() > width()) {
            // As many chips as leave room for the menu's chip, which reads as the chosen kind if that one folds.
            for (shown = count - 1; shown > 0; --shown) {
                // With chips 50, 60, 70 and 80 wide, gaps of 8 and a "More" of 80, the full row
                // needs 284. In a row 230 wide, three chips need 204 + 80 = 284, too much; two
                // need 126 + 80 = 206, which fits, so the last two fold and the menu's chip lands
                // at x = 126. If not even one chip fits, the loop ends at 0 and all of them fold.
                int need = 0;
                for (qsizetype i = 0; i < shown; ++i)
                    need += m_chips.at(i)->width() + gap();
                const QString label = chosen >= shown ? m_chips.at(chosen)->label() : QStringLiteral("More");
                if (need + KindMore::widthFor(label) <= width())
                    break;
            }
        }
        int x = 0;
        for (qsizetype i = 0; i < count; ++i) {
            KindChip* chip = m_chips.at(i);
            chip->setVisible(i < shown);
            if (i < shown) {
                chip->move(x, 0);
                x += chip->width() + gap();
            }
        }
        // Stored for the menu's item source, which lists the chips from this index to the end.
        m_folded = shown;
        m_more->setVisible(shown < count);
        if (shown < count) {
            if (chosen >= shown)
                m_more->setFace(m_chips.at(chosen)->label(), true);
            else
                m_more->setFace(QStringLiteral("More"), false);
            m_more->move(x, 0);
        }
    }

    QList<KindChip*> m_chips;
    KindMore* m_more;
    // Index of the first folded chip; equal to the number of chips when none is folded.
    qsizetype m_folded = 0;
};

// "Preparing the PDF…" floating at the page's foot.
class BusyNotice : public RoundedBlock {
public:
    explicit BusyNotice(QWidget* parent) : RoundedBlock(Look{Palette::ink, std::nullopt, 12, Corners::continuous}, parent)
    {
        setObjectName(QStringLiteral("PdfBusyNotice"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(pt(16)), int(pt(12)), int(pt(16)), int(pt(12)));
        row->setSpacing(int(pt(10)));
        row->addWidget(new QuietSpinner(16, Palette::onInk::track, Palette::white, this));
        row->addWidget(kitLine(QStringLiteral("Preparing the PDF\u2026"), Fonts::figtree(14), Palette::white, this));
        // No layout of the page holds the notice, so it must take its size itself; resizeEvent()
        // and showExporting() read that size to centre it.
        adjustSize();
    }

};

// Holds `content` at most kDeskHistoryMaxColumn wide at the page's side margins.
QWidget* columnOf(QWidget* content, QWidget* parent, QMargins margins)
{
    // The content has the only stretch factor, so it takes the room first, up to its maximum
    // width; the stretch after it takes what is left on a wide page. The column therefore stays at
    // the left margin.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(margins);
    content->setMaximumWidth(int(pt(kDeskHistoryMaxColumn)));
    row->addWidget(content, 1);
    row->addStretch(0);
    return holder;
}
} // namespace

DeskHistory::DeskHistory(LibraryServices& services, DeskDialogs& dialogs, Options options, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_dialogs(dialogs)
    , m_options(std::move(options))
    , m_export(LatestAction::Options{[this] { showExporting(); }, HistoryPdfExport::failedText(),
                                     [this](const QString& text) { m_list->setError(text); }})
{
    setObjectName(QStringLiteral("DeskHistory"));
    fillBackground(this, Palette::white);
    // A caller may pass its own way to show the exported file; without one the platform's file
    // reveal is used, so runExport() can rely on this being set.
    if (!m_options.reveal)
        m_options.reveal = [](const QString& path) { revealFile(path); };

    HistoryStore* store = &services.historyStore();
    // The list asks for fresh data through the store, and the store's changed signal, connected
    // below, makes the list load. The model and the delegate keep references to this list, so it
    // has to exist before them.
    m_list = std::make_unique<HistoryList>(services.minutes(), services.clock(), [store] { store->refresh(); });
    m_entries = new HistoryEntriesModel(*m_list, services.clock(), this);
    m_entries->setFooterShown(true);
    ProductionTranscriptionSession* job = &services.transcription();
    // The delegate gets a function instead of a snapshot, so it can read the job's state as it is
    // at the time it needs it.
    m_delegate = new HistoryRowDelegate(*m_list, services.clock(), [job] { return job->snapshot(); }, this);

    // The title, search, tabs, chips and error line lie over the top of the page. Over the list they scroll away with
    // its rows (its first heading leaves their room), so in a short window the rows have the page's whole height.
    auto* titles = new QWidget(this);
    auto* top = new QVBoxLayout(titles);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(columnOf(
        buildHeader(), titles,
        QMargins(int(pt(kDeskHistorySide)), int(pt(kHeaderTop)), int(pt(kDeskHistorySide)), int(pt(kHeaderBottom)))));
    top->addWidget(buildErrorLine());
    // The header is placed over the page instead of in m_page, so m_body below gets the full
    // height and the list must leave room for it; follow() passes that room on as the lead.
    m_top = new FoldingHeader(titles, nullptr, this, FoldingHeader::Folds::always);
    m_top->setObjectName(QStringLiteral("HistoryTop"));
    m_page = new QVBoxLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);
    m_page->setSpacing(0);
    m_body = new QStackedWidget(this);
    m_page->addWidget(m_body, 1);
    // The order of these three pages is fixed by refresh(), which picks them by index: 0 for the
    // states, 1 for the user's list, 2 for the shared list.
    m_body->addWidget(buildStatePage());
    m_body->addWidget(buildListView());
    // Its rows scroll inside the list, which keeps its note in view.
    m_body->addWidget(buildSharedList(services));

    // One link serves two states, so what it does depends on m_state at the time of the click;
    // refresh() sets its title to match.
    connect(m_stateLink, &PlainPress::clicked, this, [this] {
        if (m_state == State::failed) {
            detached(this, m_list->load(), "history list retry");
        } else if (m_state == State::noMatch) {
            // Clearing the field from code does not emit textEdited, so this alone would leave the
            // list filtered; showAll() is what changes the list.
            m_search->clear();
            m_list->showAll();
        }
    });
    // The menu follows its row's button: a scroll closes it.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DeskHistory::closeMenu);
    // The lead is part of the heights the delegate reports, and the view keeps the heights it has
    // measured, so a new lead needs a new layout to take effect.
    m_top->follow(m_view, [this](int lead) {
        m_delegate->setLead(lead);
        m_view->doItemsLayout();
    });
    // Gaining or losing a team can show or hide the tab switch, and a new team may have meetings
    // to count.
    connect(&services.team(), &DeskTeam::changed, this, [this] {
        refresh();
        loadSharedCount();
    });
    connect(&services.sharedMeetings(), &SharedMeetingsStore::changed, this, &DeskHistory::refresh);

    m_notice = new BusyNotice(this);
    m_notice->hide();

    // textEdited comes from the user's typing and not from setText(), so refresh() can write the
    // list's text back into the field without starting another search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_list->setSearchText(text);
        m_shared->setQuery(sharedQuery());
    });
    connect(m_list.get(), &HistoryList::changed, this, &DeskHistory::refresh);
    connect(m_list.get(), &HistoryList::rowsChanged, this, &DeskHistory::refresh);
    connect(store, &HistoryStore::changed, this, [this] { detached(this, m_list->load(), "history list reload"); });
    connect(job, &ProductionTranscriptionSession::snapshotChanged, this, &DeskHistory::updateJob);
    // Called last, once every widget refresh() touches has been built.
    updateJob();
    refresh();
}

// Title, subtitle and search; the switch between the user's and shared meetings; then the kind chips.
QWidget* DeskHistory::buildHeader()
{
    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(int(pt(20)));
    // The search beside the titles; under them where the page is too narrow for both.
    auto* titles = new QWidget(header);
    QLayout* titleColumn = buildTitles(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titles->setLayout(titleColumn);
    // The widest line of the titles, handed to the layout as the width the titles need beside the
    // search. The texts are found as children of the titles widget, which is why buildTitles()
    // must create them with that parent.
    int titlesWidth = 0;
    for (auto* text : titles->findChildren<KitText*>())
        titlesWidth = std::max(titlesWidth, text->sizeHint().width());
    headerColumn->addLayout(new LeadTrailLayout(titles, buildSearch(header), titlesWidth, pt(20), true, nullptr));
    headerColumn->addWidget(buildViewSwitch(header), 0, Qt::AlignLeft);
    headerColumn->addWidget(buildChips(header));
    return header;
}

QLayout* DeskHistory::buildTitles(QWidget* parent)
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(int(pt(4)));
    QFont titleFont = Fonts::figtree(32, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.32);
    titles->addWidget(kitLine(QStringLiteral("History"), titleFont, Palette::ink, parent));
    m_subtitle = kitLine(QStringLiteral("All your meetings"), Fonts::figtree(14), Palette::muted, parent);
    m_subtitle->setObjectName(QStringLiteral("HistorySubtitle"));
    titles->addWidget(m_subtitle);
    return titles;
}

QWidget* DeskHistory::buildSearch(QWidget* parent)
{
    // The search field's rounded soft box.
    auto* searchBox = new RoundedBlock(
        RoundedBlock::Look{Palette::fillSoft, std::nullopt, 12, RoundedBlock::Corners::continuous}, parent);
    searchBox->setFixedHeight(int(pt(kSearchHeight)));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(int(pt(14)), 0, int(pt(14)), 0);
    searchRow->setSpacing(int(pt(10)));
    auto* icon = new DSIcon(DSIconName::search, 18, 1.75, searchBox);
    icon->setColor(Palette::muted);
    searchRow->addWidget(icon);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("HistorySearch"));
    m_search->setFrame(false);
    m_search->setFont(Fonts::figtree(15));
    m_search->setPlaceholderText(QStringLiteral("Search names, words, speakers"));
    m_search->setAccessibleName(QStringLiteral("Search meetings"));
    QPalette searchPalette = m_search->palette();
    // The field paints no ground of its own, so the rounded box behind it shows through.
    searchPalette.setColor(QPalette::Base, Qt::transparent);
    searchPalette.setColor(QPalette::Text, Palette::ink);
    searchPalette.setColor(QPalette::PlaceholderText, Palette::muted);
    m_search->setPalette(searchPalette);
    searchRow->addWidget(m_search, 1);
    // As wide as its prompt reads whole (a line edit keeps 2 pixels of room each side), and never narrower than the
    // design's box: beside the title where both fit, else under it.
    const int prompt = QFontMetrics(m_search->font()).horizontalAdvance(m_search->placeholderText()) + 4 + 2;
    // With pt() one to one, an icon 18 wide and a prompt text of 240, the prompt needs 246 and the
    // box 14 + 18 + 10 + 246 + 14 = 302, which beats the design's 280. A prompt text of 200 would
    // need 262, and the box stays at 280.
    searchBox->setFixedWidth(std::max(int(pt(kSearchWidth)),
                                      searchRow->contentsMargins().left() + icon->sizeHint().width()
                                          + searchRow->spacing() + prompt + searchRow->contentsMargins().right()));
    return searchBox;
}

QWidget* DeskHistory::buildViewSwitch(QWidget* parent)
{
    SegmentedLook switchLook = SegmentedLook::page();
    switchLook.stretch = false;
    // The segments carry bools that setSharedView() takes as they are: false for the user's own
    // meetings, true for the shared ones. Their order matters too, as refresh() puts the badge on
    // segment 1.
    m_views = new Segmented({{false, QStringLiteral("My meetings")}, {true, QStringLiteral("Shared with me")}}, false,
                            switchLook, parent);
    m_views->setObjectName(QStringLiteral("HistoryViews"));
    connect(m_views, &Segmented::picked, this, [this](const QVariant& value) { setSharedView(value.toBool()); });
    return m_views;
}

QWidget* DeskHistory::buildChips(QWidget* parent)
{
    // One row of chips; in a narrow page the last ones fold into a menu at its end.
    auto* row = new KindRow(parent);
    m_chipRow = row;
    // A click changes the list's kind and nothing on the chip; refreshChips() marks the chosen one
    // from the list afterwards. The row keeps its own list of chips for layout, and m_chips serves
    // marking and lookup by label.
    for (const history::KindFilter& filter : history::kindFilters()) {
        auto* chip = new KindChip(filter.label, filter.kind, row);
        connect(chip, &PlainPress::clicked, this, [this, kind = filter.kind] { m_list->setKind(kind); });
        row->addChip(chip);
        m_chips.append(chip);
    }
    return m_chipRow;
}

QWidget* DeskHistory::buildErrorLine()
{
    // A failure while rows are shown (a reload, an export) sits above them.
    m_errorLine = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, this);
    m_errorLine->setObjectName(QStringLiteral("HistoryError"));
    auto* errorHolder
        = columnOf(m_errorLine, this, QMargins(int(pt(kDeskHistorySide)), int(pt(8)), int(pt(kDeskHistorySide)), 0));
    m_errorLine->hide();
    return errorHolder;
}

// The loading, failure and empty states: a spinner or a line with its way on.
QWidget* DeskHistory::buildStatePage()
{
    auto* statePage = new QWidget(m_body);
    auto* stateColumn = new QVBoxLayout(statePage);
    stateColumn->setContentsMargins(int(pt(kDeskHistorySide)), int(pt(kStatePadding)), int(pt(kDeskHistorySide)),
                                    int(pt(kStatePadding)));
    stateColumn->setSpacing(0);
    m_spinner = new QuietSpinner(18, Palette::line, Palette::cobalt, statePage);
    stateColumn->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(0); // the link's room around its text is the gap after the sentence
    stateRow->addStretch(1);
    m_stateText = kitLine(QString(), Fonts::figtree(15), Palette::muted, statePage);
    m_stateText->setObjectName(QStringLiteral("HistoryStateText"));
    stateRow->addWidget(m_stateText);
    m_stateLink = new TextLink(QStringLiteral("Try again"), {Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, 0},
                               statePage);
    m_stateLink->setObjectName(QStringLiteral("HistoryStateLink"));
    stateRow->addWidget(m_stateLink);
    stateRow->addStretch(1);
    stateColumn->addLayout(stateRow);
    stateColumn->addStretch(1);
    return statePage;
}

QWidget* DeskHistory::buildListView()
{
    m_view = new HistoryListView(m_body);
    m_view->setObjectName(QStringLiteral("HistoryListView"));
    m_view->setAccessibleName(QStringLiteral("Meetings"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is held, and the cursor and tooltip set
    // in eventFilter() would not follow the pointer.
    m_view->setMouseTracking(true);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_entries);
    // Two filters, as the events go to different widgets: mouse and resize events reach the
    // viewport, key presses reach the view that holds the focus.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->verticalScrollBar()->setSingleStep(int(pt(HistoryRowDelegate::kRowHeight) / 2));
    QPalette viewPalette = m_view->palette();
    viewPalette.setColor(QPalette::Base, Palette::white);
    m_view->setPalette(viewPalette);
    return m_view;
}

QWidget* DeskHistory::buildSharedList(LibraryServices& services)
{
    // The meetings teammates shared with the user, under the same search.
    DeskNavigator* opener = &services.navigator();
    m_shared = new SharedMeetingsList(services.sharedMeetings(), services.clock(),
                                      [opener](const QString& id, const QString& title) {
                                          // The job's progress is closed before the meeting is
                                          // set, in the same order as in openMeeting().
                                          opener->setJobOpen(false);
                                          opener->setMeeting(TranscriptRef{id, std::nullopt, title, std::nullopt});
                                      });
    m_shared->setContentsMargins(int(pt(kDeskHistorySide)), 0, int(pt(kDeskHistorySide)), int(pt(kDeskHistorySide)));
    return m_shared;
}

DeskHistory::~DeskHistory()
{
    // The entries model and the delegate read the list: they go first.
    m_view->setModel(nullptr);
    // The list is a member and is destroyed right after this body, while children of the page live
    // until the base class destructor. Left to that, the model would outlive the list it refers
    // to. The view lets go of the model first so that it never holds a deleted one.
    delete m_entries;
    m_entries = nullptr;
}

void DeskHistory::loadSharedCount()
{
    // The "Shared with me" tab counts the meetings before it is chosen; without a team the store asks nothing.
    if (isVisible() && m_services.team().hasTeam() && !m_sharedView)
        detached(this, m_services.sharedMeetings().load(), "shared meetings count");
}

void DeskHistory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show, unlike start() below, which runs on the first one, so the tab's count is
    // asked for again when the page comes back.
    loadSharedCount();
    if (m_started)
        return;
    m_started = true;
    m_list->start();
}

void DeskHistory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The menu was anchored to its button's rectangle when it opened; a resize moves the button,
    // so the menu cannot stay.
    closeMenu();
    // Centred at the foot: on a page 1000 by 700, with pt() one to one, a notice of 200 by 44 goes
    // to x = 400, y = 700 - 32 - 44 = 624.
    m_notice->move((width() - m_notice->width()) / 2, height() - int(pt(kNoticeBottom)) - m_notice->height());
}

PlainPress* DeskHistory::kindMore() const
{
    return static_cast<KindRow*>(m_chipRow)->more();
}

PlainPress* DeskHistory::kindChip(const QString& label) const
{
    // Folded chips are found as well, though they are hidden; a label no chip has gives nullptr.
    for (PlainPress* chip : m_chips) {
        if (static_cast<KindChip*>(chip)->label() == label)
            return chip;
    }
    return nullptr;
}

void DeskHistory::setSharedView(bool shared)
{
    // Returning on an unchanged value also ends the round trip if setSelection() below reports the
    // pick again.
    if (!setIfChanged(m_sharedView, shared))
        return;
    m_views->setSelection(shared);
    closeMenu();
    refresh();
}

QString DeskHistory::subtitle() const { return m_subtitle->text(); }

QString DeskHistory::sharedQuery() const
{
    // Trims spaces and tabs at both ends and leaves those between words: "  budget  plan " becomes
    // "budget  plan".
    static const QRegularExpression ends(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    return m_search->text().remove(ends);
}

QString DeskHistory::stateText() const
{
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so the
    // text can be read before the page is shown.
    return m_stateText->isHidden() ? QString() : m_stateText->text();
}

HistoryRowMenu* DeskHistory::rowMenu() const
{
    return m_menu;
}

QString DeskHistory::menuRow() const
{
    return m_menu ? m_menuRow : QString();
}

void DeskHistory::updateJob()
{
    const NativeTranscriptionState state = m_services.transcription().snapshot().state;
    m_entries->setJobShown(history::jobEntryShown(state, m_list->kind(), m_list->query()));
    refresh();
}

void DeskHistory::refreshChips()
{
    for (PlainPress* chip : std::as_const(m_chips)) {
        auto* kindChip = static_cast<KindChip*>(chip);
        // Two empty kinds compare equal, so a chip without a kind is the chosen one while the list
        // has no kind filter.
        kindChip->setChosen(kindChip->kind() == m_list->kind());
    }
    // A change of choice does not resize the row, so the fold has to be worked out again by hand.
    static_cast<KindRow*>(m_chipRow)->refold();
}

void DeskHistory::refresh()
{
    const HistoryList& list = *m_list;
    const NativeTranscriptionState state = m_services.transcription().snapshot().state;
    // The job's entry depends on the kind and query as well as the job's state, so it is settled
    // on every refresh, and before sections() is read below to choose the state.
    m_entries->setJobShown(history::jobEntryShown(state, list.kind(), list.query()));
    refreshChips();
    if (m_search->text() != list.searchText())
        m_search->setText(list.searchText());

    // The order of the tests matters. Loading needs an empty list that has no loaded key yet, so a
    // later reload that finds nothing does not bring the spinner back. An error counts as failed
    // only without rows; with rows the list stays and the error line shows it. Sections, not rows,
    // decide on the list, so entries the model adds can hold it open. What remains is empty
    // without a filter, and noMatch with a kind or a query.
    const bool noRows = list.rows().isEmpty();
    if (list.loading() && noRows && !list.loadedKey())
        m_state = State::loading;
    else if (!list.error().isEmpty() && noRows)
        m_state = State::failed;
    else if (!m_entries->sections().isEmpty())
        m_state = State::list;
    else if (!list.kind() && list.query().isEmpty())
        m_state = State::empty;
    else
        m_state = State::noMatch;

    // The switch is there for a user with a team, or with meetings shared while they had one.
    const bool switchShown = m_services.team().hasTeam() || !m_services.sharedMeetings().rows().isEmpty();
    m_views->setVisible(switchShown);
    m_views->setBadge(1, int(m_services.sharedMeetings().rows().size()));
    // The user's choice in m_sharedView is kept while the switch is hidden; the page just shows
    // the user's own list until the switch is back.
    const bool sharedView = m_sharedView && switchShown;
    m_subtitle->setText(sharedView ? QStringLiteral("Meetings your teammates invited you to")
                                   : QStringLiteral("All your meetings"));
    m_chipRow->setVisible(!sharedView);
    if (sharedView) {
        m_errorLine->hide();
        m_shared->setQuery(sharedQuery());
        m_body->setCurrentIndex(2);
        // Hiding the chips or the error line changes the header's height, so the header is placed
        // again on this early way out as well as on the normal one below.
        m_top->place();
        return;
    }
    m_errorLine->setText(list.error());
    m_errorLine->setVisible(!list.error().isEmpty() && !noRows);
    m_body->setCurrentIndex(m_state == State::list ? 1 : 0);
    m_spinner->setVisible(m_state == State::loading);
    switch (m_state) {
    case State::loading: m_stateText->setText(QString()); break;
    case State::failed: m_stateText->setText(QStringLiteral("Could not load your meetings.")); break;
    case State::empty: m_stateText->setText(QStringLiteral("Your meetings will appear here.")); break;
    case State::noMatch: m_stateText->setText(QStringLiteral("No meetings match.")); break;
    case State::list: break;
    }
    m_stateText->setVisible(m_state != State::loading && m_state != State::list);
    if (m_state == State::failed || m_state == State::noMatch) {
        // buildStatePage() creates this link as a TextLink; the cast depends on that.
        static_cast<TextLink*>(m_stateLink)
            ->setTitle(m_state == State::failed ? QStringLiteral("Try again") : QStringLiteral("Show all"));
        m_stateLink->show();
    } else {
        m_stateLink->hide();
    }
    // A menu whose row has gone with a reload closes.
    if (m_menu && !std::any_of(list.rows().begin(), list.rows().end(),
                               [this](const HistoryRow& row) { return row.id == m_menuRow; }))
        closeMenu();
    m_top->place();
    // The footer's height follows "Show older meetings": lay the list out again only when that changes.
    if (list.hasMore() != m_footerHasMore) {
        m_footerHasMore = list.hasMore();
        m_view->doItemsLayout();
    }
    // The delegate reads the list and the job's state, so a change in either needs a repaint even
    // when no height has changed.
    m_view->viewport()->update();
}

const HistoryRow* DeskHistory::rowAt(const QModelIndex& index) const
{
    const int row = index.data(HistoryEntriesModel::RowIndexRole).toInt();
    // The pointer leads into the list's own rows and holds only until they change. Callers use it
    // at once; whatever lasts longer, such as the menu's callbacks, takes a copy of the row.
    return row >= 0 && row < m_list->rows().size() ? &m_list->rows().at(row) : nullptr;
}

int DeskHistory::entryOf(const QString& id) const
{
    for (int i = 0; i < m_entries->rowCount(); ++i) {
        if (m_entries->index(i).data(HistoryEntriesModel::IdRole).toString() == id)
            return i;
    }
    return -1;
}

void DeskHistory::pressEntry(int row, bool more)
{
    const QModelIndex index = m_entries->index(row);
    // Scrolling comes first because visualRect() is in viewport coordinates, which shift with the
    // scroll position.
    m_view->scrollTo(index);
    const QRect rect = m_view->visualRect(index);
    QPoint pos;
    // Finds a point that the delegate's hit test should take for the wanted part, so a press from
    // code goes the same way as a click. For opening, a column starting at x = 40, y = 200 in a
    // row 72 high gives (70, 236), with pt() one to one.
    switch (HistoryEntriesModel::Item(index.data(HistoryEntriesModel::KindRole).toInt())) {
    case HistoryEntriesModel::Item::footer: pos = m_delegate->loadMoreRect(rect).center().toPoint(); break;
    case HistoryEntriesModel::Item::row:
        pos = more ? HistoryRowDelegate::moreRect(rect).center().toPoint()
                   : HistoryRowDelegate::column(rect).topLeft().toPoint() + QPoint(int(pt(30)), rect.height() / 2);
        break;
    default: pos = rect.center(); break;
    }
    handlePress(index, pos);
}

bool DeskHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::Resize) {
            // A list view keeps the row heights it measured at its old width; a row's height follows its width here
            // (a name takes two lines in a narrow page), so a new width lays the rows out again.
            auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                m_view->doItemsLayout();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint pos = mouse->position().toPoint();
                // A click acts on the release, on whatever entry is under the pointer then. The
                // event is not swallowed, so the view handles it too.
                handlePress(m_view->indexAt(pos), pos);
            }
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = m_view->indexAt(pos);
            const HistoryRowDelegate::Part part = m_delegate->partAt(index, m_view->visualRect(index), pos);
            // The job's entry takes the hand cursor only in the states where handlePress() would
            // open its progress.
            const bool pointing = part != HistoryRowDelegate::Part::none
                && (part != HistoryRowDelegate::Part::job
                    || history::jobOpensProgress(m_services.transcription().snapshot().state));
            m_view->viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // The more button's tooltip names its meeting.
            if (part == HistoryRowDelegate::Part::more) {
                if (const HistoryRow* row = rowAt(index))
                    m_view->viewport()->setToolTip(plainToolTip(QStringLiteral("More for ") + row->title));
            } else {
                m_view->viewport()->setToolTip(QString());
            }
        }
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        // The keys press the item the keyboard is on as a click would: a meeting opens, the footer loads more.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (const QModelIndex current = m_view->currentIndex(); press && m_delegate->takesKeys(current)) {
            pressEntry(current.row());
            // Swallowed so that the view does not also act on the key. Keys on entries that take
            // none go on to the view.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeskHistory::handlePress(const QModelIndex& index, const QPoint& pos)
{
    const HistoryRowDelegate::Part part = m_delegate->partAt(index, m_view->visualRect(index), pos);
    switch (part) {
    case HistoryRowDelegate::Part::none: break;
    case HistoryRowDelegate::Part::loadMore: detached(this, m_list->loadMore(), "history further page"); break;
    case HistoryRowDelegate::Part::job:
        if (history::jobOpensProgress(m_services.transcription().snapshot().state))
            m_services.navigator().setJobOpen(true);
        break;
    case HistoryRowDelegate::Part::open:
        if (const HistoryRow* row = rowAt(index))
            openMeeting(*row);
        break;
    case HistoryRowDelegate::Part::more:
        if (const HistoryRow* row = rowAt(index)) {
            // A second press on the same button closes its menu; a press on another row's button
            // moves the menu there.
            if (m_menu && m_menuRow == row->id)
                closeMenu();
            else
                openMenu(*row, m_view->visualRect(index));
        }
        break;
    }
}

void DeskHistory::openMeeting(const HistoryRow& row)
{
    DeskNavigator& model = m_services.navigator();
    const TranscriptRef ref{row.id, std::nullopt, row.title, std::nullopt};
    model.setJobOpen(false);
    model.setMeeting(ref);
}

void DeskHistory::openMenu(const HistoryRow& row, const QRect& itemRect)
{
    // One menu at a time: the previous one and its row's mark go before the new ones are set.
    closeMenu();
    const QRectF button = HistoryRowDelegate::moreRect(itemRect);
    // The button's rectangle is in viewport coordinates, but the menu is a child of the page, so
    // the corner is mapped before it becomes the anchor.
    const QPointF topLeft = m_view->viewport()->mapTo(this, button.topLeft().toPoint());
    const QRectF anchor(topLeft, button.size());
    m_menuRow = row.id;
    m_delegate->setMenuRow(row.id);
    // The callbacks hold their own copy of the row, since a reload may replace the list's rows
    // while the menu is open.
    m_menu = new HistoryRowMenu(
        this, anchor,
        [this, row] {
            closeMenu();
            exportPdf(row);
        },
        [this, row] {
            closeMenu();
            confirmDelete(row);
        });
    connect(m_menu, &HistoryRowMenu::closeRequested, this, &DeskHistory::closeMenu);
    // A new child lies on top of its siblings; this keeps the notice above the menu when an export
    // is running.
    m_notice->raise();
    m_view->viewport()->update();
}

void DeskHistory::closeMenu()
{
    // Returns early for the many calls that find nothing open, such as every step of a scroll.
    // Both are tested so that a row's mark is still cleared if the menu has gone before it.
    if (!m_menu && m_menuRow.isEmpty())
        return;
    m_menuRow.clear();
    m_delegate->setMenuRow(QString());
    if (m_menu) {
        m_menu->hide();
        // The menu's own callbacks call closeMenu() and then go on to export or delete, so the
        // menu must outlive the call; an immediate delete would destroy the callback while it
        // runs.
        m_menu->deleteLater();
    }
    m_menu = nullptr;
    m_view->viewport()->update();
}

void DeskHistory::showExporting()
{
    const bool busy = m_export.busy();
    m_notice->setVisible(busy);
    if (busy) {
        m_notice->move((width() - m_notice->width()) / 2, height() - int(pt(kNoticeBottom)) - m_notice->height());
        m_notice->raise();
    }
}

void DeskHistory::exportPdf(HistoryRow row)
{
    // One export at a time: a request made while another is being prepared is dropped, not queued.
    if (m_export.busy())
        return;
    detached(this, runExport(std::move(row)), "history PDF export");
}

QCoro::Task<void> DeskHistory::runExport(HistoryRow row)
{
    // Busy while the meeting is fetched and rendered; the save panel that follows is the user's own time.
    const HistoryPdfExport exporter{m_services.history(), m_services.exporter(), m_services.filePanels(),
                                    m_options.reveal};
    // Filled by the callback, which holds a reference to it. That works because it lives in the
    // coroutine's frame, as the exporter does, and the frame lasts until the run awaited below is
    // over.
    std::optional<HistoryPdfExport::Rendered> rendered;
    QCoro::Task<HistoryPdfExport::Rendered> rendering = exporter.render(row.id);
    QCoro::Task<bool> running = m_export.run(
        this, std::move(rendering), [&rendered](HistoryPdfExport::Rendered pdf) { rendered = std::move(pdf); });
    const bool ready = co_await running;
    // No PDF came of the run, so rendered may be empty; it is read only past this point.
    if (!ready)
        co_return;
    // The page and its list can go while the save panel is open. The guarded pointer then turns
    // null instead of dangling, and this coroutine uses nothing of the page after the wait.
    const QPointer<HistoryList> list(m_list.get());
    QCoro::Task<void> saving = exporter.save(std::move(*rendered), list);
    co_await saving;
}

void DeskHistory::confirmDelete(HistoryRow row)
{
    // The dialog owns its copy of the row but refers to the page's list, so the list has to last
    // as long as the dialog uses it.
    m_dialogs.open(new DeleteMeetingDialog(std::move(row), *m_list));
}
