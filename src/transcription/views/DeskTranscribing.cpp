/*
 * Shows one transcription as a page: a progress card with its buttons beside a painted list of
 * steps, under a breadcrumb and a title. The session's snapshots and a repeating timer both lead
 * to refresh(), which rewrites the texts, the bar, the steps and the buttons from m_snapshot and
 * m_now. refresh() ends in reflow(), as do resizes of the page and of its scroll view, and
 * reflow() decides which rows sit side by side and which stack. Button clicks go to the session or
 * to the close callback, and the page learns of their effect through the next snapshot.
 */
#include "transcription/views/DeskTranscribing.h"

#include "platform/Clock.h"
#include "platform/SetIfChanged.h"
#include "transcription/TranscriptionProgress.h"
#include "ui/ColumnScroll.h"
#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace detail {

// The bar: a white capsule track with the cobalt share over it.
class TranscribingBar final : public QWidget {
public:
    explicit TranscribingBar(QWidget* parent) : QWidget(parent) { setFixedHeight(int(pt(10))); }
    void setPercent(int percent)
    {
        // refresh() passes the percent on each timer tick, so an unchanged value must not cost a
        // repaint.
        if (!setIfChanged(m_percent, percent))
            return;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = rect();
        const qreal radius = track.height() / 2;
        painter.setBrush(Palette::white);
        painter.drawRoundedRect(track, radius, radius);
        // A percent outside 0 to 100 is bounded here, so the cobalt part cannot run past the
        // track.
        const qreal width = track.width() * qBound(0, m_percent, 100) / 100.0;
        if (width > 0) {
            painter.setBrush(Palette::cobalt);
            // A share narrower than the bar's height could not keep its round ends, so it is drawn
            // at least as wide as it is high. On a track 400 wide and 10 high, 1 percent comes to
            // 4 but is drawn 10 wide; 0 percent draws nothing.
            painter.drawRoundedRect(QRectF(track.left(), track.top(), qMax(width, track.height()), track.height()),
                                    radius, radius);
        }
    }

private:
    int m_percent = 0;
};

