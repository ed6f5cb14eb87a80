/*
 * Shows one live capture from the start of the microphone to the saved or failed result, with its
 * lines as they arrive. The service holds the state: the buttons that act on the capture only call
 * it, and its changed signal leads to sync(), which picks the texts, marks and buttons for the
 * phase and then hands the segments to the list model. The model reports the differences, the
 * delegate measures and paints each row in two columns, and the view slides to the newest line.
 * Between those signals a timer refreshes the clock alone. The header and the lines box must exist
 * before the first sync(), which writes to their widgets.
 */
#include "capture/views/LiveCapturePanel.h"

#include "capture/CaptureText.h"
#include "capture/views/CaptureParts.h"
#include "library/DeskNavigator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "ui/CardBackground.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/DialogClose.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Motion.h"
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/StyleButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace AP = AdaptivePalette;
using Kind = LiveCapturePhase::Kind;

namespace {
constexpr qreal kSpeakerSize = 12;
constexpr qreal kLineTextSize = 13.5;
constexpr qreal kLiveCapturePanelBoxRadius = 10;
constexpr qreal kDot = 10;

QFont speakerFont() { return Fonts::outfit(kSpeakerSize, QFont::DemiBold); }
QFont lineFont() { return Fonts::outfit(kLineTextSize); }

QColor speakerColour(const QString& speaker)
{
    namespace speakers = Palette::speaker;
    // Indexed by the speaker's tone, so the order of the entries decides who gets which colour.
    // The tone must lie between 0 and 5; at() throws for anything else.
    static constexpr std::array<QColor, 6> colours{speakers::blue,  speakers::green, speakers::lilac,
                                                   Palette::orange, Palette::teal,   speakers::plum};
    return colours.at(std::size_t(CaptureText::speakerTone(speaker)));
}

QString speakerLabel(const QString& speaker)
{
    // Only the shown label falls back to "Speaker"; paint() still picks the colour from the empty
    // name.
    return speaker.isEmpty() ? QStringLiteral("Speaker") : speaker;
}

// The live lines: the speaker label at the leading edge, the text in the remaining width, wrapped.
class LiveLineDelegate : public QStyledItemDelegate, public PaintedRows {
public:
    // The view is the parent because setItemDelegate() does not take ownership. It is also kept
    // for its viewport width and for resolving colours.
    explicit LiveLineDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const qreal width = textWidth();
        const QString text = index.data(LiveLinesModel::TextRole).toString();
        // Every new line lays out the whole list again: measured heights are kept until the width changes.
        if (width != m_cachedWidth) {
            m_heights.clear();
            m_cachedWidth = width;
        }
        // The text alone is the key, since the font is the same for every row and the whole cache
        // belongs to one width. Two lines that both say "Yes" share one measurement.
        auto cached = m_heights.constFind(text);
        if (cached == m_heights.cend()) {
            // The width and word wrap match those in paint(), so the text breaks at the same
            // places there. The height of 1e6 only leaves room for the text to grow.
            const QRectF bounds = QFontMetricsF(lineFont()).boundingRect(QRectF(0, 0, width, 1e6),
                                                                          Qt::TextWordWrap | Qt::AlignLeft, text);
            // A row is never lower than the speaker's label, so a line with empty text still has
            // its height.
            cached = m_heights.insert(text, std::max(bounds.height(), QFontMetricsF(speakerFont()).height()));
        }
        const qreal height = *cached;
        // The gap is added here and not cached, because the last row has none and stops being the
        // last when a line arrives. A measured 40.3 gives a last row of 41 pixels; later the same
        // cached height gets the spacing on top.
        const bool last = index.row() == index.model()->rowCount() - 1;
        return QSize(int(m_view->viewport()->width()), int(std::ceil(height + (last ? 0 : pt(LiveLinesView::kSpacing)))));
    }

