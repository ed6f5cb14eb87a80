#include "transcription/views/DeskTranscribing.h"

#include "platform/Clock.h"
#include "platform/SetIfChanged.h"
#include "transcription/TranscriptionProgress.h"
#include "ui/ColumnScroll.h"
#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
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

namespace detail {

// The bar: a white capsule track with the cobalt share over it.
class TranscribingBar final : public QWidget {
public:
    explicit TranscribingBar(QWidget* parent) : QWidget(parent) { setFixedHeight(int(pt(10))); }
    void setPercent(int percent)
    {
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
        const qreal width = track.width() * qBound(0, m_percent, 100) / 100.0;
        if (width > 0) {
            painter.setBrush(Palette::cobalt);
            painter.drawRoundedRect(QRectF(track.left(), track.top(), qMax(width, track.height()), track.height()),
                                    radius, radius);
        }
    }

private:
    int m_percent = 0;
};

// The four steps, painted: done ones with a teal check, the current one with a cobalt ring and dot.
class TranscribingSteps final : public QWidget {
public:
    explicit TranscribingSteps(QWidget* parent) : QWidget(parent)
    {
        // 360 beside the card; under it, in a narrow page, as wide as the page.
        setMinimumWidth(int(pt(260)));
        setMaximumWidth(int(pt(360)));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        setMinimumHeight(int(pt(24 + 22 + 18 + 4 * 28 + 3 * 18 + 24)));
    }
    void set(int current, bool failed)
    {
        if (current == m_current && failed == m_failed)
            return;
        m_current = current;
        m_failed = failed;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Palette::line, 1));
        painter.setBrush(Palette::white);
        painter.drawRoundedRect(card, pt(20), pt(20));

        const qreal left = pt(24);
        const qreal right = width() - pt(24);
        qreal y = pt(24);
        painter.setFont(Fonts::figtree(17, QFont::DemiBold));
        painter.setPen(Palette::ink);
        const qreal headingHeight = QFontMetricsF(painter.font()).height();
        painter.drawText(QRectF(left, y, right - left, headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Steps"));
        y += headingHeight + pt(18);
        for (int index = 0; index < TranscriptionProgress::stepCount; ++index) {
            const bool done = index < m_current;
            const bool current = index == m_current;
            const QRectF mark(left, y, pt(28), pt(28));
            if (done) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::teal);
                painter.drawEllipse(mark);
                paintDSIcon(painter, DSIconName::check, mark.center() - QPointF(pt(7), pt(7)), pt(14), 2.5,
                            Palette::white);
            } else {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(current ? Palette::cobalt : Palette::lineStrong, 2));
                painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
                if (current) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(Palette::cobalt);
                    painter.drawEllipse(QRectF(mark.center() - QPointF(pt(5), pt(5)), QSizeF(pt(10), pt(10))));
                }
            }
            painter.setFont(Fonts::figtree(16, current ? QFont::DemiBold : QFont::Normal));
            painter.setPen(index > m_current ? Palette::muted : Palette::ink);
            const QRectF text(mark.right() + pt(14), y, right - mark.right() - pt(14), mark.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, TranscriptionProgress::stepTitle(index));
            QString status;
            if (done) {
                painter.setFont(Fonts::figtree(14, QFont::Medium));
                painter.setPen(Palette::teal);
                status = QStringLiteral("Done");
            } else if (current && !m_failed) {
                painter.setFont(Fonts::figtree(14, QFont::DemiBold));
                painter.setPen(Palette::cobalt);
                status = QStringLiteral("In progress");
            }
            if (!status.isEmpty())
                painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, status);
            y += mark.height() + pt(18);
        }
    }

private:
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
        setFixedSize(int(QFontMetricsF(font).horizontalAdvance(title) + pt(40) + 1), int(pt(48)));
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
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
        setAccessibleRole(QAccessible::Link);
        const QFont font = Fonts::figtree(14);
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

DeskTranscribing::DeskTranscribing(Parts parts, QWidget* parent)
    : QWidget(parent), m_session(parts.session), m_clock(parts.clock), m_close(std::move(parts.close)),
      m_titleOf(std::move(parts.titleOf)), m_snapshot(m_session.snapshot()), m_now(m_clock.now())
{
    setObjectName(QStringLiteral("DeskTranscribing"));
    fillBackground(this, Palette::white);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    outer->addWidget(scroll);
    auto* content = columnScrollBody(scroll, Palette::white);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(pt(40)), int(pt(32)), int(pt(40)), int(pt(40)));
    column->setSpacing(int(pt(24)));
    column->addLayout(buildHeader(content));

    // Body: the progress card beside the steps.
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body->setSpacing(int(pt(32)));
    m_body->setAlignment(Qt::AlignTop);
    m_body->addWidget(buildCard(content), 1, Qt::AlignTop);
    m_steps = new detail::TranscribingSteps(content);
    m_steps->setObjectName(QStringLiteral("TranscribingSteps"));
    m_body->addWidget(m_steps, 0, Qt::AlignTop);
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&m_session, &ProductionTranscriptionSession::snapshotChanged, this, &DeskTranscribing::snapshotChanged);
    m_tick = new QTimer(this);
    m_tick->setTimerType(Qt::PreciseTimer);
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
    m_crumbTitle = plainLabel({}, Fonts::figtree(14), Palette::muted, content);
    crumbs->addWidget(m_crumbTitle);
    crumbs->addStretch(1);
    header->addLayout(crumbs);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(int(pt(14)));
    m_title = plainLabel({}, Fonts::figtree(30, QFont::Bold), Palette::ink, content);
    m_title->setObjectName(QStringLiteral("TranscribingTitle"));
    titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    titleRow->addWidget(plainLabel(QStringLiteral("Today"), Fonts::figtree(14), Palette::muted, content), 0,
                        Qt::AlignBaseline);
    titleRow->addStretch(1);
    header->addLayout(titleRow);
    return header;
}

