/*
 * Builds the home page: a scrolled column with a heading, the capture block, the assigned block
 * and the Recent table. The constructor makes these blocks once, and showHome then reads the
 * history store, the transcription snapshot, the navigator and the clock to decide which of them
 * show. Signals from those sources lead back to showHome, which hands the rows to showRecentRows
 * to be matched by key. Clicks and dropped files go the other way, into the navigator, the store
 * or the importer callback. fitRows turns the card rows upright when the page is too narrow, on a
 * resize and after the first-run blocks are made.
 */
#include "library/views/DeskHome.h"

#include "book/DisplayHelpers.h"
#include "library/DeskNavigator.h"
#include "library/HistoryStore.h"
#include "library/HomeRules.h"
#include "library/LibraryServices.h"
#include "library/views/RecentRows.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "ui/CardBackground.h"
#include "ui/ColumnScroll.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/TitledPress.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal kDeskHomeSide = 40;
constexpr qreal kDeskHomeBottom = 96;
constexpr qreal kSpacing = 28;
constexpr qreal kTableRadius = 14;

// The tracking is an absolute distance, not a percentage, so it has to be chosen with the size:
// the headings pass -0.36 for size 36, one hundredth of it.
QFont tracked(qreal size, QFont::Weight weight, qreal tracking)
{
    QFont font = Fonts::figtree(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// "Choose a file": upload icon and text in ink on a white rounded face.
class ChooseButton : public PlainPress {
public:
    explicit ChooseButton(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("ChooseFileButton"));
        setAccessibleName(kText);
        const qreal text = QFontMetricsF(Fonts::figtree(15, QFont::DemiBold)).horizontalAdvance(kText);
        // Margin 20, icon 16, gap 8, the measured text, margin 20. The sum is rounded up so that
        // the fixed width never falls short of the text. The font measured above must stay the one
        // paintContent draws with.
        setFixedSize(int(std::ceil(pt(20) + pt(16) + pt(8) + text + pt(20))), int(pt(46)));
    }
    inline static const QString kText = QStringLiteral("Choose a file");

protected:
    // Starts 44 points in, past the margin, icon and gap that the constructor counted into the
    // width; a change to one of these numbers has to be made in both places.
    QRectF textRect() const
    {
        const qreal left = pt(20) + pt(16) + pt(8);
        return QRectF(left, 0, width() - left, height());
    }
    void paintContent(QPainter& p) override
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::white);
        p.drawPath(continuousRoundedRect(QRectF(rect()), pt(12)));
        paintDSIcon(p, DSIconName::upload, QPointF(pt(20), (height() - pt(16)) / 2), pt(16), 2, Palette::ink);
        p.setFont(Fonts::figtree(15, QFont::DemiBold));
        p.setPen(Palette::ink);
        p.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, kText);
        paintFocusRing(p, QRectF(rect()), pt(12));
    }
};