    QList<PaintedText> paintedTexts(const QModelIndex& index, const QRect& itemRect) const override
    {
        const QRectF row(itemRect);
        const qreal speakerWidth = pt(LiveLinesView::kSpeakerWidth);
        // These boxes repeat the column positions used in paint(): the label ends two pixels
        // before its column does, and the text starts one spacing after it. Change the two methods
        // together.
        return {{QRectF(row.left(), row.top(), speakerWidth - 2, QFontMetricsF(speakerFont()).height()).toAlignedRect(),
                 speakerLabel(index.data(LiveLinesModel::SpeakerRole).toString()), speakerFont(), false, false},
                {QRectF(row.left() + speakerWidth + pt(LiveLinesView::kSpacing), row.top(), textWidth(), row.height())
                     .toAlignedRect(),
                 index.data(LiveLinesModel::TextRole).toString(), lineFont(), true, false}};
    }

    // A speaker cut to the column shows whole in the line's tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString speaker = index.data(Qt::ToolTipRole).toString();
        // The same limit as the elision in paint(), so the tooltip has text exactly when the label
        // is cut. If the column is 100 pixels wide, a name of 98 fits and one of 99 is cut.
        const bool cut = QFontMetricsF(speakerFont()).horizontalAdvance(speaker) > pt(LiveLinesView::kSpeakerWidth) - 2;
        return showPlainRowToolTip(event, view, option.rect, cut ? speaker : QString());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRectF row = option.rect;
        // The base class's paint() is not called, so the selection has to be drawn here, and
        // before the texts so that it lies under them.
        if (option.state & QStyle::State_Selected) {
            QColor tint = AP::appAccent.resolve(m_view);
            tint.setAlphaF(0.12);
            painter->fillRect(row, tint);
        }
        const QString speaker = index.data(LiveLinesModel::SpeakerRole).toString();
        painter->setFont(speakerFont());
        painter->setPen(speakerColour(speaker));
        const qreal speakerWidth = pt(LiveLinesView::kSpeakerWidth);
        const QFontMetricsF speakerMetrics(speakerFont());
        // The label's font is smaller than the text's, 12 against 13.5, so lining up their tops
        // would leave the names sitting higher. The label is therefore drawn at a point set by the
        // text font's ascent.
        const qreal lineAscent = QFontMetricsF(lineFont()).ascent();
        // Both columns share the first line's baseline.
        const qreal baseline = row.top() + lineAscent;
        painter->drawText(QPointF(row.left(), baseline),
                          speakerMetrics.elidedText(speakerLabel(speaker), Qt::ElideRight, speakerWidth - 2));
        painter->setFont(lineFont());
        painter->setPen(AP::appText.resolve(m_view));
        const QRectF textBox(row.left() + speakerWidth + pt(LiveLinesView::kSpacing), row.top(), textWidth(), row.height());
        painter->drawText(textBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                          index.data(LiveLinesModel::TextRole).toString());
        painter->restore();
    }

private:
    qreal textWidth() const
    {
        // The floor of 40 keeps the wrapping width positive while the viewport is narrower than
        // the speaker column, or not laid out yet.
        return std::max<qreal>(40, m_view->viewport()->width() - pt(LiveLinesView::kSpeakerWidth)
                                       - pt(LiveLinesView::kSpacing));
    }
    QListView* m_view;
    // No real width equals -1, as textWidth() returns at least 40, so the first measurement always
    // sets the width. Both caches are mutable because sizeHint() is const.
    mutable qreal m_cachedWidth = -1;
    mutable QHash<QString, qreal> m_heights;
};

} // namespace

int LiveLinesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LiveLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const LiveCaptureSegment& line = m_lines.at(index.row());
    switch (role) {
    case SpeakerRole: return line.speaker;
    case TextRole: return line.text;
    // This is also the form that copySelection() puts on the clipboard, one row to a line.
    case Qt::DisplayRole: return speakerLabel(line.speaker) + QStringLiteral(": ") + line.text;
    case Qt::AccessibleTextRole: return speakerLabel(line.speaker) + QStringLiteral(": ") + line.text;
    case Qt::ToolTipRole:
        return speakerLabel(line.speaker);
    default: return {};
    }
}