// The four steps, painted: done ones with a teal check, the current one with a cobalt ring and dot. A step's status
// sits at the row's end while both fit, else under its title; a title wider than its room takes more lines.
class TranscribingSteps final : public QWidget, public PaintedTexts {
public:
    explicit TranscribingSteps(QWidget* parent) : QWidget(parent)
    {
        // 360 beside the card; under it, in a narrow page, as wide as the page.
        setMaximumWidth(int(pt(360)));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Titles wrap, so the height depends on the width; without this flag the layout would not
        // ask heightForWidth() and could cut the lower rows.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void set(int current, bool failed)
    {
        // Called on each refresh, mostly with the same values; returning early avoids a new layout
        // pass and a repaint.
        if (current == m_current && failed == m_failed)
            return;
        m_current = current;
        m_failed = failed;
        // The current title is set in a heavier font and the statuses change with the step, so
        // rows may wrap differently and the height may change.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const int width = int(pt(360));
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        // Every title word and status on a line of its own beside the mark.
        qreal widest = 0;
        // Wrapping breaks between words, so the widest single word sets the least width a title
        // can take. The current step's word is measured in its heavier font.
        for (int index = 0; index < TranscriptionProgress::stepCount; ++index) {
            const QFontMetricsF metrics(titleFont(index));
            for (const QString& word : TranscriptionProgress::stepTitle(index).split(QLatin1Char(' ')))
                widest = std::max(widest, metrics.horizontalAdvance(word));
        }
        for (const QString& status : {QStringLiteral("Done"), QStringLiteral("In progress")})
            widest = std::max(widest, QFontMetricsF(Fonts::figtree(14, QFont::DemiBold)).horizontalAdvance(status));
        // 24 margin, 28 mark, 14 gap and 24 margin make 90 points around the text; these must
        // follow the numbers in laidAt().
        return {int(std::ceil(pt(24 + 28 + 14 + 24) + widest)), heightForWidth(int(pt(360)))};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(laidAt(width).height)); }
    // Describes the text this widget paints itself, which no child label holds. The rectangles
    // come from the same laidAt() that paintEvent() uses, so the two agree, and a wrapped title is
    // given whole with a flag instead of line by line.
    QList<PaintedText> paintedTexts() const override
    {
        const Laid laid = laidAt(width());
        QList<PaintedText> texts{{laid.heading.toAlignedRect(), QStringLiteral("Steps"), headingFont(), false, false}};
        for (const Row& row : laid.rows) {
            texts.append({row.title.toAlignedRect(), TranscriptionProgress::stepTitle(row.index), titleFont(row.index),
                          row.titleLines.size() > 1, false});
            if (!row.status.isEmpty())
                texts.append({row.statusRect.toAlignedRect(), row.status, statusFont(row.index), false, false});
        }
        return texts;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, so the one-pixel border falls inside the widget and is not clipped at
        // its edges.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Palette::line, 1));
        painter.setBrush(Palette::white);
        painter.drawRoundedRect(card, pt(20), pt(20));

        const Laid laid = laidAt(width());
        painter.setFont(headingFont());
        painter.setPen(Palette::ink);
        painter.drawText(laid.heading, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Steps"));
        for (const Row& row : laid.rows) {
            const int index = row.index;
            // Steps before m_current are done, so a value equal to the step count marks the whole
            // list as done and leaves no current row.
            const bool done = index < m_current;
            const bool current = index == m_current;
            if (done) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::teal);
                painter.drawEllipse(row.mark);
                paintDSIcon(painter, DSIconName::check, row.mark.center() - QPointF(pt(7), pt(7)), pt(14), 2.5,
                            Palette::white);
            } else {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(current ? Palette::cobalt : Palette::lineStrong, 2));
                // The pen is two wide and is centred on the outline, so the ring is drawn one in
                // to keep the same outer size as the filled mark.
                painter.drawEllipse(row.mark.adjusted(1, 1, -1, -1));
                if (current) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(Palette::cobalt);
                    painter.drawEllipse(QRectF(row.mark.center() - QPointF(pt(5), pt(5)), QSizeF(pt(10), pt(10))));
                }
            }
            const QFont font = titleFont(index);
            painter.setFont(font);
            painter.setPen(index > m_current ? Palette::muted : Palette::ink);
            // Must be the same line height laidAt() multiplied by the number of lines, or the
            // lines would not fill the title's rectangle exactly.
            const qreal lineHeight = QFontMetricsF(font).height();
            if (row.titleLines.size() == 1)
                painter.drawText(row.title, Qt::AlignLeft | Qt::AlignVCenter, row.titleLines.first());
            else
                for (int line = 0; line < row.titleLines.size(); ++line)
                    painter.drawText(
                        QRectF(row.title.left(), row.title.top() + line * lineHeight, row.title.width(), lineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, row.titleLines.at(line));
            if (!row.status.isEmpty()) {
                painter.setFont(statusFont(index));
                painter.setPen(done ? Palette::teal : Palette::cobalt);
                // The rectangle is exactly as wide as the status, so right alignment serves both
                // places: at the row's end and at the left under a wrapped title.
                painter.drawText(row.statusRect, Qt::AlignRight | Qt::AlignVCenter, row.status);
            }
        }
    }