// The dark upload card; it takes dropped recordings.
class UploadCard : public QWidget {
public:
    // The drop function gets the dropped URLs and answers whether it took them, which decides what
    // the drag's source is told. It is called without a test, so it must not be empty.
    UploadCard(std::function<bool(const QList<QUrl>&)> drop, QWidget* parent)
        : QWidget(parent), m_drop(std::move(drop))
    {
        setObjectName(QStringLiteral("UploadCard"));
        setAcceptDrops(true);
        // The button beside the words; under them where the page is too narrow for both.
        auto* frame = new QVBoxLayout(this);
        frame->setContentsMargins(int(pt(20)), int(pt(18)), int(pt(20)), int(pt(18)));
        auto* lead = new QWidget(this);
        auto* row = new QHBoxLayout(lead);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(16)));
        // An empty widget that only reserves the place: the layout moves it, and paintEvent draws
        // the white circle and its icon wherever it ends up.
        auto* circle = new QWidget(lead);
        circle->setFixedSize(int(pt(48)), int(pt(48)));
        row->addWidget(circle);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        // Over two lines in a narrow page rather than cut.
        auto* title = kitWrapped(QStringLiteral("Upload a recording"), Fonts::figtree(20, QFont::DemiBold),
                                 Palette::white, 0, lead);
        title->setMaxLines(2);
        title->setObjectName(QStringLiteral("UploadTitle"));
        texts->addWidget(title);
        texts->addWidget(kitLine(QStringLiteral("Or drag a file here"), Fonts::figtree(14), Palette::disabled, lead));
        row->addLayout(texts, 1);
        choose = new ChooseButton(this);
        // The title's width on one line. With the circle's 48 and the gap of 16 it gives the
        // layout the width at which the words beside the button need no second line.
        const int words = int(std::ceil(QFontMetricsF(Fonts::figtree(20, QFont::DemiBold))
                                            .horizontalAdvance(QStringLiteral("Upload a recording"))));
        frame->addLayout(new LeadTrailLayout(lead, choose, pt(48 + 16) + words, pt(16), true, nullptr));
        m_circle = circle;
        // The outline is a child of the card's parent because it reaches past the card's edges,
        // where a child of the card would be clipped. It is a plain widget, so the card paints it
        // through the event filter, and it lets the mouse through to what lies below.
        m_outline = new QWidget(parent);
        m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_outline->hide();
        m_outline->installEventFilter(this);
    }
    PlainPress* choose = nullptr;
    bool dragOver() const { return m_dragOver; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::ink);
        p.drawPath(continuousRoundedRect(QRectF(rect()), pt(18)));
        const QRectF circle = QRectF(QRect(m_circle->mapTo(this, QPoint(0, 0)), m_circle->size()));
        p.setBrush(Palette::white);
        p.drawEllipse(circle);
        paintDSIcon(p, DSIconName::upload, circle.center() - QPointF(pt(11), pt(11)), pt(22), 2, Palette::ink);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the paint event here, as the plain widget has nothing of its own to
        // draw. Everything else goes on to the base class.
        if (watched == m_outline && event->type() == QEvent::Paint) {
            QPainter p(m_outline);
            p.setRenderHint(QPainter::Antialiasing);
            QPen pen(Palette::edge::accent, pt(2));
            pen.setDashPattern({3, 2}); // 6 on, 4 off at width 2
            p.setPen(pen);
            p.drawPath(continuousRoundedRect(QRectF(m_outline->rect()).adjusted(1, 1, -1, -1), pt(21)));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only the presence of URLs is tested while the drag enters; whether the files are of use
        // is decided at the drop. An enter event that is not accepted brings no drop, so the
        // outline stays off for dragged text.
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        setDragOver(true);
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { setDragOver(false); }
    void dropEvent(QDropEvent* event) override
    {
        // A drop is not followed by a leave event, so the outline has to be taken down here,
        // whether or not the files are accepted.
        setDragOver(false);
        if (m_drop(event->mimeData()->urls()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    // The outline is placed each time it is shown, since the card may have moved since the last
    // drag.
    void setDragOver(bool over)
    {
        m_dragOver = over;
        if (over) {
            // The constructor's caller puts the card into a layout that gives it a new parent,
            // while the outline stays with the first one. mapTo works across the levels between
            // them as long as the outline's parent remains an ancestor of the card.
            const QRect card(mapTo(m_outline->parentWidget(), QPoint(0, 0)), size());
            // Five points wider on each side: at one pixel per point, a card at (40, 120) of 800
            // by 90 gets an outline at (35, 115) of 810 by 100.
            m_outline->setGeometry(card.adjusted(-int(pt(5)), -int(pt(5)), int(pt(5)), int(pt(5))));
            m_outline->raise();
        }
        m_outline->setVisible(over);
    }

    std::function<bool(const QList<QUrl>&)> m_drop;
    QWidget* m_circle;
    QWidget* m_outline;
    bool m_dragOver = false;
};

// "Record a meeting" and "Join an online meeting".
class CaptureCard : public PlainPress {
public:
    // The highlighted form has a dashed accent edge and its own face and circle colours; the tint
    // colours the icon and the chevron in both forms.
    CaptureCard(DSIconName icon, QColor tint, bool highlighted, QString title, QString subtitle, QWidget* parent)
        : PlainPress(parent)
        , m_icon(icon)
        , m_tint(tint)
        , m_highlighted(highlighted)
        , m_title(std::move(title))
        , m_subtitle(std::move(subtitle))
    {
        setObjectName(QStringLiteral("CaptureCard"));
        setAccessibleName(m_title);
        setMinimumHeight(int(pt(76)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The width is only a preference, because the Expanding policy lets the layout stretch or
    // narrow the card. The height is fixed at 76 points by the vertical policy.
    QSize sizeHint() const override { return QSize(int(pt(300)), int(pt(76))); }
    // The width that shows the title and the line under it whole.
    int neededWidth() const
    {
        // The wider of the two lines decides. The fonts must match titleFont and subFont, or
        // fitRows would place the cards side by side at a width where paintContent has to cut the
        // words.
        const qreal words = std::max(QFontMetricsF(Fonts::figtree(17, QFont::DemiBold)).horizontalAdvance(m_title),
                                     QFontMetricsF(Fonts::figtree(13)).horizontalAdvance(m_subtitle));
        // Besides the words this is 122 points: 74 to the left for margin, circle and gap, and 48
        // to the right for gap, chevron and margin. laid() takes away the same amounts, so at this
        // width both lines fit whole.
        return int(std::ceil(pt(16) + pt(44) + pt(14) + words + pt(14) + pt(18) + pt(16)));
    }

protected:
    static QFont titleFont() { return Fonts::figtree(17, QFont::DemiBold); }
    static QFont subFont() { return Fonts::figtree(13); }
    struct Lines {
        QRectF title, subtitle;
    };
    // The title and the line under it, between the circle and the chevron.
    Lines laid() const
    {
        const QFontMetricsF tm(titleFont()), sm(subFont());
        const qreal mid = QRectF(rect()).center().y();
        const qreal left = pt(16) + pt(44) + pt(14);
        const qreal right = width() - pt(16) - pt(18) - pt(14);
        // Centres the two lines and the 2-point gap as one block. With line heights of 20 and 16
        // in a card 76 high, the block is 38 high and starts at 38 - 19 = 19.
        const qreal top = mid - (tm.height() + pt(2) + sm.height()) / 2;
        // In a card narrower than its fixed parts the difference turns negative; the width then
        // stays at 0 and the text is elided away.
        const qreal w = std::max<qreal>(right - left, 0);
        return {QRectF(left, top, w, tm.height()), QRectF(left, top + tm.height() + pt(2), w, sm.height())};
    }
    void resizeEvent(QResizeEvent* event) override
    {
        PlainPress::resizeEvent(event);
        // Cut short in a narrow card, its words whole in the tooltip.
        const Lines lines = laid();
        const bool cut = QFontMetricsF(titleFont()).horizontalAdvance(m_title) > lines.title.width()
            || QFontMetricsF(subFont()).horizontalAdvance(m_subtitle) > lines.subtitle.width();
        // Set anew at each resize, so a card that has grown wide enough loses its tooltip again.
        setToolTip(cut ? plainToolTip(m_title + u'\n' + m_subtitle) : QString());
    }
    void paintContent(QPainter& p) override
    {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(m_highlighted ? Palette::surface::picked : Palette::tealSoft);
        const QPainterPath face = continuousRoundedRect(frame, pt(16));
        p.drawPath(face);
        if (m_highlighted) {
            QPen pen(Palette::edge::accent, 1.5);
            // Qt counts dashes in pen widths, so dividing by 1.5 gives 5 on and 3 off in the
            // painter's units.
            pen.setDashPattern({5 / 1.5, 3 / 1.5});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Half the pen's width inwards, so that the whole stroke falls inside the widget and
            // is not clipped at its edge.
            p.drawPath(continuousRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), pt(16)));
        }
        const qreal mid = frame.center().y();
        const QRectF circle(pt(16), mid - pt(22), pt(44), pt(44));
        p.setPen(Qt::NoPen);
        p.setBrush(m_highlighted ? Palette::cobaltSoft : Palette::white);
        p.drawEllipse(circle);
        paintDSIcon(p, m_icon, circle.center() - QPointF(pt(10), pt(10)), pt(20), 2, m_tint);
        const Lines lines = laid();
        const QFontMetricsF tm(titleFont()), sm(subFont());
        p.setFont(titleFont());
        p.setPen(Palette::ink);
        // Drawing text at a point takes the baseline, so the font's ascent is added to the top of
        // the line's rectangle.
        p.drawText(lines.title.topLeft() + QPointF(0, tm.ascent()),
                   tm.elidedText(m_title, Qt::ElideRight, lines.title.width()));
        p.setFont(subFont());
        p.setPen(Palette::inkSoft);
        p.drawText(lines.subtitle.topLeft() + QPointF(0, sm.ascent()),
                   sm.elidedText(m_subtitle, Qt::ElideRight, lines.subtitle.width()));
        paintDSIcon(p, DSIconName::chevronRight, QPointF(frame.right() - pt(16) - pt(18), mid - pt(9)), pt(18), 2,
                    m_tint);
        paintFocusRing(p, frame, pt(16));
    }

private:
    DSIconName m_icon;
    QColor m_tint;
    bool m_highlighted;
    QString m_title;
    QString m_subtitle;
};

// A white card with a hairline outline.
class OutlinedCard : public QWidget {
public:
    // The radius is given in points and scaled when painting. The dashed form marks the empty
    // Recent card; the step cards use the solid one.
    OutlinedCard(qreal radius, bool dashed, QWidget* parent) : QWidget(parent), m_radius(radius), m_dashed(dashed) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Palette::white);
        QPen pen(Palette::line, 1);
        if (m_dashed)
            pen.setDashPattern({4, 3});
        p.setPen(pen);
        // The half-pixel inset centres the one-wide line on the outermost pixels, so it is not cut
        // in half by the widget's edge.
        p.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(m_radius)));
    }

private:
    qreal m_radius;
    bool m_dashed;
};

