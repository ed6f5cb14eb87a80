/*
 * Builds the scrolling page that lists the open book's companies and keeps it in step with
 * CompaniesListModel. The constructor lays out the header, the books menu and three body pages
 * once; after that the model's changed signal runs refresh(), which sets texts and visibility,
 * rebuilds the tabs and then lets placeRows() decide which rows stand side by side. User input
 * goes the other way: tabs, search and menu set state on the model, while clicks, keys and a
 * reader's selections on a row meet in pressRow(), which calls the caller's Actions.
 */
#include "companies/views/DeskCompaniesList.h"

#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "book/PelmarJurisdictions.h"
#include "companies/CompaniesListModel.h"
#include "companies/CompanyText.h"
#include "companies/views/CompanyListRow.h"
#include "platform/Detached.h"
#include "ui/ColumnScroll.h"
#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"
#include "ui/PmField.h"
#include "ui/RoundedBlock.h"
#include "ui/SymbolBlock.h"
#include "ui/TextChip.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

namespace {

// Both sizes are unscaled and go through pt() at each use. The side margin is shared by the column
// holders, the empty page, the loading bars and the room computed in placeRows(), so changing it
// in one place alone would put them out of line.
constexpr qreal kDeskCompaniesListSide = 40;
constexpr qreal kMaxColumn = 960;

// A filter tab: a capsule with an optional dot, the label and the count.
class FilterTab : public PlainPress {
public:
    // The width is fixed here from the label and the count, and neither can change later. A new
    // count therefore needs a new tab, which is why rebuildTabs() replaces the tabs when the
    // numbers move.
    FilterTab(QString key, QString label, int count, std::optional<QColor> dot, QWidget* parent)
        : PlainPress(parent), m_key(std::move(key)), m_label(std::move(label)), m_count(count), m_dot(dot)
    {
        setObjectName(QStringLiteral("FilterTab-") + m_key);
        setFixedHeight(int(pt(36)));
        // Rounded up, so that a fractional text width does not cut into the right padding.
        setFixedWidth(int(std::ceil(naturalWidth())));
        setAccessibleName(m_label);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }
    const QString& key() const { return m_key; }
    int count() const { return m_count; }

protected:
    // Paints back to front: the capsule, the dot, the label, then the count's badge. Text and
    // badge colours depend on m_selected alone, so the update() in setSelected() is enough to show
    // a new choice.
    void paintContent(QPainter& painter) override
    {
        paintChoiceCapsule(painter, rect(), m_selected);
        if (m_dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*m_dot);
            painter.drawEllipse(QRectF(pt(12), height() / 2.0 - pt(3.5), pt(7), pt(7)));
        }
        const QColor text = m_selected ? Palette::white : Palette::ink;
        painter.setFont(labelFont());
        painter.setPen(text);
        painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, m_label);
        const QRectF badge = badgeRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selected ? Palette::onInk::faint : Palette::fillSoft);
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(countFont());
        painter.setPen(text);
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_count));
    }

private:
    static QFont labelFont() { return Fonts::figtree(14, QFont::DemiBold); }
    static QFont countFont() { return Fonts::figtreeTabular(12, QFont::DemiBold); }
    // The label after the dot, and the count's capsule after the label.
    QRectF labelRect() const
    {
        // With a dot the label starts at 12 + 7 + 7 = 26: padding, dot and gap. Without one it
        // starts at 12.
        const qreal x = pt(12) + (m_dot ? pt(7) + pt(7) : 0);
        // The extra 1 is slack against clipping the last letter when the advance is rounded;
        // badgeRect() takes it off again so that the gap stays exact.
        return QRectF(x, 0, QFontMetricsF(labelFont()).horizontalAdvance(m_label) + 1, height());
    }
    QRectF badgeRect() const
    {
        // For a label 50 wide after a dot and unit scale, the label ends at 26 + 50 = 76 and the
        // badge starts at 83. A badge of 20 then ends at 103, leaving 12 of padding inside the 115
        // that naturalWidth() returns.
        return QRectF(labelRect().right() - 1 + pt(7), height() / 2.0 - pt(10), badgeWidth(), pt(20));
    }
    qreal badgeWidth() const
    {
        const qreal digits = QFontMetricsF(countFont()).horizontalAdvance(QString::number(m_count));
        // One digit sits in a circle of at least 20. From 10 upwards each side gains 6, so digits
        // 15 wide give a capsule of 27.
        return std::max(pt(20), digits + (m_count > 9 ? 2 * pt(6) : 0));
    }
    qreal naturalWidth() const
    {
        // Must add up the same paddings, gaps and badge width that labelRect() and badgeRect()
        // use, or the badge no longer ends at the right padding.
        qreal width = pt(12) * 2 + QFontMetricsF(labelFont()).horizontalAdvance(m_label) + pt(7) + badgeWidth();
        if (m_dot)
            width += pt(7) + pt(7);
        return width;
    }

    QString m_key;
    QString m_label;
    int m_count;
    std::optional<QColor> m_dot;
    bool m_selected = false;
};