private:
    // One step's place in widget coordinates, with its title already split into lines. An empty
    // status means that nothing is drawn for it and its rectangle has no width.
    struct Row {
        int index = 0;
        QRectF mark;
        QRectF title;
        QStringList titleLines;
        QString status;
        QRectF statusRect;
    };
    // The whole layout for one width. It is computed afresh when asked for and never stored, so
    // there is nothing to invalidate when the step changes.
    struct Laid {
        QRectF heading;
        QList<Row> rows;
        qreal height = 0;
    };

    static QFont headingFont() { return Fonts::figtree(17, QFont::DemiBold); }
    QFont titleFont(int index) const
    {
        // Demi-bold is wider than normal, so a title that fits on one line may wrap once its step
        // becomes the current one.
        return Fonts::figtree(16, index == m_current ? QFont::DemiBold : QFont::Normal);
    }
    QFont statusFont(int index) const
    {
        return Fonts::figtree(14, index < m_current ? QFont::Medium : QFont::DemiBold);
    }
    QString statusOf(int index) const
    {
        if (index < m_current)
            return QStringLiteral("Done");
        // After a failure the current step keeps its ring and dot but has no status, as it is
        // neither done nor moving.
        if (index == m_current && !m_failed)
            return QStringLiteral("In progress");
        return {};
    }
    // The single source of the list's geometry: the size hints, the painting and the reported
    // texts all read it. It walks down the rows with y, choosing for each between one line and a
    // wrapped block, and returns the total height with the rows.
    Laid laidAt(int width) const
    {
        Laid laid;
        const qreal left = pt(24);
        const qreal right = width - pt(24);
        qreal y = pt(24);
        const qreal headingHeight = QFontMetricsF(headingFont()).height();
        laid.heading = QRectF(left, y, right - left, headingHeight);
        y += headingHeight + pt(18);
        for (int index = 0; index < TranscriptionProgress::stepCount; ++index) {
            Row row;
            row.index = index;
            row.mark = QRectF(left, y, pt(28), pt(28));
            const qreal textLeft = row.mark.right() + pt(14);
            // At a width of 360 the text starts at 24 + 28 + 14 = 66 and ends at 336, which leaves
            // 270 points of room.
            const qreal room = right - textLeft;
            const QFont font = titleFont(index);
            const QFontMetricsF metrics(font);
            row.status = statusOf(index);
            const qreal statusWidth
                = row.status.isEmpty() ? 0 : QFontMetricsF(statusFont(index)).horizontalAdvance(row.status);
            const qreal titleWidth = metrics.horizontalAdvance(TranscriptionProgress::stepTitle(index));
            qreal height = row.mark.height();
            // The 12-point gap counts only when there is a status. With 270 of room and a status
            // 80 wide, a title of up to 178 stays on one line; a wider one wraps and sends the
            // status below.
            if (titleWidth + (statusWidth > 0 ? pt(12) + statusWidth : 0) <= room) {
                row.titleLines = {TranscriptionProgress::stepTitle(index)};
                row.title = QRectF(textLeft, y, titleWidth, height);
                row.statusRect = QRectF(right - statusWidth, y, statusWidth, height);
            } else {
                row.titleLines = wordWrappedLines(TranscriptionProgress::stepTitle(index), font, room);
                const qreal titleHeight = row.titleLines.size() * metrics.height();
                const qreal statusHeight = row.status.isEmpty() ? 0 : QFontMetricsF(statusFont(index)).height();
                // A wrapped block may be taller than the mark and then pushes the next row down; a
                // shorter one leaves the row at the mark's height.
                height = std::max(height, titleHeight + statusHeight);
                // The text block is centred on the mark while it is no taller than it.
                const qreal top = y + std::max<qreal>(0, (row.mark.height() - titleHeight - statusHeight) / 2);
                row.title = QRectF(textLeft, top, room, titleHeight);
                row.statusRect = QRectF(textLeft, top + titleHeight, statusWidth, statusHeight);
            }
            laid.rows.append(row);
            y += height + pt(18);
        }
        // The loop adds a gap after the last row too, so it is taken off again before the bottom
        // margin.
        laid.height = y - pt(18) + pt(24);
        return laid;
    }

    int m_current = 0;
    bool m_failed = false;
};

// A 48-point button: outlined white ("Back to meetings"), filled ink, or plain text.
class PageButton final : public PlainPress {
public:
    enum class Look { Outlined, Filled };
    PageButton(const QString& title, Look look, QWidget* parent) : PlainPress(parent), m_look(look) { setTitle(title); }
    void setTitle(const QString& title)
    {
        m_title = title;
        setAccessibleName(title);
        const QFont font = Fonts::figtree(16, QFont::DemiBold);
        // Room for 20 points of padding at either side, plus one for the fraction that the cast to
        // int drops. The size is fixed, so a new title must come through here or it would be cut.
        setFixedSize(int(QFontMetricsF(font).horizontalAdvance(title) + pt(40) + 1), int(pt(48)));
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Keeps the one-pixel outline inside the widget; the filled look uses the same frame so
        // that both kinds come out equal in size.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_look == Look::Filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::ink);
        } else {
            painter.setPen(QPen(Palette::lineStrong, 1));
            painter.setBrush(Palette::white);
        }
        painter.drawRoundedRect(frame, pt(12), pt(12));
        painter.setFont(Fonts::figtree(16, QFont::DemiBold));
        painter.setPen(m_look == Look::Filled ? Palette::white : Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
        if (showsFocus())
            paintFocusRing(painter, frame, pt(12));
    }

private:
    QString m_title;
    Look m_look;
};