// Lies over the Recent table: covers the corners outside its rounded outline with the page's white, so the rows
// inside look clipped, and draws the outline.
class TableOutline : public QWidget {
public:
    // It has no place in the table's layout and follows the table's size through an event filter
    // instead. Without the mouse attribute it would take the clicks meant for the rows under it.
    explicit TableOutline(QWidget* table) : QWidget(table)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A row built later is a newer child and so lies above the outline. Adding it to the
        // layout sends the table a LayoutRequest, and raising here puts the outline back on top.
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // The table must still handle its own resize and layout events, so none of them is stopped
        // here.
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath inside = continuousRoundedRect(QRectF(rect()), pt(kTableRadius));
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        // The full rectangle less the rounded one leaves just the four corner pieces. Their white
        // has to match the page's background, or the corners would show.
        p.fillPath(outside.subtracted(inside), Palette::white);
        p.setPen(QPen(Palette::line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(kTableRadius)));
    }
};

// A step's number in its 32-point circle.
class StepNumber : public QWidget {
public:
    StepNumber(int number, bool highlighted, QWidget* parent)
        : QWidget(parent), m_number(number), m_highlighted(highlighted)
    {
        setFixedSize(int(pt(32)), int(pt(32)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_highlighted ? Palette::tealSoft : Palette::cobaltSoft);
        p.drawEllipse(QRectF(rect()));
        p.setFont(Fonts::figtree(14, QFont::Bold));
        p.setPen(m_highlighted ? Palette::teal : Palette::cobalt);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    bool m_highlighted;
};

// The side margins of 22 and the title's font are counted again in buildHowItWorks to find the
// width three cards need; change them together.
QWidget* stepCard(int number, bool highlighted, const QString& title, const QString& text, QWidget* parent)
{
    auto* card = new OutlinedCard(16, false, parent);
    card->setObjectName(QStringLiteral("StepCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(int(pt(22)), int(pt(22)), int(pt(22)), int(pt(22)));
    column->setSpacing(int(pt(12)));
    column->addWidget(new StepNumber(number, highlighted, card));
    column->addWidget(kitLine(title, Fonts::figtree(17, QFont::DemiBold), Palette::ink, card));
    column->addWidget(kitWrapped(text, Fonts::figtree(15), Palette::inkSoft, 4.5, card));
    column->addStretch(1);
    return card;
}
} // namespace

// The blocks are built before showHome runs at the end, because it uses the greeting, the assigned
// block and the Recent widgets without testing them. Only the first-run blocks may still be null
// by then.
DeskHome::DeskHome(LibraryServices& services, std::function<void()> openImporter, Options options, QWidget* parent)
    : QWidget(parent), m_services(services), m_openImporter(std::move(openImporter)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("DeskHome"));
    fillBackground(this, Palette::white);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("HomeScroll"));
    outer->addWidget(scroll);
    QWidget* content = columnScrollBody(scroll, Palette::white);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(int(pt(kDeskHomeSide)), int(pt(kDeskHomeSide)), int(pt(kDeskHomeSide)),
                                 int(pt(kDeskHomeBottom)));
    m_column->setSpacing(int(pt(kSpacing)));
    scroll->setWidget(content);

    // The capture block.
    auto* capture = new QWidget(content);
    auto* captureColumn = new QVBoxLayout(capture);
    captureColumn->setContentsMargins(0, 0, 0, 0);
    captureColumn->setSpacing(int(pt(12)));
    // The card is given the scrolled content as its parent so that its drag outline belongs there;
    // the layout below then moves the card itself into the capture block.
    auto* upload = new UploadCard([this](const QList<QUrl>& urls) { return acceptDrop(urls); }, content);
    m_upload = upload;
    m_choose = upload->choose;
    connect(m_choose, &PlainPress::clicked, this, [this] {
        if (m_openImporter)
            m_openImporter();
    });
    captureColumn->addWidget(upload);
    // Starts side by side; fitRows changes the direction of this same layout, so the cards are
    // never rebuilt when the page narrows.
    auto* cards = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cards = cards;
    cards->setSpacing(int(pt(12)));
    m_record = new CaptureCard(DSIconName::mic, Palette::cobalt, true, QStringLiteral("Record a meeting"),
                               QStringLiteral("In the room, with a live transcript"), capture);
    m_join = new CaptureCard(DSIconName::video, Palette::teal, false, QStringLiteral("Join an online meeting"),
                             QStringLiteral("Zoom, Teams or Meet"), capture);
    cards->addWidget(m_record, 1);
    cards->addWidget(m_join, 1);
    captureColumn->addLayout(cards);
    DeskNavigator* model = &services.navigator();
    HistoryStore* store = &services.historyStore();
    // Both cards lead to the meetings section. This one also adds a record request, once the
    // section is set; the join card only changes the section.
    connect(m_record, &PlainPress::clicked, this, [model] {
        model->setSection(Section::meetings);
        model->addRecordRequest();
    });
    connect(m_join, &PlainPress::clicked, this, [model] { model->setSection(Section::meetings); });
    // Every block is made once, the first run's when it first shows (most launches never show them); a change shows
    // the one its state wants and updates the Recent rows by meeting.
    m_content = content;
    m_greetingHeading = buildGreeting(content);
    m_column->addWidget(m_greetingHeading);
    m_column->addWidget(capture);
    m_assigned = buildAssigned(content);
    m_column->addWidget(m_assigned);
    m_recent = buildRecent(content);
    m_column->addWidget(m_recent);
    // Takes up the spare height, so the blocks stay together at the top of a tall window.
    m_column->addStretch(1);

    // showHome takes nothing from these signals and reads all its sources again, so it does not
    // matter which of them comes first or how many come for one change.
    connect(store, &HistoryStore::changed, this, &DeskHome::showHome);
    connect(store, &HistoryStore::unsavedChanged, this, &DeskHome::showHome);
    connect(model, &DeskNavigator::authStateChanged, this, &DeskHome::showHome);
    connect(&services.transcription(), &ProductionTranscriptionSession::snapshotChanged, this, &DeskHome::showHome);
    showHome();
}

DeskHome::~DeskHome() = default;

void DeskHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

void DeskHome::fitRows()
{
    // Side by side while both cards show their words whole; else one above the other.
    const int available = width() - 2 * int(pt(kDeskHomeSide));
    // The casts hold because the constructor stores nothing but CaptureCards in these two members.
    // With needs of 380 and 300 and the gap of 12, at one pixel per point, 692 is needed: a page
    // 772 wide leaves exactly 692 after its sides and keeps them side by side, and 771 stacks
    // them.
    const int needed = static_cast<CaptureCard*>(m_record)->neededWidth()
        + static_cast<CaptureCard*>(m_join)->neededWidth() + int(pt(12));
    m_cards->setDirection(available < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Null until the first-run blocks are built.
    if (m_steps)
        m_steps->setDirection(available < m_stepsWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool DeskHome::cardsStacked() const { return m_cards->direction() == QBoxLayout::TopToBottom; }

QString DeskHome::headingText() const
{
    // Both headings can exist at once with one of them hidden, so the texts are read from the one
    // that the present state shows.
    const QWidget* heading = m_firstRun && m_firstHeading ? m_firstHeading : m_greetingHeading;
    QStringList texts;
    for (const KitText* text : heading->findChildren<KitText*>())
        texts.append(text->text());
    return texts.join(QLatin1Char('\n'));
}

QList<DeskRecentRow*> DeskHome::recentRows() const
{
    // The state is tested as well as the rows, because showHome passes its meetings on even while
    // the spinner stands in for the table. The cast then picks the meetings out of the rows, which
    // also hold unsaved transcriptions.
    QList<DeskRecentRow*> rows;
    if (m_recentState == RecentState::table)
        for (QWidget* row : m_rows->rows())
            if (auto* recent = qobject_cast<DeskRecentRow*>(row))
                rows.append(recent);
    return rows;
}

QList<DeskUnsavedRow*> DeskHome::unsavedRows() const
{
    QList<DeskUnsavedRow*> rows;
    if (m_recentState == RecentState::table)
        for (QWidget* row : m_rows->rows())
            if (auto* unsaved = qobject_cast<DeskUnsavedRow*>(row))
                rows.append(unsaved);
    return rows;
}

DeskJobRow* DeskHome::jobRow() const
{
    // isHidden tells whether the row itself was hidden, so the answer is right even before the
    // window is on screen, when isVisible would be false.
    return m_recentState == RecentState::table && !m_job->isHidden() ? m_job : nullptr;
}

PlainPress* DeskHome::seeAllButton() const
{
    // The link sits in the Recent section, which is hidden as a whole in the first run, the one
    // case in which the state is none.
    return m_recentState == RecentState::none ? nullptr : m_seeAll;
}

bool DeskHome::acceptDrop(const QList<QUrl>& urls)
{
    // The drop is refused only when no path is accepted; in a mixed drop the accepted recordings
    // are still transcribed.
    const QStringList paths = home::acceptedRecordings(urls);
    if (paths.isEmpty())
        return false;
    m_services.navigator().transcribeFiles(paths);
    return true;
}

// Safe to repeat at will in the sense that it works out the whole page from the present state and
// keeps no trace of the last one, apart from the first-run blocks, which are hidden rather than
// removed.
void DeskHome::showHome()
{
    const HistoryStore& history = m_services.historyStore();
    const NativeTranscriptionState state = m_services.transcription().snapshot().state;
    const bool jobVisible = home::jobVisible(state);
    const QList<NativeTranscriptionResult>& unsaved = history.unsaved();
    // A running job or an unsaved transcription can be shown without the history, so either one
    // brings up the table at once instead of the spinner or the empty message.
    const bool leading = jobVisible || !unsaved.isEmpty();
    // An unsaved transcription rules out the first run whatever the history says, as the first run
    // hides the Recent section and the row would be out of reach.
    m_firstRun = unsaved.isEmpty()
        && home::isFirstRun(history.loaded(), history.error().has_value(), history.items().isEmpty(), state);
    QList<NativeTranscriptHistoryItem> items;
    m_recentState = RecentState::none;
    if (!m_firstRun) {
        // The number passed is that of the rows standing above the meetings: a visible job and two
        // unsaved transcriptions make 3.
        items = home::recentItems(history.items(), int(jobVisible) + int(unsaved.size()), m_services.clock());
        if (!history.loaded() && !leading)
            m_recentState = RecentState::loading;
        else if (items.isEmpty() && !leading)
            m_recentState = RecentState::message;
        else
            m_recentState = RecentState::table;
    }

    if (m_firstRun && !m_firstHeading) {
        m_firstHeading = buildFirstHeading(m_content);
        m_column->insertWidget(0, m_firstHeading);
        m_howItWorks = buildHowItWorks(m_content);
        // The position is looked up after the heading went in at 0, which moved everything down by
        // one. The result is first heading, greeting, capture block, these steps, assigned block,
        // Recent.
        m_column->insertWidget(m_column->indexOf(m_assigned), m_howItWorks);
        // In the order shown, as the page is read.
        m_firstHeading->lower();
        m_howItWorks->stackUnder(m_assigned);
        // The page's size has not changed, so no resize event would set the direction of the new
        // step cards.
        fitRows();
    }
    // The two first-run blocks are always made together, so testing one covers both.
    if (m_firstHeading) {
        m_firstHeading->setVisible(m_firstRun);
        m_howItWorks->setVisible(m_firstRun);
    }
    m_greetingHeading->setVisible(!m_firstRun);
    m_greeting->setText(book::greetingText(m_services.clock()));
    m_name->setText(m_services.navigator().greetingName());
    m_assigned->setVisible(!m_firstRun);
    m_recent->setVisible(!m_firstRun);
    m_recentLoading->setVisible(m_recentState == RecentState::loading);
    m_recentEmpty->setVisible(m_recentState == RecentState::message);
    m_table->setVisible(m_recentState == RecentState::table);
    m_job->setVisible(jobVisible);
    // Outside the table state the unsaved list is empty anyway, or the first run would not have
    // been chosen and the table would show.
    showRecentRows(m_recentState == RecentState::table ? unsaved : QList<NativeTranscriptionResult>(), items);
}

void DeskHome::showRecentRows(const QList<NativeTranscriptionResult>& unsaved,
                              const QList<NativeTranscriptHistoryItem>& items)
{
    // The unsaved transcriptions first, then the meetings; each row kept by what it shows, so a reload or a job's
    // progress builds no row that stays.
    struct Entry {
        // Exactly one of the two is set. They point into the caller's lists and hold only during
        // this call, which is why the click handlers below capture the row and never the entry.
        const NativeTranscriptionResult* unsaved = nullptr;
        const NativeTranscriptHistoryItem* meeting = nullptr;
    };
    QList<Entry> entries;
    entries.reserve(unsaved.size() + items.size());
    for (const NativeTranscriptionResult& result : unsaved)
        entries.append({&result, nullptr});
    for (const NativeTranscriptHistoryItem& item : items)
        entries.append({nullptr, &item});
    DeskNavigator* model = &m_services.navigator();
    HistoryStore* store = &m_services.historyStore();
    m_rows->show(
        entries,
        [](const Entry& entry) {
            // The prefix keeps the two kinds apart even with equal ids: 42 becomes unsaved/42 or
            // meeting/42. It also guarantees that a kept row has the type its entry expects.
            return entry.unsaved ? QStringLiteral("unsaved/") + entry.unsaved->jobID
                                 : QStringLiteral("meeting/") + entry.meeting->id;
        },
        [this, model, store](const Entry& entry) -> QWidget* {
            if (entry.unsaved) {
                auto* row = new DeskUnsavedRow(*entry.unsaved, m_services.clock(), m_table);
                // The result is read from the row at the click, so a row updated in place opens
                // what it shows now. With no saved meeting to name, the reference carries the
                // result itself and takes its title from the first cell. The row as context ends
                // the connection with it.
                connect(row, &DeskUnsavedRow::openRequested, row, [model, row] {
                    model->setJobOpen(false);
                    model->setMeeting(TranscriptRef{std::nullopt, row->result(), row->cells().value(0), std::nullopt});
                });
                connect(row, &DeskUnsavedRow::dismissRequested, row,
                        [store, row] { store->forgetUnsaved(row->result().jobID); });
                return row;
            }
            auto* row = new DeskRecentRow(*entry.meeting, m_services.clock(), m_table);
            connect(row, &PlainPress::clicked, row, [model, row] {
                model->setJobOpen(false);
                // A saved meeting is referred to by its id and carries no result, the reverse of
                // an unsaved row.
                model->setMeeting(TranscriptRef{row->item().id, std::nullopt, row->item().title, std::nullopt});
            });
            return row;
        },
        [this](QWidget& row, const Entry& entry) {
            // The casts are unchecked and rely on the key's prefix: a row found under an unsaved
            // key was built as a DeskUnsavedRow, and one under a meeting key as a DeskRecentRow.
            if (entry.unsaved)
                static_cast<DeskUnsavedRow&>(row).setResult(*entry.unsaved, m_services.clock());
            else
                static_cast<DeskRecentRow&>(row).setItem(*entry.meeting, m_services.clock());
        });
}

QWidget* DeskHome::buildFirstHeading(QWidget* parent)
{
    auto* heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("HomeHeading"));
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(6)));
    column->addWidget(
        kitWrapped(QStringLiteral("Your first meeting"), tracked(36, QFont::Bold, -0.36), Palette::ink, 0, heading));
    column->addWidget(
        kitWrapped(QStringLiteral("Record or upload it, and you\u2019ll get a transcript and minutes back."),
                   Fonts::figtree(17), Palette::inkSoft, 0, heading));
    return heading;
}

QWidget* DeskHome::buildGreeting(QWidget* parent)
{
    auto* heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("HomeHeading"));
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(2)));
    // Both lines start empty; showHome fills them from the clock and the navigator on each run.
    m_greeting = kitLine({}, Fonts::figtree(17, QFont::Medium), Palette::muted, heading);
    column->addWidget(m_greeting);
    m_name = kitLine({}, tracked(36, QFont::Bold, -0.36), Palette::ink, heading);
    column->addWidget(m_name);
    return heading;
}