// Takes the complete new list but tells the views only what differs, without a model reset, so the
// selection and scroll position are not thrown away with each update. Surplus rows go from the
// end, rows in the common part are compared, and new ones are appended. From A B C to A X C D, row
// 1 is reported as changed and row 3 as inserted.
void LiveLinesModel::setLines(const QList<LiveCaptureSegment>& lines)
{
    const int before = int(m_lines.size());
    const int after = int(lines.size());
    if (after < before) {
        // Both ends of the range are inclusive: going from 5 lines to 3 removes rows 3 to 4.
        beginRemoveRows({}, after, before - 1);
        m_lines.resize(after);
        endRemoveRows();
    }
    const int common = std::min(before, after);
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < common; ++i) {
        if (m_lines.at(i) != lines.at(i)) {
            m_lines[i] = lines.at(i);
            if (firstChanged < 0)
                firstChanged = i;
            lastChanged = i;
        }
    }
    // One signal spans the first to the last changed row, so unchanged rows between them are
    // reported too: changes in rows 1 and 4 announce 1 to 4.
    if (firstChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i)
            m_lines.append(lines.at(i));
        endInsertRows();
    }
}

LiveLinesView::LiveLinesView(LiveLinesModel& model, Clipboard& clipboard, QWidget* parent)
    : QListView(parent), m_clipboard(clipboard)
{
    setModel(&model);
    setItemDelegate(new LiveLineDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    // Wrapped lines differ in height, so the view must ask the delegate for each row and not reuse
    // one size.
    setUniformItemSizes(false);
    setViewportMargins(int(pt(kPadding)), int(pt(kPadding)), int(pt(kPadding)), int(pt(kPadding)));
    // The list stays transparent so that the rounded surface from LiveCapturePanel::paintEvent()
    // shows behind the lines.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Live transcript"));
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list itself has focus, which leaves the copy key to other
    // widgets in the window. The same action also fills the context menu.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &LiveLinesView::copySelection);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void LiveLinesView::copySelection()
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model does not promise rows in list order, for instance after Ctrl-clicking
    // upwards, so they are sorted to copy the talk from top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList out;
    for (const QModelIndex& row : rows)
        out.append(row.data(Qt::DisplayRole).toString());
    // With nothing selected, the clipboard keeps what it held.
    if (!out.isEmpty())
        m_clipboard.setText(out.join(QLatin1Char('\n')));
}

void LiveLinesView::scrollToNewest()
{
    QScrollBar* bar = verticalScrollBar();
    // The rows just added are laid out before the bar learns its new range.
    doItemsLayout();
    const int target = bar->maximum();
    if (!Motion::animationsEnabled()) {
        bar->setValue(target);
        return;
    }
    // No start value is set, so the slide begins wherever the bar stands. The animation belongs to
    // the bar and deletes itself when it stops.
    auto* slide = new QPropertyAnimation(bar, "value", bar);
    slide->setDuration(kScrollMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void LiveLinesView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout(); // wrapped rows change height with the width
}

void LiveLinesView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
}

LiveCapturePanel::LiveCapturePanel(Parts parts, QWidget* parent)
    : Card(CardLook::page(), kPadding, parent), m_parts(parts), m_ticker(new QTimer(this))
{
    setObjectName(QStringLiteral("LiveCapturePanel"));
    body()->setSpacing(int(pt(14)));
    addContent(buildHeader());
    addContent(buildLinesBox());

    // Only the interval is set here; showPhase() starts and stops the timer with the recording.
    m_ticker->setInterval(parts.tick);
    connect(m_ticker, &QTimer::timeout, this, &LiveCapturePanel::tick);

    // Stop and save from the keyboard, only while recording.
    auto* stopKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    // The key works wherever the focus is in this window, not just inside the panel.
    stopKey->setContext(Qt::WindowShortcut);
    connect(stopKey, &QShortcut::activated, this, [this] {
        if (m_parts.capture.phase().kind == Kind::Recording)
            detached(&m_parts.capture, m_parts.capture.stop(), "stop and save from the live panel shortcut");
    });

    connect(&parts.capture, &LiveCaptureService::changed, this, &LiveCapturePanel::sync);
    // The capture may already be under way when the panel is created, so its state is drawn now
    // and not at the next signal.
    sync();
}

// The status beside the phase's buttons; the buttons go under it where the card is narrow.
QWidget* LiveCapturePanel::buildHeader()
{
    m_header = new QWidget(this);
    QWidget* status = buildStatus(m_header);
    QWidget* buttons = buildButtons(m_header);
    new LeadTrailLayout(status, buttons, pt(220), pt(12), true, m_header);
    return m_header;
}

// The phase's mark (a spinner, the recording dot, a check or a warning), the running clock, and its texts.
QWidget* LiveCapturePanel::buildStatus(QWidget* header)
{
    auto* status = new QWidget(header);
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(12)));
    m_busy = CaptureParts::busyRing(16, status);
    m_recordingDot = new DotMark(kDot, AP::appDanger, status);
    m_savedMark = new SymbolMark(QStringLiteral("checkmark.circle.fill"), 18, AP::appGreenBright, status);
    m_failedMark = new SymbolMark(QStringLiteral("exclamationmark.triangle.fill"), 18, AP::appDanger, status);
    m_clock = kitLine(QString(), Fonts::figtreeTabular(13, QFont::Bold), AP::appDanger.light, status);
    m_clock->setAdaptiveColor(AP::appDanger);
    m_clock->setObjectName(QStringLiteral("RecordingClock"));
    // All the marks stay in the row for good. A box layout gives hidden widgets no space, so
    // showPhase() only switches their visibility and the texts move up beside the mark that shows.
    for (QWidget* mark : {m_busy, m_recordingDot, m_savedMark, m_failedMark, static_cast<QWidget*>(m_clock)})
        row->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QWidget(status);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(2)));
    m_first = CaptureParts::line(QString(), 14, QFont::DemiBold, AP::appText, texts);
    m_second = CaptureParts::wrapped(QString(), 12.5, QFont::Normal, AP::appTextSecondary, texts);
    m_why = CaptureParts::wrapped(QString(), 12.5, QFont::Medium, AP::appDanger, texts);
    m_why->setObjectName(QStringLiteral("CaptureStoppedWhy"));
    m_message = CaptureParts::wrapped(QString(), 13, QFont::Normal, AP::appText, texts);
    for (KitText* text : {m_first, m_second, m_why, m_message})
        column->addWidget(text);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    return status;
}