// The breadcrumb's "Meetings": muted text that closes the page.
class CrumbButton final : public PlainPress {
public:
    explicit CrumbButton(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(QStringLiteral("Meetings"));
        // Assistive tools hear a link instead of a button, in keeping with its look as plain text.
        setAccessibleRole(QAccessible::Link);
        const QFont font = Fonts::figtree(14);
        // The extra one makes up for the fraction lost in the cast, which could otherwise clip the
        // last letter.
        setFixedSize(int(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Meetings")) + 1),
                     int(QFontMetricsF(font).height()));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setFont(Fonts::figtree(14));
        painter.setPen(Palette::muted);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Meetings"));
    }
};

} // namespace detail

using Kind = NativeTranscriptionState::Kind;

// m_snapshot and m_now are initialised from m_session and m_clock, so the class must declare those
// two first. The widgets are built next, then the signal and the timer are connected, and the
// closing snapshotChanged() call fills in the texts. That call has to stay last because it reaches
// reflow(), which uses the layouts, labels and button row made above.
DeskTranscribing::DeskTranscribing(Parts parts, QWidget* parent)
    : QWidget(parent), m_session(parts.session), m_clock(parts.clock), m_close(std::move(parts.close)),
      m_titleOf(std::move(parts.titleOf)), m_snapshot(m_session.snapshot()), m_now(m_clock.now())
{
    setObjectName(QStringLiteral("DeskTranscribing"));
    fillBackground(this, Palette::white);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    m_view = scroll->viewport();
    // A scroll bar that comes or goes changes the room the rows measure against.
    m_view->installEventFilter(this);
    outer->addWidget(scroll);
    auto* content = columnScrollBody(scroll, Palette::white);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    m_column = column;
    column->setContentsMargins(int(pt(40)), int(pt(32)), int(pt(40)), int(pt(40)));
    column->setSpacing(int(pt(24)));
    column->addLayout(buildHeader(content));

    // Body: the progress card beside the steps.
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body->setSpacing(int(pt(32)));
    // The card has the stretch and takes the width left over, while the steps keep to their own.
    // Top alignment stops the shorter of the two from being pulled to the other's height.
    m_body->addWidget(buildCard(content), 1, Qt::AlignTop);
    m_steps = new detail::TranscribingSteps(content);
    m_steps->setObjectName(QStringLiteral("TranscribingSteps"));
    m_body->addWidget(m_steps, 0, Qt::AlignTop);
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&m_session, &ProductionTranscriptionSession::snapshotChanged, this, &DeskTranscribing::snapshotChanged);
    m_tick = new QTimer(this);
    m_tick->setTimerType(Qt::PreciseTimer);
    // Moves m_now on between snapshots, so that the percent and the estimate can advance while the
    // session has nothing new to report.
    connect(m_tick, &QTimer::timeout, this, [this] {
        m_now = m_clock.now();
        refresh();
    });
    m_tick->start(parts.tick);
    snapshotChanged(m_snapshot);
}

// The breadcrumb, then the title with "Today".
QLayout* DeskTranscribing::buildHeader(QWidget* content)
{
    auto* header = new QVBoxLayout;
    header->setSpacing(int(pt(6)));
    auto* crumbs = new QHBoxLayout;
    crumbs->setSpacing(0);
    auto* meetings = new detail::CrumbButton(content);
    meetings->setObjectName(QStringLiteral("TranscribingCrumb"));
    connect(meetings, &PlainPress::clicked, this, &DeskTranscribing::leave);
    crumbs->addWidget(meetings);
    crumbs->addWidget(plainLabel(QStringLiteral(" / "), Fonts::figtree(14), Palette::muted, content));
    // The title reads whole under it; here it gives way, the whole of it in its tooltip.
    m_crumbTitle = kitLine({}, Fonts::figtree(14), Palette::muted, content);
    // The stretch gives the title the rest of the line, so a long one is shortened here instead of
    // widening the page.
    crumbs->addWidget(m_crumbTitle, 1);
    header->addLayout(crumbs);
    // A box layout and not a plain horizontal one, because stack() turns its direction when the
    // page gets narrow.
    m_titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_titleRow->setSpacing(int(pt(14)));
    m_title = plainLabel({}, Fonts::figtree(30, QFont::Bold), Palette::ink, content);
    m_title->setObjectName(QStringLiteral("TranscribingTitle"));
    // The two texts differ in size, 30 and 14 points, and share a baseline so that they read as
    // one line.
    m_titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    m_today = plainLabel(QStringLiteral("Today"), Fonts::figtree(14), Palette::muted, content);
    m_titleRow->addWidget(m_today, 0, Qt::AlignBaseline);
    m_titleRow->addStretch(1);
    header->addLayout(m_titleRow);
    return header;
}

