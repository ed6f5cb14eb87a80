/*
 * Decides what the job capsule says, and whether it shows at all, from the transcription snapshot,
 * the current route and a finished result held in m_ready. Everything that could change the answer
 * leads to sync(), which drops an outdated offer, composes the text, sizes the capsule and lays
 * out its two presses. An empty text means hidden. Presses on the capsule act on the model or on
 * m_ready, and the display follows through sync().
 */
#include "app/views/JobIndicator.h"

#include "app/AppModel.h"
#include "library/HistoryStore.h"
#include "library/HomeRules.h"
#include "library/TitleFromFileName.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kJobCapsuleHeight = 44;
constexpr qreal kJobCapsulePadX = 18;   // text inset from the capsule's ends
constexpr qreal kJobCapsuleClose = 28;  // the close control's square
constexpr qreal kJobCapsuleDot = 8;     // the live dot before a running job's text

QFont jobCapsuleFont() { return Fonts::figtree(14, QFont::DemiBold); }

// The capsule's text: drawn white, elided to the width it is given.
class IndicatorText final : public PlainPress {
public:
    explicit IndicatorText(QWidget* parent) : PlainPress(parent) {}
    void setText(const QString& text, bool live)
    {
        // The live flag moves the start of the text box, so both fields must be set before the
        // tooltip check measures against it.
        m_text = text;
        m_live = live;
        setAccessibleName(text);
        updateToolTip();
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_live) {
            const qreal left = pt(kJobCapsulePadX);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::cobaltSoft);
            painter.drawEllipse(
                QRectF(left, (height() - pt(kJobCapsuleDot)) / 2, pt(kJobCapsuleDot), pt(kJobCapsuleDot)));
        }
        painter.setFont(jobCapsuleFont());
        painter.setPen(Palette::white);
        const QRectF box = textBox();
        // Cutting the middle keeps the start of the title and the end of the line, where the stage
        // or "Open" stands.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(painter.font()).elidedText(m_text, Qt::ElideMiddle, box.width()));
        if (showsFocus())
            paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), (height() - 4) / 2.0);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        PlainPress::resizeEvent(event);
        updateToolTip();
    }

private:
    // A text too long for the capsule is cut in its middle; the whole of it is then in the tooltip.
    void updateToolTip()
    {
        const bool cut = QFontMetricsF(jobCapsuleFont()).horizontalAdvance(m_text) > textBox().width();
        setToolTip(cut ? plainToolTip(m_text) : QString());
    }
    // Where the text is drawn: after the live dot of a running job.
    QRectF textBox() const
    {
        // Before pt(), the text starts at 18, or at 18 + 8 + 8 = 34 when the dot is drawn; 6 stay
        // free at the right.
        const qreal left = pt(kJobCapsulePadX) + (m_live ? pt(kJobCapsuleDot) + pt(8) : 0);
        return QRectF(left, 0, std::max<qreal>(0, width() - left - pt(6)), height());
    }

    QString m_text;
    bool m_live = false;
};

class IndicatorClose final : public PlainPress {
public:
    explicit IndicatorClose(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(QStringLiteral("Close"));
        setFixedSize(int(pt(kJobCapsuleClose)), int(pt(kJobCapsuleClose)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal icon = pt(14);
        paintDSIcon(painter, DSIconName::close, QPointF((width() - icon) / 2, (height() - icon) / 2), icon, 2,
                    Palette::white);
        if (showsFocus())
            paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), width() / 2.0);
    }
};

QString jobQuotedTitle(const QString& fileName) { return u'\u201C' + titleFromFileName(fileName) + u'\u201D'; }
} // namespace

JobIndicator::JobIndicator(AppModel& model, HistoryStore& history, QWidget* parent)
    : QWidget(parent), m_model(model), m_history(history), m_open(new IndicatorText(this)), m_close(new IndicatorClose(this))
{
    setObjectName(QStringLiteral("JobIndicator"));
    m_open->setObjectName(QStringLiteral("JobIndicatorOpen"));
    m_close->setObjectName(QStringLiteral("JobIndicatorClose"));
    setFixedHeight(int(pt(kJobCapsuleHeight)));
    connect(m_open, &PlainPress::clicked, this, &JobIndicator::open);
    // Closing withdraws only the offer; the result stays in the history's unsaved list.
    connect(m_close, &PlainPress::clicked, this, [this] {
        m_ready.reset();
        sync();
    });
    connect(&model.transcription(), &ProductionTranscriptionSession::snapshotChanged, this, &JobIndicator::sync);
    connect(&model, &AppModel::routeChanged, this, &JobIndicator::sync);
    connect(&history, &HistoryStore::unsavedChanged, this, &JobIndicator::sync);
    sync();
}

void JobIndicator::announceReady(const NativeTranscriptionResult& result)
{
    // Replaces any earlier offer. The result must already be in HistoryStore's unsaved list, as
    // MainView arranges with keepUnsaved(), or sync() drops it at once.
    m_ready = result;
    sync();
}

