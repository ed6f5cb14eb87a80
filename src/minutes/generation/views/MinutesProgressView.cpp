/*
 * Shows a minutes generation while it runs and lets the user stop it. The view reads the session
 * afresh on each of two signals: textChanged for the minutes themselves, changed for the stage,
 * error, stop button and process log. Both handlers compare the session with what is already
 * displayed, so a growing stream extends the widgets instead of rebuilding them.
 */
#include "minutes/generation/views/MinutesProgressView.h"

#include "minutes/generation/NativeMinutesSession.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

// m_logColumn is built on m_log, so m_log has to stay declared before it in the class.
MinutesProgressView::MinutesProgressView(NativeMinutesSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_stage(kitLine(QString(), Fonts::figtree(14, QFont::Medium), Palette::inkSoft))
    , m_error(kitWrapped(QString(), Fonts::figtree(14), Palette::danger))
    , m_text(new QPlainTextEdit)
    , m_log(new QWidget)
    , m_logColumn(new QVBoxLayout(m_log))
    , m_stop(new LineButton(QStringLiteral("Stop"), LineButtonStyle{DSIconName::close, false, false, 36, 14}))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Writing minutes"), Fonts::figtree(18, QFont::DemiBold), Palette::ink));
    head->addStretch(1);
    head->addWidget(m_stop);
    column->addLayout(head);
    column->addWidget(m_stage);
    column->addWidget(m_error);

    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("Minutes so far"));
    m_text->setFont(Fonts::newsreader(16));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setMinimumHeight(220);
    auto* paper = new RuledCard(12, Palette::line);
    paper->layout()->setContentsMargins(18, 14, 18, 14);
    paper->addRow(m_text);
    column->addWidget(paper, 1);

    column->addWidget(kitLine(QStringLiteral("Process"), Fonts::figtree(13, QFont::DemiBold), Palette::muted));
    m_logColumn->setContentsMargins(0, 0, 0, 0);
    m_logColumn->setSpacing(4);
    column->addWidget(m_log);

    connect(m_stop, &PlainPress::clicked, this, [this] { m_session.cancel(m_session.isLoading()); });
    connect(&session, &NativeMinutesSession::textChanged, this, &MinutesProgressView::syncText);
    connect(&session, &NativeMinutesSession::changed, this, &MinutesProgressView::syncState);
    // The signals tell only of later changes, so a view opened in the middle of a generation fills
    // itself here.
    syncText();
    syncState();
}

int MinutesProgressView::logLines() const
{
    return int(m_logRows.size());
}

// Tells an append from a new text by at most the last 64 characters shown, which spares comparing
// the whole text for each piece. With 100 characters shown, the new text needs at least 100 and
// its characters 36 to 99 must equal m_tail. With nothing shown the tail is empty, so whatever
// arrives counts as an append.
void MinutesProgressView::syncText()
{
    const QString& text = m_session.text();
    // Growing text is appended; anything else (a new generation, the formatted minutes) replaces the view's text.
    const qsizetype tail = std::min<qsizetype>(m_shown, 64);
    if (text.size() >= m_shown && QStringView(text).sliced(m_shown - tail, tail) == m_tail) {
        if (text.size() > m_shown) {
            QScrollBar* bar = m_text->verticalScrollBar();
            // Read before the insert, which can raise the maximum: at a maximum of 100, a reader
            // at 96 is taken along to the new end, one at 95 is left in place.
            const bool atEnd = bar->value() >= bar->maximum() - 4;
            // A cursor on the document can write although the view is read-only, and it continues
            // the last paragraph where appendPlainText would start a new one.
            QTextCursor end(m_text->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringView(text).sliced(m_shown).toString());
            if (atEnd)
                bar->setValue(bar->maximum());
        }
    } else {
        m_text->setPlainText(text);
    }
    m_shown = text.size();
    m_tail = text.right(64);
}

void MinutesProgressView::syncState()
{
    m_stage->setText(m_session.isLoading() ? m_session.stage() : QString());
    m_stage->setVisible(m_session.isLoading());
    m_error->setText(m_session.error().value_or(QString()));
    m_error->setVisible(m_session.error().has_value());
    m_stop->setEnabled(m_session.isLoading());
    // Rows are updated in place and only added when the log grows: a long stream updates one writing entry.
    const QList<MinutesProcessEvent>& log = m_session.processLog();
    // Together with the loop below this leaves one row per log entry, at the same index. Deleting
    // row.line takes its two labels with it.
    while (m_logRows.size() > log.size()) {
        LogRow row = m_logRows.takeLast();
        m_logColumn->removeWidget(row.line);
        row.line->deleteLater();
    }
    for (qsizetype i = 0; i < log.size(); ++i) {
        const MinutesProcessEvent& entry = log.at(i);
        if (i == m_logRows.size()) {
            LogRow row;
            row.line = new QWidget;
            auto* line = new QHBoxLayout(row.line);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            row.at = kitLine(QString(), Fonts::figtreeTabular(12), Palette::muted);
            row.at->setFixedWidth(48);
            line->addWidget(row.at);
            row.message = kitLine(QString(), Fonts::figtree(13), Palette::inkSoft);
            line->addWidget(row.message, 1);
            m_logColumn->addWidget(row.line);
            m_logRows.append(row);
        }
        const LogRow& row = m_logRows.at(i);
        // 12340 ms reads "12.3 s".
        row.at->setText(QStringLiteral("%1 s").arg(entry.elapsedMs / 1000.0, 0, 'f', 1));
        row.message->setText(entry.message);
        // Set on every pass, because the entry behind an existing row may have changed its kind.
        row.message->setColor(entry.kind == MinutesProcessEventKind::error ? Palette::danger : Palette::inkSoft);
    }
}