// The progress card on its cobalt-soft rounded background: heading and percent, the bar, the estimate, the buttons.
QWidget* DeskTranscribing::buildCard(QWidget* content)
{
    auto* card = new RoundedBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 20}, content);
    auto* cardColumn = new QVBoxLayout(card);
    m_cardColumn = cardColumn;
    cardColumn->setContentsMargins(int(pt(32)), int(pt(32)), int(pt(32)), int(pt(32)));
    cardColumn->setSpacing(int(pt(20)));
    auto* headingRow = new QBoxLayout(QBoxLayout::LeftToRight);
    headingRow->setSpacing(int(pt(12)));
    m_headingRow = headingRow;
    m_heading = plainLabel({}, Fonts::figtree(22, QFont::DemiBold), Palette::ink, card);
    m_heading->setObjectName(QStringLiteral("TranscribingHeading"));
    m_heading->setWordWrap(true); // beside the percent in a narrow card
    headingRow->addWidget(m_heading, 1, Qt::AlignBaseline);
    // Tabular figures are all equally wide, so the number does not jitter as it counts up.
    m_percent = plainLabel({}, Fonts::figtreeTabular(48, QFont::Bold), Palette::cobalt, card);
    m_percent->setObjectName(QStringLiteral("TranscribingPercent"));
    headingRow->addWidget(m_percent, 0, Qt::AlignBaseline);
    cardColumn->addLayout(headingRow);
    m_bar = new detail::TranscribingBar(card);
    cardColumn->addWidget(m_bar);
    m_estimate = plainLabel({}, Fonts::figtree(16), Palette::inkSoft, card);
    m_estimate->setObjectName(QStringLiteral("TranscribingEstimate"));
    m_estimate->setWordWrap(true);
    cardColumn->addWidget(m_estimate);
    cardColumn->addWidget(buildButtons(card));
    // Its own row, under the retry it is the alternative to, so the card never widens past the steps.
    m_discard
        = new detail::PageButton(QStringLiteral("Discard on this computer"), detail::PageButton::Look::Outlined, card);
    m_discard->setObjectName(QStringLiteral("TranscribingDiscard"));
    connect(m_discard, &PlainPress::clicked, this, [this] {
        // Acts on the session first and leaves last: what the close callback does with this page
        // is up to the caller, so nothing here should be touched after it.
        m_session.discard();
        leave();
    });
    cardColumn->addWidget(m_discard, 0, Qt::AlignLeft);
    return card;
}

// Back, and the state's own: resume or dismiss a failed job, cancel a running one.
QWidget* DeskTranscribing::buildButtons(QWidget* card)
{
    // The buttons live in a widget of their own so that reflow() can ask for the width of the row
    // as a whole.
    m_buttonRow = new QWidget(card);
    // The buttons take another row rather than widen the card past a narrow page.
    auto* buttons = new FlowLayout(m_buttonRow, pt(10));
    auto* back
        = new detail::PageButton(QStringLiteral("Back to meetings"), detail::PageButton::Look::Outlined, m_buttonRow);
    back->setObjectName(QStringLiteral("TranscribingBack"));
    connect(back, &PlainPress::clicked, this, &DeskTranscribing::leave);
    buttons->addWidget(back);
    m_resume = new detail::PageButton(m_snapshot.resumeTitle, detail::PageButton::Look::Filled, m_buttonRow);
    m_resume->setObjectName(QStringLiteral("TranscribingResume"));
    // The page stays open here, unlike after the other actions, and shows the resumed run as its
    // snapshots arrive.
    connect(m_resume, &PlainPress::clicked, this, [this] { m_session.restore(); });
    buttons->addWidget(m_resume);
    m_dismiss = new detail::PageButton(QStringLiteral("Dismiss"), detail::PageButton::Look::Filled, m_buttonRow);
    m_dismiss->setObjectName(QStringLiteral("TranscribingDismiss"));
    buttons->addWidget(m_dismiss);
    m_cancel = new detail::PageButton(QStringLiteral("Cancel transcription"), detail::PageButton::Look::Outlined,
                                      m_buttonRow);
    m_cancel->setObjectName(QStringLiteral("TranscribingCancel"));
    buttons->addWidget(m_cancel);
    // Dismissing a failed job and cancelling a running one are the same request to the session;
    // refresh() shows at most one of the two buttons, depending on the state.
    for (PlainPress* cancels : {m_dismiss, m_cancel})
        connect(cancels, &PlainPress::clicked, this, [this] {
            m_session.cancel();
            leave();
        });
    return m_buttonRow;
}