QWidget* DeskHome::buildHowItWorks(QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("HowItWorks"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(16)));
    column->addWidget(kitLine(QStringLiteral("How it works"), Fonts::figtree(20, QFont::DemiBold), Palette::ink, block));
    // Three across where each title fits on its card, else one above the other.
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_steps = row;
    row->setSpacing(int(pt(16)));
    int widest = 0;
    // These titles and the font repeat what the cards below are given. A title changed in one
    // place only would make the measured width wrong.
    for (const char* title : {"Capture the meeting", "Check the transcript", "Get the minutes"})
        widest = std::max(
            widest,
            int(std::ceil(
                QFontMetricsF(Fonts::figtree(17, QFont::DemiBold)).horizontalAdvance(QString::fromLatin1(title)))));
    // Three cards of title, two margins of 22 and 4 to spare, plus two gaps of 16. At one pixel
    // per point and a widest title of 190 that is 3 * 238 + 32 = 746.
    m_stepsWidth = 3 * (widest + int(pt(2 * 22)) + 4) + 2 * int(pt(16));
    row->addWidget(stepCard(1, false, QStringLiteral("Capture the meeting"),
                            QStringLiteral("Record in the room, drop in a file, or send a notetaker to Zoom, Teams or Meet."),
                            block),
                   1);
    row->addWidget(stepCard(2, false, QStringLiteral("Check the transcript"),
                            QStringLiteral("See who said what, with times. Name each speaker once."), block),
                   1);
    row->addWidget(stepCard(3, true, QStringLiteral("Get the minutes"),
                            QStringLiteral("Board, committee or general meeting format, ready for Word or PDF."), block),
                   1);
    column->addLayout(row);
    return block;
}