// A link-like press of an icon and a text.
class IconLink : public PlainPress {
public:
    IconLink(DSIconName icon, qreal iconSize, qreal stroke, const QString& text, const QFont& font, QColor color, QWidget* parent)
        : PlainPress(parent)
    {
        // The icon is aligned to the top so that it stays beside the first line when the text
        // wraps. The text takes the remaining width.
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(4)));
        auto* glyph = new DSIcon(icon, iconSize, stroke, this);
        glyph->setColor(color);
        row->addWidget(glyph, 0, Qt::AlignTop);
        row->addWidget(kitWrapped(text, font, color, 0, this), 1);
        setAccessibleName(text);
    }
};

// Three grey bars while the first load runs, at most a column wide.
class LoadingBars : public QWidget {
public:
    explicit LoadingBars(QWidget* parent) : QWidget(parent)
    {
        // The reference lets the loop fill the array itself. The bars are children of this widget,
        // which deletes them.
        for (QWidget*& bar : m_bars)
            bar = new RoundedBlock(RoundedBlock::Look{Palette::fillSoft, std::nullopt, 14}, this);
    }

protected:
    // The bars are placed by hand, as there is no layout. Each step is 68 + 10 = 78, so the third
    // bar runs from 156 to 224, the fixed height the constructor gives this widget.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const qreal width = std::min<qreal>(pt(kMaxColumn), this->width() - 2 * pt(kDeskCompaniesListSide));
        for (int i = 0; i < int(m_bars.size()); ++i)
            m_bars[i]->setGeometry(QRectF(pt(kDeskCompaniesListSide), i * (pt(68) + pt(10)), width, pt(68)).toRect());
    }

private:
    std::array<QWidget*, 3> m_bars{};
};

QWidget* emptyListTile(QWidget* parent)
{
    return new SymbolBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 16},
                           SymbolBlock::LineIcon{DSIconName::building, 26, 1.75, Palette::cobalt}, 56, parent);
}