// Every phase's buttons, in the order they show; a phase shows its own.
QWidget* LiveCapturePanel::buildButtons(QWidget* header)
{
    m_buttonRow = new QWidget(header);
    // A button that does not fit beside the others takes the next row rather than widen the page.
    new FlowLayout(m_buttonRow, pt(8));
    LiveCaptureService* capture = &m_parts.capture;
    m_discard = addButton(m_buttonRow, QStringLiteral("Discard"), false, [this] { askDiscard(); });
    m_stop = addButton(m_buttonRow, QStringLiteral("Stop and save"), true,
                       [capture] { detached(capture, capture->stop(), "stop and save from the live panel"); });
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    m_stop->setToolTip(QStringLiteral("Stop and save (Ctrl+.)"));
    m_open = addButton(m_buttonRow, QStringLiteral("Open transcript"), false, [this] {
        // The id is optional and must be checked before it is read. It comes from the phase last
        // drawn, the same one that decided whether this button shows.
        if (m_shownPhase.transcriptId)
            openTranscript(m_parts.model, *m_shownPhase.transcriptId);
    });
    // Done and Dismiss do not touch the panel. They reset the service, and the view changes only
    // through sync().
    m_done = addButton(m_buttonRow, QStringLiteral("Done"), true, [capture] { capture->reset(); });
    m_takeOver = addButton(m_buttonRow, QStringLiteral("Stop the other capture and start"), true, [capture] {
        detached(capture, capture->takeOver(), "take over the capture from the live panel");
    });
    m_dismiss = addButton(m_buttonRow, QStringLiteral("Dismiss"), false, [capture] { capture->reset(); });
    return m_buttonRow;
}