QWidget* DeskHome::buildAssigned(QWidget* parent)
{
    if (m_options.assigned) {
        // The function must return a widget, as it is used untested. Moving it to a new parent
        // hides it, and showHome sets its visibility afterwards.
        QWidget* block = m_options.assigned();
        block->setParent(parent);
        return block;
    }
    // Without the sharing area's block the place stays empty.
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("AssignedToYou"));
    block->setFixedHeight(0);
    return block;
}

QWidget* DeskHome::buildRecent(QWidget* parent)
{
    DeskNavigator* model = &m_services.navigator();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("RecentSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Recent"), Fonts::figtree(20, QFont::DemiBold), Palette::ink, section),
                    0, Qt::AlignBottom);
    head->addStretch(1);
    m_seeAll
        = new TextLink(QStringLiteral("See all"), {Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, 0}, section);
    m_seeAll->setObjectName(QStringLiteral("SeeAll"));
    connect(m_seeAll, &PlainPress::clicked, section, [model] { model->setSection(Section::history); });
    head->addWidget(m_seeAll, 0, Qt::AlignBottom);
    column->addLayout(head);

    const int pad = int(pt(32));
    // The spinner, the empty card and the table share one place in the section; showHome shows the
    // one that fits the state.
    m_recentLoading = new QWidget(section);
    auto* loading = new QVBoxLayout(m_recentLoading);
    loading->setContentsMargins(pad, pad, pad, pad);
    loading->addWidget(new QuietSpinner(18, Palette::line, Palette::cobalt, m_recentLoading), 0, Qt::AlignHCenter);
    column->addWidget(m_recentLoading);

    m_recentEmpty = new OutlinedCard(14, true, section);
    m_recentEmpty->setObjectName(QStringLiteral("RecentEmpty"));
    auto* empty = new QVBoxLayout(m_recentEmpty);
    empty->setContentsMargins(pad, pad, pad, pad);
    empty->addWidget(
        kitLine(QStringLiteral("Your meetings will appear here."), Fonts::figtree(15), Palette::muted, m_recentEmpty),
        0, Qt::AlignHCenter);
    column->addWidget(m_recentEmpty);

    m_table = new QWidget(section);
    m_table->setObjectName(QStringLiteral("RecentTable"));
    m_table->setAutoFillBackground(true);
    auto* table = new QVBoxLayout(m_table);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    table->addWidget(new DeskRecentHeading(m_table));
    m_job = new DeskJobRow(m_services.transcription(), *model, m_table);
    table->addWidget(m_job);
    // The rows have a layout of their own, so the keyed rows work on it alone and the heading and
    // job row above stay out of their reach.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    table->addLayout(rows);
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    // Owned by the table through its parent. It is made after the heading and the job row, so it
    // starts above them.
    new TableOutline(m_table);
    column->addWidget(m_table);
    return section;
}