void DeskTranscribing::leave()
{
    // The callback is optional, and calling an empty std::function throws.
    if (m_close)
        m_close();
}

DeskTranscribing::~DeskTranscribing() = default;

void DeskTranscribing::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reflow();
}

// Fits the page to its width and its present texts: margins first, then the title row, the heading
// row, and last the place of the steps. It runs on each refresh as well as on resizes, so it must
// be cheap when nothing changes; the direction checks here and in stack() see to that.
void DeskTranscribing::reflow()
{
    // Beside the Ask dock: narrower margins, the title on as many lines as it needs and "Today" under it.
    const bool narrow = width() < int(pt(kNarrowBelow));
    const int side = int(pt(narrow ? 20 : 40));
    m_column->setContentsMargins(side, int(pt(32)), side, int(pt(40)));
    const int pad = int(pt(narrow ? 20 : 32));
    m_cardColumn->setContentsMargins(pad, pad, pad, pad);
    // In a wide page the title stays on one line; wrapping is allowed only where the title may get
    // a row to itself.
    m_title->setWordWrap(narrow);
    // Measured against the view the page scrolls in, whatever the rows would ask for.
    const int room = m_view->width() - 2 * side;
    // The title's full unwrapped width, the gap and "Today". The label's own hint would not do,
    // since it changes once the label may wrap.
    const int titleRow = m_title->fontMetrics().horizontalAdvance(m_title->text()) + int(pt(14))
        + m_today->fontMetrics().horizontalAdvance(m_today->text());
    stack(m_titleRow, narrow && titleRow > room, {m_title, m_today}, 2, 14);
    // The percent goes under the heading when the heading's longest word and the widest percent do not fit beside.
    const int headingRow = m_heading->minimumSizeHint().width() + int(pt(12))
        + m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%"));
    // Uses isHidden() because isVisible() is false for all children until the page itself is
    // shown, which would give the wrong answer during construction. The card's padding comes off
    // the room too.
    stack(m_headingRow, narrow && !m_percent->isHidden() && headingRow > room - 2 * pad, {m_heading, m_percent}, 4, 12);

    // The steps go under the card before either would be cut: beside it they need the card's buttons' width and
    // their own.
    const int beside = int(pt(40 + 32 + 32 + 360 + 40)) + m_buttonRow->sizeHint().width() + int(pt(64));
    const bool stacked = width() < beside;
    // Nothing to turn, so the layout is left alone. Code added after this point runs only when the
    // direction changes.
    if (stacked == (m_body->direction() == QBoxLayout::TopToBottom))
        return;
    m_body->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The 360 cap belongs to the place beside the card. Under the card it is lifted and the
    // alignment cleared, since an aligned item is held to its hinted size and would not fill the
    // page's width.
    m_steps->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : int(pt(360)));
    m_body->setAlignment(m_steps, stacked ? Qt::Alignment() : Qt::AlignTop);
}