// The lines box: the placeholder while there is nothing yet, else the list.
QWidget* LiveCapturePanel::buildLinesBox()
{
    m_box = new QStackedWidget(this);
    // A fixed height keeps the card from growing with each line; the list scrolls inside it.
    m_box->setFixedHeight(int(pt(LiveLinesView::kHeight)));
    m_box->setAutoFillBackground(false);
    m_listening = CaptureParts::wrapped(
        QStringLiteral("Listening\u2026 the first lines appear a few seconds after people speak."), 13, QFont::Normal,
        AP::appTextSecondary);
    auto* listeningHost = new QWidget;
    auto* listeningLayout = new QVBoxLayout(listeningHost);
    const int pad = int(pt(LiveLinesView::kPadding));
    listeningLayout->setContentsMargins(pad, pad, pad, pad);
    listeningLayout->addWidget(m_listening);
    listeningLayout->addStretch(1);
    // The order of the pages matters: sync() selects 0 for the placeholder and 1 for the list.
    m_box->addWidget(listeningHost);
    m_model = new LiveLinesModel(this);
    // Created without a parent, as addWidget() places it in the stack, which then owns it.
    m_lines = new LiveLinesView(*m_model, m_parts.clipboard);
    m_box->addWidget(m_lines);
    return m_box;
}

void LiveCapturePanel::openTranscript(DeskNavigator& model, const QString& transcriptId)
{
    model.setJobOpen(false);
    // Only the transcript's id is known here, so the other three fields stay empty.
    model.setMeeting(TranscriptRef{transcriptId, std::nullopt, std::nullopt, std::nullopt});
}

void LiveCapturePanel::sync()
{
    const LiveCapturePhase phase = m_parts.capture.phase();
    // Must be set before showPhase(), which may call tick(). That method checks this field, and
    // with the earlier phase still in it the clock would not get its text until the timer first
    // fires.
    m_shownPhase = phase;
    showPhase(phase);

    const QList<LiveCaptureSegment> segments = m_parts.capture.segments();
    // Read before setLines(), since the scrolling below depends on how many lines there were.
    const int before = m_model->rowCount();
    m_model->setLines(segments);
    const bool live = phase.kind == Kind::Recording || phase.kind == Kind::Finishing;
    // The box shows during recording and finishing even when empty, with the placeholder. In other
    // phases it shows only if there are lines: a saved capture keeps its lines in view, and one
    // without lines hides the box.
    m_box->setVisible(live || !segments.isEmpty());
    m_box->setCurrentIndex(segments.isEmpty() ? 0 : 1);
    // Only a change in the number of lines scrolls the list. Going from 5 lines to 6 does;
    // rewording the sixth does not, so the reader's place is kept. The first lines scroll only if
    // the list is already visible.
    if (int(segments.size()) != before && !segments.isEmpty() && before > 0)
        m_lines->scrollToNewest();
    else if (before == 0 && !segments.isEmpty() && m_lines->isVisible())
        m_lines->scrollToNewest();
    // The box's surface and the recording outline are painted by the panel itself, so a new phase
    // needs a repaint even when no child changed.
    update();
}