// The progress card on its cobalt-soft rounded background: heading and percent, the bar, the estimate, the buttons.
QWidget* DeskTranscribing::buildCard(QWidget* content)
{
    auto* card = new RoundedBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 20}, content);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(int(pt(32)), int(pt(32)), int(pt(32)), int(pt(32)));
    cardColumn->setSpacing(int(pt(20)));
    auto* headingRow = new QHBoxLayout;
    m_heading = plainLabel({}, Fonts::figtree(22, QFont::DemiBold), Palette::ink, card);
    m_heading->setObjectName(QStringLiteral("TranscribingHeading"));
    m_heading->setWordWrap(true); // beside the percent in a narrow card
    headingRow->addWidget(m_heading, 1, Qt::AlignBaseline);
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
        m_session.discard();
        leave();
    });
    cardColumn->addWidget(m_discard, 0, Qt::AlignLeft);
    return card;
}

// Back, and the state's own: resume or dismiss a failed job, cancel a running one.
QWidget* DeskTranscribing::buildButtons(QWidget* card)
{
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
    connect(m_resume, &PlainPress::clicked, this, [this] { m_session.restore(); });
    buttons->addWidget(m_resume);
    m_dismiss = new detail::PageButton(QStringLiteral("Dismiss"), detail::PageButton::Look::Filled, m_buttonRow);
    m_dismiss->setObjectName(QStringLiteral("TranscribingDismiss"));
    buttons->addWidget(m_dismiss);
    m_cancel = new detail::PageButton(QStringLiteral("Cancel transcription"), detail::PageButton::Look::Outlined,
                                      m_buttonRow);
    m_cancel->setObjectName(QStringLiteral("TranscribingCancel"));
    buttons->addWidget(m_cancel);
    for (PlainPress* cancels : {m_dismiss, m_cancel})
        connect(cancels, &PlainPress::clicked, this, [this] {
            m_session.cancel();
            leave();
        });
    return m_buttonRow;
}

void DeskTranscribing::leave()
{
    if (m_close)
        m_close();
}

DeskTranscribing::~DeskTranscribing() = default;

void DeskTranscribing::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The steps go under the card before either would be cut: beside it they need the card's buttons' width and
    // their own.
    const int beside = int(pt(40 + 32 + 32 + 360 + 40)) + m_buttonRow->sizeHint().width() + int(pt(64));
    const bool stacked = width() < beside;
    if (stacked == (m_body->direction() == QBoxLayout::TopToBottom))
        return;
    m_body->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_steps->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : int(pt(360)));
    m_body->setAlignment(m_steps, stacked ? Qt::Alignment() : Qt::AlignTop);
}

bool DeskTranscribing::stepsBelow() const { return m_body->direction() == QBoxLayout::TopToBottom; }

void DeskTranscribing::snapshotChanged(const TranscriptionSnapshot& snapshot)
{
    m_snapshot = snapshot;
    if (snapshot.state.kind == Kind::Transcribing && !m_transcribingSince)
        m_transcribingSince = m_clock.now();
    refresh();
}

QString DeskTranscribing::title() const
{
    if (m_snapshot.filenames.isEmpty())
        return QStringLiteral("Your recording");
    return m_titleOf ? m_titleOf(m_snapshot.filenames.first()) : m_snapshot.filenames.first();
}

QString DeskTranscribing::heading() const { return TranscriptionProgress::heading(m_snapshot.state); }

int DeskTranscribing::percent() const
{
    return TranscriptionProgress::percent(m_snapshot.state, m_transcribingSince, m_now);
}

int DeskTranscribing::currentStep() const { return TranscriptionProgress::currentStep(m_snapshot.state); }

QString DeskTranscribing::estimate() const
{
    return TranscriptionProgress::estimateText(m_snapshot.state, m_transcribingSince, m_now);
}

void DeskTranscribing::refresh()
{
    const NativeTranscriptionState& state = m_snapshot.state;
    const bool failed = state.kind == Kind::Failed;
    const QString shownTitle = title();
    m_crumbTitle->setText(QStringLiteral(" / ") + shownTitle);
    m_title->setText(shownTitle);
    m_heading->setText(heading());
    m_percent->setVisible(TranscriptionProgress::showsPercent(state));
    m_percent->setText(QString::number(percent()) + QLatin1Char('%'));
    m_bar->setPercent(percent());
    m_estimate->setText(estimate());
    setTextColor(m_estimate, failed ? Palette::danger : Palette::inkSoft);
    m_steps->set(currentStep(), failed);

    const bool running = state.kind == Kind::Uploading || state.kind == Kind::Transcribing
        || state.kind == Kind::IdentifyingSpeakers;
    // A refused cancellation offers its retry instead, which is what dismissing would do.
    m_dismiss->setVisible(failed && !m_snapshot.canDiscard);
    m_resume->setTitle(m_snapshot.resumeTitle);
    m_resume->setVisible(failed && m_snapshot.canResume);
    m_discard->setVisible(failed && m_snapshot.canDiscard);
    m_cancel->setVisible(running);
}