// A baseline-aligned row of two texts, or the second under the first.
void DeskTranscribing::stack(QBoxLayout* row, bool stacked, std::initializer_list<QWidget*> texts, qreal under,
                             qreal beside)
{
    // The direction itself records which form the row is in, so spacing and alignment are set just
    // when it turns.
    if (stacked == (row->direction() == QBoxLayout::TopToBottom))
        return;
    row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row->setSpacing(int(pt(stacked ? under : beside)));
    // A shared baseline makes sense side by side only. Stacked, the texts drop their alignment and
    // get the full width of the row, which a wrapping title needs.
    for (QWidget* text : texts)
        row->setAlignment(text, stacked ? Qt::Alignment() : Qt::AlignBaseline);
}

bool DeskTranscribing::eventFilter(QObject* watched, QEvent* event)
{
    // The view can change width while the page does not, and then resizeEvent() is not called. The
    // event is still passed on, so the scroll area handles it as usual.
    if (watched == m_view && event->type() == QEvent::Resize)
        reflow();
    return QWidget::eventFilter(watched, event);
}

bool DeskTranscribing::stepsBelow() const { return m_body->direction() == QBoxLayout::TopToBottom; }

void DeskTranscribing::snapshotChanged(const TranscriptionSnapshot& snapshot)
{
    m_snapshot = snapshot;
    // Set once, at the first Transcribing snapshot this page sees, and kept through later states.
    // Resetting it on each snapshot would start the percent and the estimate over.
    if (snapshot.state.kind == Kind::Transcribing && !m_transcribingSince)
        m_transcribingSince = m_clock.now();
    refresh();
}

QString DeskTranscribing::title() const
{
    // The first file names the whole job, however many parts it has. Without files there is a
    // general title, and without a title callback the file name itself is shown.
    if (m_snapshot.filenames.isEmpty())
        return QStringLiteral("Your recording");
    return m_titleOf ? m_titleOf(m_snapshot.filenames.first()) : m_snapshot.filenames.first();
}

QString DeskTranscribing::heading() const { return TranscriptionProgress::heading(m_snapshot.state); }

int DeskTranscribing::percent() const
{
    // Worked out from the state, the start time and m_now, so between snapshots it moves only when
    // the timer moves m_now.
    return TranscriptionProgress::percent(m_snapshot.state, m_transcribingSince, m_now);
}

int DeskTranscribing::currentStep() const { return TranscriptionProgress::currentStep(m_snapshot.state); }

QString DeskTranscribing::estimate() const
{
    return TranscriptionProgress::estimateText(m_snapshot.state, m_transcribingSince, m_now);
}

// Brings each widget in line with m_snapshot and m_now. It runs on a new snapshot and on each
// tick, so it sets both the shown and the hidden case every time and keeps nothing from the state
// before.
void DeskTranscribing::refresh()
{
    const NativeTranscriptionState& state = m_snapshot.state;
    const bool failed = state.kind == Kind::Failed;
    const QString shownTitle = title();
    m_crumbTitle->setText(shownTitle);
    m_crumbTitle->setToolTip(plainToolTip(shownTitle));
    m_title->setText(shownTitle);
    m_heading->setText(heading());
    // Has to be settled before reflow() below, which leaves a hidden percent out when it decides
    // whether to stack the heading row.
    m_percent->setVisible(TranscriptionProgress::showsPercent(state));
    m_percent->setText(QString::number(percent()) + QLatin1Char('%'));
    m_bar->setPercent(percent());
    m_estimate->setText(estimate());
    setTextColor(m_estimate, failed ? Palette::danger : Palette::inkSoft);
    m_steps->set(currentStep(), failed);

    // The states in which cancelling is offered. While the job is already cancelling, and once it
    // is completed, none of these buttons shows and "Back to meetings" is left alone.
    const bool running = state.kind == Kind::Uploading || state.kind == Kind::Transcribing
        || state.kind == Kind::IdentifyingSpeakers;
    // A refused cancellation offers its retry instead, which is what dismissing would do.
    m_dismiss->setVisible(failed && !m_snapshot.canDiscard);
    // The title depends on the phase, so the button is renamed and resized even while hidden,
    // ready for the moment it appears.
    m_resume->setTitle(m_snapshot.resumeTitle);
    m_resume->setVisible(failed && m_snapshot.canResume);
    // Comes with a failed cancellation: the card then offers the retry and the discard, and no
    // dismiss.
    m_discard->setVisible(failed && m_snapshot.canDiscard);
    m_cancel->setVisible(running);
    reflow(); // the title's and the heading's rows follow their texts
}