void LiveCapturePanel::showPhase(const LiveCapturePhase& phase)
{
    const Kind kind = phase.kind;
    const QString title = m_parts.capture.title();
    QString first;
    QString second;
    switch (kind) {
    case Kind::Idle:
        break;
    case Kind::Starting:
        first = QStringLiteral("Starting the microphone\u2026");
        break;
    case Kind::Recording:
        first = title.isEmpty() ? QStringLiteral("In-person meeting") : title;
        break;
    case Kind::Finishing:
        first = QStringLiteral("Transcribing the recording\u2026");
        second = QStringLiteral("The full transcript lands in History in a few minutes. You can keep working.");
        break;
    case Kind::Done:
        first = QStringLiteral("Saved to History");
        // A finished capture may not have its transcript id yet. With one, the title shows and
        // "Open transcript" is offered; without one, this sentence explains the wait and only
        // "Done" is offered.
        second = phase.transcriptId ? title
                                    : QStringLiteral("It is still being prepared; it will show in History when ready.");
        break;
    case Kind::Failed:
        break;
    }
    m_first->setText(first);
    m_second->setText(second);
    // The sound stopped reaching the service before the user stopped: what happened and what was kept.
    m_why->setText(kind == Kind::Done ? phase.message : QString());
    m_message->setText(kind == Kind::Failed ? phase.message : QString());
    // Rebuilt for each phase in reading order. The list decides which labels show and is what
    // statusText() joins; an idle phase leaves it empty and hides all four.
    m_statusTexts.clear();
    if (kind == Kind::Starting || kind == Kind::Recording)
        m_statusTexts << m_first;
    else if (kind == Kind::Finishing || kind == Kind::Done)
        m_statusTexts << m_first << m_second;
    if (kind == Kind::Done && !phase.message.isEmpty())
        m_statusTexts << m_why;
    if (kind == Kind::Failed)
        m_statusTexts << m_message;
    for (KitText* text : {m_first, m_second, m_why, m_message})
        text->setVisible(m_statusTexts.contains(text));

    m_busy->setVisible(kind == Kind::Starting || kind == Kind::Finishing);
    m_recordingDot->setVisible(kind == Kind::Recording);
    m_savedMark->setVisible(kind == Kind::Done);
    m_failedMark->setVisible(kind == Kind::Failed);
    m_clock->setVisible(kind == Kind::Recording);
    // sync() runs on each change of the service, so a running timer is left alone: starting it
    // again would push the next tick back every time. The direct tick() fills the clock at once
    // instead of after the first interval.
    if (kind != Kind::Recording) {
        m_ticker->stop();
    } else if (!m_ticker->isActive()) {
        tick();
        m_ticker->start();
    }

    // Holds the buttons of this phase in the order they show, for buttons() and button() as well.
    // A failure with a conflict gives the take-over button and "Dismiss"; without a conflict only
    // "Dismiss". Idle, starting and finishing give none, which hides the whole row.
    m_buttons.clear();
    if (kind == Kind::Recording)
        m_buttons << m_discard << m_stop;
    if (kind == Kind::Done && phase.transcriptId)
        m_buttons << m_open;
    if (kind == Kind::Done)
        m_buttons << m_done;
    if (kind == Kind::Failed && phase.conflict)
        m_buttons << m_takeOver;
    if (kind == Kind::Failed)
        m_buttons << m_dismiss;
    for (StyleButton* button : {m_discard, m_stop, m_open, m_done, m_takeOver, m_dismiss})
        button->setVisible(m_buttons.contains(button));
    m_buttonRow->setVisible(!m_buttons.isEmpty());
}

StyleButton* LiveCapturePanel::addButton(QWidget* row, const QString& title, bool primary, std::function<void()> action)
{
    auto* button
        = new StyleButton(title, primary ? StyleButton::Kind::Primary : StyleButton::Kind::Secondary, true, row);
    // The panel is the connection's context, so the action cannot run after the panel is gone.
    connect(button, &PlainPress::clicked, this, std::move(action));
    row->layout()->addWidget(button);
    return button;
}