// The rows as one tall list that never scrolls itself: it is as high as its rows, and the page's scroll area moves
// header, filter row and rows as one. It still paints only the rows in view. Rows wrap to the width, so a change of
// width lays them out again.
//
// Keyboard and readers: Tab lands on the list, the arrow keys move between the rows that can be pressed (titles are
// passed over) and Return, Enter or Space presses the current one, as a click does; so does a reader's action on a
// row, which Qt sends as a selection (the user's own clicks and keys never select).
class FullHeightList : public QListView {
public:
    // `pressable` tells whether the keyboard may stop on a row, and `press` carries out a press.
    // Both receive row numbers of the model. The fixed vertical policy goes with the height that
    // updateGeometries() sets.
    FullHeightList(QWidget* parent, std::function<bool(int)> pressable, std::function<void(int)> press)
        : QListView(parent), m_pressable(std::move(pressable)), m_press(std::move(press))
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab gives focus but a click does not, so a mouse press leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
    void setModel(QAbstractItemModel* model) override
    {
        // The base call comes first because it installs a new selection model; a connection made
        // before it would listen to the old one.
        QListView::setModel(model);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            const QModelIndexList chosen = selectionModel()->selectedIndexes();
            // clearSelection() below raises this signal again with nothing selected, and this
            // return ends that second pass.
            if (chosen.isEmpty())
                return;
            const int row = chosen.first().row();
            // Cleared before the press, so that selecting the same row again counts as a new
            // change. The row number is taken beforehand because the selection is gone afterwards.
            selectionModel()->clearSelection();
            m_press(row);
        });
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override
    {
        // Clicks, keys and setCurrentIndex() move the current row without selecting it. If they
        // selected, a click would press twice, once through selectionChanged and once through
        // clicked.
        return QItemSelectionModel::NoUpdate;
    }
    // Qt proposes the target and this method moves it past rows that cannot be pressed. With rows
    // title, A, B, title, C, Down from B is proposed row 3, a title, and goes on to row 4. Up from
    // A is proposed row 0, runs off the top and stays on A.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex from = currentIndex();
        QModelIndex to = QListView::moveCursor(action, modifiers);
        if (!from.isValid()) {
            // Tab's first landing: the first row that can be pressed.
            for (int row = 0; row < model()->rowCount(); ++row) {
                if (m_pressable(row))
                    return model()->index(row, 0);
            }
            // With nothing to press the index is invalid, so no row becomes current.
            return {};
        }
        // The search continues in the direction of the move. Actions not named here, such as
        // MoveUp and MovePageUp, search upwards.
        const bool down = action == MoveDown || action == MoveNext || action == MovePageDown || action == MoveEnd;
        const int step = down ? 1 : -1;
        // An invalid proposal starts at -1, so the loop does not run and the current row is kept.
        for (int row = to.isValid() ? to.row() : -1; row >= 0 && row < model()->rowCount(); row += step) {
            if (m_pressable(row))
                return model()->index(row, 0);
        }
        return from;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Handled before the base class sees the key. Without a current row the key falls through
        // to the normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
            m_press(currentIndex().row());
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QListView::focusInEvent(event);
        // Gives the keyboard a row to start from. Since selectionCommand() returns NoUpdate,
        // landing on the row does not press it.
        if (!currentIndex().isValid() || !m_pressable(currentIndex().row()))
            setCurrentIndex(moveCursor(MoveHome, Qt::NoModifier));
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QListView::currentChanged(current, previous);
        // The page scrolls, not the list: bring the row into the page's view.
        if (!current.isValid() || !hasFocus())
            return;
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* page = qobject_cast<QScrollArea*>(up); page && page->widget()) {
                const QRect row = visualRect(current);
                // ensureVisible() expects coordinates of the scrolled content, while visualRect()
                // answers in the list's viewport, hence the mapping.
                const QPoint centre = viewport()->mapTo(page->widget(), row.center());
                // The point is the row's centre, so the margin is half the row plus 8. A row 68
                // high at unit scale gets 34 + 8 = 42 each way, which shows the whole row with a
                // little air.
                page->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + int(pt(8)));
                return;
            }
        }
    }

private:
    std::function<bool(int)> m_pressable;
    std::function<void(int)> m_press;

protected:
    // Qt calls this when the layout of the items has changed, which makes it the place to take
    // over the new content height.
    void updateGeometries() override
    {
        QListView::updateGeometries();
        const int height = std::max(contentsSize().height(), 0);
        // setFixedHeight() resizes the list and so leads back here; the test ends that circle once
        // the height fits. The minimum is checked too, because the height can match by chance
        // before it has been fixed.
        if (height != this->height() || minimumHeight() != height)
            setFixedHeight(height);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QListView::resizeEvent(event);
        // Only a new width changes how rows wrap. Height changes come from updateGeometries()
        // itself, and laying out again for those would feed back into it.
        if (event->size().width() != event->oldSize().width())
            scheduleDelayedItemsLayout();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // The page's scroll area takes the wheel over the rows too.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                // Sent to the viewport of the nearest enclosing scroll area, as that is where such
                // an area receives its wheel events.
                QCoreApplication::sendEvent(area->viewport(), event);
                return;
            }
        }
        event->ignore();
    }
};

// Keeps a child at most `max` wide, left-aligned, inside side margins.
QWidget* columnOf(QWidget* content, QWidget* parent)
{
    // The content has the only stretch factor and grows up to its maximum width; what is left goes
    // to the trailing spacer, which keeps the content at the left.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(int(pt(kDeskCompaniesListSide)), 0, int(pt(kDeskCompaniesListSide)), 0);
    content->setMaximumWidth(int(pt(kMaxColumn)));
    row->addWidget(content, 1);
    row->addStretch(0);
    return holder;
}

} // namespace