void JobIndicator::open()
{
    if (m_ready) {
        // Copied because the meeting is built from it after m_ready is cleared. Clearing comes
        // before the model changes, so a sync() they set off finds no offer left.
        const NativeTranscriptionResult result = *m_ready;
        m_ready.reset();
        m_model.setJobOpen(false);
        m_model.setMeeting(TranscriptRef{std::nullopt, result, titleFromFileName(result.filename), std::nullopt});
        return;
    }
    m_model.setMeeting(std::nullopt);
    m_model.setJobOpen(true);
}

void JobIndicator::sync()
{
    using Kind = NativeTranscriptionState::Kind;
    const TranscriptionSnapshot snapshot = m_model.transcription().snapshot();
    const std::optional<TranscriptRef>& meeting = m_model.meeting();
    if (m_ready) {
        const QString job = m_ready->jobID;
        // The offer stands only while the unsaved list holds the job. An open meeting can match by
        // its id or by the result it carries; the meeting set in open() carries the result.
        const QList<NativeTranscriptionResult>& unsaved = m_history.unsaved();
        const bool kept = std::any_of(unsaved.cbegin(), unsaved.cend(),
                                      [&](const NativeTranscriptionResult& r) { return r.jobID == job; });
        // Opened some other way, saved or dismissed: nothing left to offer.
        if (!kept || (meeting && (meeting->id == job || (meeting->result && meeting->result->jobID == job))))
            m_ready.reset();
    }
    // A meeting covers both the progress page and the sections, so neither flag can be true while
    // one is open.
    const bool jobPage = !meeting && m_model.jobOpen();
    const bool home = !meeting && !m_model.jobOpen() && m_model.section() == Section::home;
    // A failed job counts as live, so its failure stays readable from other pages instead of
    // vanishing with the run.
    const bool live = snapshot.state.isRunning() || snapshot.state.kind == Kind::Failed;
    const QString title = snapshot.filenames.isEmpty() ? QStringLiteral("Your recording")
                                                       : jobQuotedTitle(snapshot.filenames.first());
    QString text;
    bool running = false;
    // A live job's text goes before a waiting result. The second branch does not test `home`, so a
    // finished result is offered there too.
    if (live && !jobPage && !home) {
        if (snapshot.state.kind == Kind::Failed)
            text = title + QStringLiteral(" \u00B7 Transcription failed");
        else if (snapshot.state.kind == Kind::Cancelling)
            text = title + QStringLiteral(" \u00B7 Cancelling");
        else
            text = title + QStringLiteral(" \u00B7 ") + home::jobStage(snapshot.state).text;
        running = snapshot.state.kind != Kind::Failed;
    } else if (m_ready && !jobPage) {
        text = jobQuotedTitle(m_ready->filename) + QStringLiteral(" is ready \u00B7 Open");
    }
    // Taken before m_text is overwritten, so that shownChanged goes out only when the capsule
    // appears or disappears, not on each new stage.
    const bool wasShown = !m_text.isEmpty();
    m_text = text;
    static_cast<IndicatorText*>(m_open)->setText(text, running);
    // Must come before fitTo() and layoutParts(), which both make room for the close control only
    // if it is visible. They ask isVisibleTo(this) because the capsule itself may still be hidden
    // here.
    m_close->setVisible(m_ready.has_value() && !live);
    fitTo(m_maxWidth);
    // Needed even after fitTo(): if the width stays the same no resize event comes, yet the close
    // control may have come or gone.
    layoutParts();
    setVisible(!text.isEmpty());
    if (wasShown != !text.isEmpty())
        Q_EMIT shownChanged();
}

void JobIndicator::fitTo(int maxWidth)
{
    // Remembered so that sync() can fit a new text to the same limit.
    m_maxWidth = maxWidth;
    const qreal dot = pt(kJobCapsuleDot) + pt(8);
    // Room for the dot is counted even when none is drawn. If pt() left sizes unchanged, a 200
    // wide text would want 200 + 36 + 16 = 252, or 280 with the close control. The floor of 120
    // wins over a smaller maxWidth, even 0.
    const qreal wanted = QFontMetricsF(jobCapsuleFont()).horizontalAdvance(m_text) + 2 * pt(kJobCapsulePadX) + dot
        + (m_close->isVisibleTo(this) ? pt(kJobCapsuleClose) : 0);
    setFixedWidth(std::max(int(pt(120)), std::min(maxWidth, int(std::ceil(wanted)))));
}

void JobIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void JobIndicator::layoutParts()
{
    // The text press ends where the close control begins: at width 280 with a 28 square, both meet
    // at 280 - 28 - 8 = 244, so their click areas do not overlap.
    const int closeWidth = m_close->isVisibleTo(this) ? m_close->width() + int(pt(8)) : 0;
    m_open->setGeometry(0, 0, width() - closeWidth, height());
    m_close->move(width() - m_close->width() - int(pt(8)), (height() - m_close->height()) / 2);
}

void JobIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}