bool LiveCapturePanel::isConfirmingDiscard() const
{
    // Nothing in these methods clears the token when the dialog closes; it simply stops matching
    // the current one. The first test keeps "no dialog" from matching itself.
    return m_confirmToken != DeskDialogs::kNoDialog && m_parts.dialogs.currentToken() == m_confirmToken;
}

void LiveCapturePanel::askDiscard()
{
    // A second press while the question is open must not open another dialog.
    if (isConfirmingDiscard())
        return;
    auto* dialog = new DSDialog(QStringLiteral("Discard this recording?"),
                                DSDialogOptions{.subtitle = QStringLiteral("Nothing is saved. The audio and the lines "
                                                                           "captured so far are thrown away.")});
    auto* cancel = new PmButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("DiscardCancel"));
    auto* discard = PmButton::destructive(QStringLiteral("Discard"));
    discard->setObjectName(QStringLiteral("DiscardConfirm"));
    LiveCaptureService* capture = &m_parts.capture;
    // The confirmation outlives the panel if the phase moves on meanwhile; confirming still discards.
    connect(cancel, &PlainPress::clicked, dialog, [dialog] { closePresentedDialog(dialog); });
    connect(discard, &PlainPress::clicked, dialog, [dialog, capture] {
        closePresentedDialog(dialog);
        detached(capture, capture->discard(), "discard from the live panel");
    });
    dialog->setContent(new DialogFoot({cancel, discard}));
    // The token is kept so that isConfirmingDiscard() can recognise this dialog among others.
    m_confirmToken = m_parts.dialogs.open(dialog);
}

void LiveCapturePanel::tick()
{
    if (m_shownPhase.kind != Kind::Recording)
        return;
    // The time is worked out from the start each time and not counted up, so late or skipped ticks
    // add no error.
    m_clock->setText(QStringLiteral("REC ")
                     + CaptureText::elapsedText(m_parts.capture.startedAt(), m_parts.clock.now()));
}

QString LiveCapturePanel::statusText() const
{
    QStringList parts;
    // Goes by the list and not by isVisible(), which is false for every label until the panel
    // itself is on screen.
    for (KitText* text : m_statusTexts)
        parts.append(text->text());
    return parts.join(QLatin1Char('\n'));
}

QString LiveCapturePanel::clockText() const
{
    // The label keeps its last time after the recording ends, so the phase decides whether that
    // text still counts.
    return m_shownPhase.kind == Kind::Recording ? m_clock->text() : QString();
}

QList<StyleButton*> LiveCapturePanel::buttons() const
{
    return m_buttons;
}

StyleButton* LiveCapturePanel::button(const QString& title) const
{
    // Searches only the buttons of the current phase: "Stop and save" gives nullptr once the
    // capture is done.
    for (StyleButton* b : m_buttons)
        if (b->title() == title)
            return b;
    return nullptr;
}

bool LiveCapturePanel::linesShown() const
{
    // isHidden() reflects only the box's own setting, so the answer holds even before the window
    // is shown.
    return !m_box->isHidden();
}

void LiveCapturePanel::paintEvent(QPaintEvent* event)
{
    // The card comes first, then the box's surface, then the outline. Child widgets paint after
    // their parent, so the lines end up on top.
    Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lines box's surface.
    if (!m_box->isHidden()) {
        const QRectF box = QRectF(m_box->geometry());
        painter.fillPath(continuousRoundedRect(box, pt(kLiveCapturePanelBoxRadius)), AP::appSurfaceAlt.resolve(this));
    }
    if (m_shownPhase.kind == Kind::Recording) {
        QColor outline = AP::appDanger.resolve(this);
        outline.setAlphaF(kOutlineOpacity);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel stroke inside the widget: a pen centred on 0.5
        // covers 0 to 1, while one centred on 0 would lose its outer half.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(12)));
    }
}