// The members of `actions` are called without a check, so the caller must fill in all four; an
// empty std::function throws when called. The store, book, API and jurisdictions are taken by
// reference and must outlive this widget.
DeskCompaniesList::DeskCompaniesList(DeskCompanies& store, OpenBook& book, PelmarAPI& api,
                                     PelmarJurisdictions& jurisdictions, Actions actions, QWidget* parent)
    : QWidget(parent), m_jurisdictions(jurisdictions), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("DeskCompaniesList"));
    fillBackground(this, Palette::white);
    // The rows model is built on the companies model, so it comes second. The members are declared
    // in the same order, so it is also destroyed first.
    m_model = std::make_unique<CompaniesListModel>(store, book, api);
    m_rows = std::make_unique<CompanyRowsModel>(*m_model);

    // One scroll area for the whole page: header, books menu, filter row and rows move together.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("CompaniesScroll"));
    outer->addWidget(m_scroll);
    QWidget* content = columnScrollBody(m_scroll, Palette::white);
    content->setObjectName(QStringLiteral("CompaniesContent"));
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(0, int(pt(28)), 0, 0);
    page->setSpacing(int(pt(24)));
    page->addWidget(buildHeader(content));
    page->addWidget(buildBooksMenu(content));

    // Body: one of its three pages shows; the hidden ones take no room, so the page scrolls only as far as the shown
    // one reaches.
    m_body = new QWidget(content);
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    page->addWidget(m_body);
    // Takes the spare height when the shown page is shorter than the window, so that the header
    // and body stay at the top.
    page->addStretch(1);
    auto* bars = new LoadingBars(m_body);
    bars->setFixedHeight(int(3 * pt(68) + 2 * pt(10)));
    // The order is fixed: refresh() picks a page by its index, 0 for loading, 1 for empty and 2
    // for the list.
    m_pages = {bars, buildEmptyPage(m_body), buildListPage(m_body)};
    for (QWidget* shown : std::as_const(m_pages))
        bodyColumn->addWidget(shown);
    m_scroll->setWidget(content);

    connect(m_model.get(), &CompaniesListModel::changed, this, &DeskCompaniesList::refresh);
    // The repaint goes to the viewport, since that is where a list view draws its rows. qOverload
    // picks the update() without arguments.
    connect(&jurisdictions, &PelmarJurisdictions::listChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    // Brings the widgets in line with the model before any signal arrives; until then no page of
    // the body has been hidden.
    refresh();
}

// The title with its counts, and the add and import buttons.
QWidget* DeskCompaniesList::buildHeader(QWidget* content)
{
    auto* header = new QWidget(content);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(int(pt(8)));
    // Title and buttons side by side; the buttons go under the title in a narrow page.
    auto* titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
    // Kept because placeRows() turns this layout between horizontal and vertical and measures
    // m_titles and m_headerButtons for it.
    m_titleRow = titleRow;
    titleRow->setSpacing(int(pt(16)));
    auto* titles = new QVBoxLayout;
    m_titles = titles;
    titles->setSpacing(int(pt(4)));
    QFont titleFont = Fonts::figtree(32, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.32);
    titles->addWidget(kitLine(QStringLiteral("Companies"), titleFont, Palette::ink, header));
    m_subtitle = kitWrapped(QString(), Fonts::figtree(15), Palette::muted, 0, header);
    m_subtitle->setObjectName(QStringLiteral("CompaniesSubtitle"));
    titles->addWidget(m_subtitle);
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    // Both buttons share one holder, so refresh() hides them and placeRows() moves them as a unit.
    m_headerButtons = new QWidget(header);
    // Under the title, the second button goes under the first when the two do not fit side by side.
    auto* buttons = new FlowLayout(m_headerButtons, pt(10));
    auto* importButton = new LineButton(QStringLiteral("Import a list"), LineButtonStyle{DSIconName::upload, false, false, 40, 15}, m_headerButtons);
    importButton->setObjectName(QStringLiteral("ImportButton"));
    auto* addButton = new LineButton(QStringLiteral("Add company"), LineButtonStyle{DSIconName::plus, true, false, 40, 15}, m_headerButtons);
    addButton->setObjectName(QStringLiteral("AddButton"));
    connect(importButton, &PlainPress::clicked, this, [this] { m_actions.importList(); });
    connect(addButton, &PlainPress::clicked, this, [this] { m_actions.addCompany(); });
    buttons->addWidget(importButton);
    buttons->addWidget(addButton);
    titleRow->addWidget(m_headerButtons, 0, Qt::AlignBottom);
    headerColumn->addLayout(titleRow);
    return columnOf(header, content);
}

// The menu of the books shared with the user; shown only when there are some.
QWidget* DeskCompaniesList::buildBooksMenu(QWidget* content)
{
    m_books = new FormMenu(content);
    m_books->setObjectName(QStringLiteral("BooksMenu"));
    m_books->setFixedWidth(int(pt(220)));
    connect(m_books, &FormMenu::picked, this, [this](const QString& owner) { m_model->switchBook(owner); });
    auto* booksHolder = new QWidget(content);
    auto* booksRow = new QHBoxLayout(booksHolder);
    booksRow->setContentsMargins(int(pt(kDeskCompaniesListSide)), 0, int(pt(kDeskCompaniesListSide)), 0);
    booksRow->addWidget(m_books);
    booksRow->addStretch(1);
    // Stays hidden until the first sharedChanged. The menu is filled by that signal alone;
    // refresh() does not touch it.
    booksHolder->setVisible(false);
    connect(m_model.get(), &CompaniesListModel::sharedChanged, this, [this, booksHolder] {
        QList<FormMenu::Entry> entries{{QStringLiteral("My companies"), QString()}};
        // True from the start when the user's own list is open, as its entry is already in the
        // menu. Otherwise the loop looks for the open book among the shared ones.
        bool listed = m_model->book().isEmpty();
        for (const PelmarOpenBook& shared : m_model->shared()) {
            entries.append({CompaniesListModel::bookLabel(shared), shared.ownerId});
            listed = listed || shared.ownerId == m_model->book();
        }
        // A book still open but no longer shared keeps its name in the menu until another is chosen.
        if (const std::optional<PelmarOpenBook> open = m_model->openBook(); !listed && open)
            entries.append({CompaniesListModel::bookLabel(*open), open->ownerId});
        m_books->setEntries(entries);
        m_books->setValue(m_model->book());
        booksHolder->setVisible(!m_model->shared().isEmpty());
    });
    return booksHolder;
}

// No companies yet: the card inviting the first one (its buttons only for who may add) and the incorporation link.
QWidget* DeskCompaniesList::buildEmptyPage(QWidget* body)
{
    auto* emptyPage = new QWidget(body);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(int(pt(kDeskCompaniesListSide)), 0, int(pt(kDeskCompaniesListSide)), 0);
    emptyColumn->setSpacing(int(pt(24)));
    auto* card = new RoundedBlock(
        RoundedBlock::Look{Palette::white, Palette::line, 18, RoundedBlock::Corners::continuous, true}, emptyPage);
    card->setObjectName(QStringLiteral("EmptyCard"));
    card->setMaximumWidth(int(pt(kMaxColumn)));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(int(pt(32)), int(pt(40)), int(pt(32)), int(pt(40)));
    cardColumn->setSpacing(int(pt(12)));
    cardColumn->addWidget(emptyListTile(card), 0, Qt::AlignHCenter);
    cardColumn->addSpacing(int(pt(4)));
    // In a narrow card the title goes onto two lines.
    auto* title
        = kitWrapped(QStringLiteral("Add your first company"), Fonts::figtree(22, QFont::Bold), Palette::ink, 0, card);
    title->setAlignment(Qt::AlignHCenter);
    cardColumn->addWidget(title);
    auto* blurb = kitWrapped(QStringLiteral("Find it by name or RC number. We track its filings, meetings and deadlines, and draft the paperwork."),
                             Fonts::figtree(15), Palette::muted, 4, card);
    blurb->setAlignment(Qt::AlignHCenter);
    blurb->setMaximumWidth(int(pt(380)));
    cardColumn->addWidget(blurb, 0, Qt::AlignHCenter);
    // Separate from the rest of the card, so that a read-only book can hide the buttons and keep
    // the text.
    m_emptyButtons = new QWidget(card);
    // Side by side, or one over the other in a narrow card.
    auto* emptyRow = new QBoxLayout(QBoxLayout::LeftToRight, m_emptyButtons);
    m_emptyRow = emptyRow;
    emptyRow->setContentsMargins(0, int(pt(8)), 0, 0);
    emptyRow->setSpacing(int(pt(10)));
    auto* emptyAdd = new LineButton(QStringLiteral("Add company"), LineButtonStyle{DSIconName::plus, true, false, 40, 15}, m_emptyButtons);
    auto* emptyImport = new LineButton(QStringLiteral("Import a list"), LineButtonStyle{DSIconName::upload, false, false, 40, 15}, m_emptyButtons);
    connect(emptyAdd, &PlainPress::clicked, this, [this] { m_actions.addCompany(); });
    connect(emptyImport, &PlainPress::clicked, this, [this] { m_actions.importList(); });
    emptyRow->addWidget(emptyAdd);
    emptyRow->addWidget(emptyImport);
    cardColumn->addWidget(m_emptyButtons, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(card);
    auto* centredBanner = new IconLink(DSIconName::file, 16, 1.75,
                                       QStringLiteral("Incorporating a new company? Get an incorporation checklist"),
                                       Fonts::figtree(14, QFont::Medium), Palette::inkSoft, emptyPage);
    centredBanner->setObjectName(QStringLiteral("IncorporationBanner"));
    connect(centredBanner, &PlainPress::clicked, this, [this] { m_actions.incorporation(); });
    auto* bannerRow = new QHBoxLayout;
    bannerRow->addStretch(0);
    bannerRow->addWidget(centredBanner, 1);
    bannerRow->addStretch(0);
    // Limits the link to its natural width, so the spacers on both sides share the rest and centre
    // it. In a narrower page it can still shrink and wrap.
    centredBanner->setMaximumWidth(centredBanner->sizeHint().width());
    emptyColumn->addLayout(bannerRow);
    emptyColumn->addSpacing(int(pt(96)));
    return emptyPage;
}

// The filter row over the rows of both blocks.
QWidget* DeskCompaniesList::buildListPage(QWidget* body)
{
    auto* listPage = new QWidget(body);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(int(pt(24)));
    listColumn->addWidget(columnOf(buildFilterRow(listPage), listPage));

    // Everything but a block title can be pressed, including the row for no match and the banner.
    // pressRow() ignores titles, so a click on one does nothing.
    m_list = new FullHeightList(
        listPage, [this](int row) { return m_rows->kind(row) != CompanyRowsModel::Kind::BlockTitle; },
        [this](int row) { pressRow(row); });
    m_list->setAccessibleName(QStringLiteral("Companies"));
    m_list->setObjectName(QStringLiteral("CompaniesRows"));
    m_list->setModel(m_rows.get());
    // A view does not own its delegate, so the list is passed as its parent to have it deleted.
    m_list->setItemDelegate(new CompanyListRow(*m_rows, m_jurisdictions, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view would get mouse moves only while a button is held.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    // The mouse's way into pressRow(). Keys and a reader's selection come through the callback
    // given to the list above.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { pressRow(index.row()); });
    listColumn->addWidget(m_list);
    return listPage;
}

// The filter tabs with their counts and the search; the search goes under the tabs in a narrow page.
QWidget* DeskCompaniesList::buildFilterRow(QWidget* listPage)
{
    m_filterRow = new QWidget(listPage);
    auto* filterLine = new QBoxLayout(QBoxLayout::LeftToRight, m_filterRow);
    m_filterLine = filterLine;
    filterLine->setContentsMargins(0, 0, 0, 0);
    filterLine->setSpacing(int(pt(12)));
    auto* tabsHolder = new QWidget(m_filterRow);
    // Kept for its size hint in placeRows(). It is also the parent of the tabs, which
    // rebuildTabs() reaches through m_tabs->parentWidget().
    m_tabsHolder = tabsHolder;
    // A tab that does not fit goes onto the next line; beside the search the tabs take all the room it leaves.
    m_tabs = new FlowLayout(tabsHolder, pt(8));
    filterLine->addWidget(tabsHolder, 1);
    m_searchBox = new QWidget(m_filterRow);
    m_searchBox->setFixedWidth(int(pt(220)));
    auto* searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(0, 0, 0, 0);
    m_search = new PmInput(QStringLiteral("Search name or RC"), std::nullopt, false, m_searchBox);
    m_search->setObjectName(QStringLiteral("CompaniesSearch"));
    m_search->setFixedHeight(int(pt(36)));
    m_search->lineEdit()->setFont(Fonts::figtree(14));
    searchRow->addWidget(m_search);
    connect(m_search, &PmInput::textEdited, this, [this](const QString& text) { m_model->setSearch(text); });
    filterLine->addWidget(m_searchBox);
    return m_filterRow;
}

// Defined here because the header only declares the two model classes, and their unique_ptr
// members need the full types to delete them.
DeskCompaniesList::~DeskCompaniesList() = default;

QWidget* DeskCompaniesList::filterTab(const QString& key) const
{
    // The pointers turn null when a tab is deleted, hence the test before the name is read. Only
    // tabs from the latest rebuild are in the list.
    for (const QPointer<QWidget>& tab : m_tabWidgets) {
        if (tab && tab->objectName() == QStringLiteral("FilterTab-") + key)
            return tab;
    }
    return nullptr;
}

QWidget* DeskCompaniesList::addButton() const
{
    // isHidden() reads the holder's own flag, so the answer does not depend on whether the page is
    // on screen. The result is null while loading, with no companies and in a read-only book.
    return m_headerButtons->isHidden() ? nullptr : m_headerButtons->findChild<QWidget*>(QStringLiteral("AddButton"));
}

QWidget* DeskCompaniesList::importButton() const
{
    // Follows the same rule as addButton(), since both buttons sit in one holder.
    return m_headerButtons->isHidden() ? nullptr : m_headerButtons->findChild<QWidget*>(QStringLiteral("ImportButton"));
}

void DeskCompaniesList::pressRow(int row)
{
    // Callers may pass any number; rows outside the model are ignored.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    switch (m_rows->kind(row)) {
    case CompanyRowsModel::Kind::Company: {
        const PelmarCompany* company = m_rows->company(row);
        // The first item in order decides which tab the company opens on. Without items,
        // tabForAttention() is given nullopt.
        const QList<PelmarAttentionItem> items = companies::orderedAttention(m_model->itemsFor(company->id));
        const std::optional<PelmarAttentionItem> top = items.isEmpty() ? std::nullopt : std::optional(items.first());
        const QString id = company->id; // the store may change under the callback
        m_actions.open(id, CompaniesListModel::tabForAttention(top));
        break;
    }
    case CompanyRowsModel::Kind::NoMatch:
        // The row shown when nothing matches works as the way back: pressing it empties the field
        // and asks the model to show everything.
        m_search->setText(QString());
        m_model->showAll();
        break;
    case CompanyRowsModel::Kind::Banner:
        m_actions.incorporation();
        break;
    case CompanyRowsModel::Kind::BlockTitle:
        break;
    }
}

// Starts both loads and uses neither result here. The page catches up through the listChanged and
// changed signals connected in the constructor.
void DeskCompaniesList::activate()
{
    // The rows show each company's number in its country's words.
    detached(this, m_jurisdictions.load(), "rule books for the companies list");
    detached(this, m_model->loadList(), "companies list load");
}

// Reads everything afresh from the model, so it can run at any time after the constructor has
// built the widgets, however often.
void DeskCompaniesList::refresh()
{
    const CompaniesListModel& model = *m_model;
    const bool loaded = model.store().loaded();
    const int count = model.companyCount();
    m_subtitle->setText(model.headerSubtitle());
    // An empty list hides these because the empty card has its own pair of buttons.
    m_headerButtons->setVisible(loaded && count > 0 && !model.isReadOnly());
    m_emptyButtons->setVisible(!model.isReadOnly());
    // Loading wins over the count: before the store has loaded, a count of 0 does not yet mean
    // that there are no companies.
    const int shown = !loaded ? 0 : count == 0 ? 1 : 2;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == shown);
    m_searchBox->setVisible(model.showsSearchField());
    // Compared first because setting a line edit's text moves the cursor to the end, which would
    // disturb someone typing in the middle of a word.
    if (m_search->text() != model.search())
        m_search->setText(model.search());
    rebuildTabs();
    // Comes last, as it measures the new tabs and looks at the visibility set above.
    placeRows();
}

void DeskCompaniesList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void DeskCompaniesList::placeRows()
{
    // The width left between the side margins, taken from the narrower of the viewport and this
    // widget.
    const int room = std::min(m_scroll->viewport()->width(), width()) - 2 * int(pt(kDeskCompaniesListSide));
    // Adds up the widths and the gaps between them. With spacing 16, a title of 300 and buttons of
    // 280 need 596, so they fit in a room of 600 and not in one of 590.
    const auto fits = [room](QBoxLayout* line, std::initializer_list<int> widths) {
        int needed = line->spacing() * (int(widths.size()) - 1);
        for (int w : widths)
            needed += w;
        return needed <= room;
    };
    // A row whose second part is hidden is set side by side without measuring. isVisibleTo(this)
    // ignores whether the page itself is on screen, so the choice is right before it is first
    // shown.
    const auto set = [](QBoxLayout* line, bool beside) {
        line->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    };
    set(m_titleRow, !m_headerButtons->isVisibleTo(this)
                        || fits(m_titleRow, {m_titles->sizeHint().width(), m_headerButtons->sizeHint().width()}));
    set(m_filterLine, !m_searchBox->isVisibleTo(this)
                          || fits(m_filterLine, {m_tabsHolder->sizeHint().width(), m_searchBox->sizeHint().width()}));
    // The empty card's buttons, inside its padding.
    int emptyNeeds = m_emptyRow->spacing() * (m_emptyRow->count() - 1);
    // The needed width is compared with the room less the card's padding of 32 on each side.
    // Buttons of 150 and 160 with a gap of 10 need 320, so they stand side by side from a room of
    // 384.
    for (int i = 0; i < m_emptyRow->count(); ++i) {
        if (QWidget* button = m_emptyRow->itemAt(i)->widget())
            emptyNeeds += button->sizeHint().width();
    }
    set(m_emptyRow, emptyNeeds <= room - 2 * int(pt(32)));
    const bool buttonsBeside = m_titleRow->direction() == QBoxLayout::LeftToRight;
    // Under the title the buttons take the whole width, where the second can go under the first.
    m_titleRow->setAlignment(m_headerButtons, buttonsBeside ? Qt::AlignBottom : Qt::Alignment());
    // In a vertical row a box of fixed width would be centred without an alignment, so it is held
    // to the left under the tabs.
    m_filterLine->setAlignment(m_searchBox, m_filterLine->direction() == QBoxLayout::LeftToRight ? Qt::Alignment()
                                                                                                  : Qt::AlignLeft);
}

void DeskCompaniesList::rebuildTabs()
{
    const CompaniesListModel& model = *m_model;
    const int all = model.companyCount();
    const int action = model.needsActionCount();
    const int clear = all - action;
    // Stands for what the tabs display apart from the choice. For 12 companies of which 5 need
    // action it is "12/5/7". It starts out empty, so the first call builds the tabs even for
    // "0/0/0".
    const QString shape = QStringLiteral("%1/%2/%3").arg(all).arg(action).arg(clear);
    if (shape == m_tabsShape) {
        // Only the choice moved: the tabs stay, and only the two that changed repaint.
        for (const QPointer<QWidget>& tab : std::as_const(m_tabWidgets)) {
            // The static cast holds because add() below puts nothing but FilterTab objects into
            // the list. A deleted tab gives null and is passed over.
            if (auto* filter = static_cast<FilterTab*>(tab.data());
                filter && filter->isSelected() != (filter->key() == model.filter()))
                filter->setSelected(filter->key() == model.filter());
        }
        return;
    }
    m_tabsShape = shape;
    // Out of the row at once; deleted later, as the pressed tab may be among them.
    for (const QPointer<QWidget>& tab : std::as_const(m_tabWidgets)) {
        if (!tab)
            continue;
        tab->hide();
        m_tabs->removeWidget(tab);
        tab->deleteLater();
    }
    // Dropped at once, though the old tabs live until the event loop deletes them; otherwise
    // filterTab() could find one of those.
    m_tabWidgets.clear();
    const auto add = [this, &model](const QString& key, const QString& label, int count, std::optional<QColor> dot) {
        auto* tab = new FilterTab(key, label, count, dot, m_tabs->parentWidget());
        tab->setSelected(model.filter() == key);
        // The key is captured by value because the parameter is gone when the click comes. The tab
        // does not select itself: its state follows model.filter() the next time this method runs.
        connect(tab, &PlainPress::clicked, this, [this, key] { m_model->setFilter(key); });
        m_tabs->addWidget(tab);
        m_tabWidgets.append(tab);
    };
    // This tab is shown even at 0, the other two only from 1. With 4 companies that all need
    // action the shape is "4/4/0" and "Up to date" is left out.
    add(QStringLiteral("all"), QStringLiteral("All"), all, std::nullopt);
    if (action >= 1)
        add(QStringLiteral("action"), QStringLiteral("Needs action"), action, Palette::danger);
    if (clear >= 1)
        add(QStringLiteral("clear"), QStringLiteral("Up to date"), clear, Palette::status::goodMark);
}
