#include "assistant/views/AskHistory.h"

#include "assistant/AssistantModel.h"
#include "book/DisplayHelpers.h"
#include "platform/Clock.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kHistoryPadding = 20;
constexpr qreal kHistoryGap = 4;
constexpr qreal kHistoryHeadingBelow = 6;
constexpr qreal kHistoryRowPadding = 10;
constexpr qreal kHistoryRowLines = 2;
constexpr qreal kHistoryButtonAbove = 10;

// One saved conversation: its title on one line, its date under it, a hairline below.
class AskHistorySessionRow : public PlainPress {
public:
    AskHistorySessionRow(const QString& title, const QString& day, QWidget* parent) : PlainPress(parent)
    {
        const QString shown = title.isEmpty() ? QStringLiteral("New question") : title;
        setAccessibleName(shown);
        setAccessibleRole(QAccessible::ListItem);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, int(pt(kHistoryRowPadding)), 0, int(pt(kHistoryRowPadding)));
        column->setSpacing(int(pt(kHistoryRowLines)));
        m_title = plainLabel(shown, Fonts::figtree(14, QFont::DemiBold), Palette::ink, this);
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_title->setToolTip(plainToolTip(shown));
        column->addWidget(m_title);
        column->addWidget(plainLabel(day, Fonts::figtree(12), Palette::muted, this));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        PlainPress::resizeEvent(event);
        // One line: a long title ends in an ellipsis.
        const QString full = accessibleName();
        m_title->setText(QFontMetricsF(m_title->font()).elidedText(full, Qt::ElideRight, width()));
    }
    void paintContent(QPainter& painter) override
    {
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::fill);
        paintFocusRing(painter, rect(), 6);
    }

private:
    QLabel* m_title;
};

class AskHistoryTextPress : public PlainPress {
public:
    AskHistoryTextPress(const QString& text, QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(text);
        auto* row = new QVBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(plainLabel(text, Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, this));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};
} // namespace

AskHistory::AskHistory(AssistantModel& chat, const Clock& clock, QWidget* parent)
    : QScrollArea(parent), m_chat(chat), m_clock(clock)
{
    setObjectName(QStringLiteral("AskHistory"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, Palette::white);
    body->setPalette(palette);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(int(pt(kHistoryPadding)), int(pt(kHistoryPadding)), int(pt(kHistoryPadding)), int(pt(kHistoryPadding)));
    column->setSpacing(int(pt(kHistoryGap)));
    column->addWidget(plainLabel(QStringLiteral("Past questions"), Fonts::figtree(13, QFont::DemiBold), Palette::muted,
                                 body));
    column->addSpacing(int(pt(kHistoryHeadingBelow)));
    m_empty = plainLabel(QStringLiteral("Questions you ask will appear here."), Fonts::figtree(14), Palette::muted,
                         body);
    column->addWidget(m_empty);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(int(pt(kHistoryGap)));
    column->addLayout(m_rows);
    column->addSpacing(int(pt(kHistoryButtonAbove)));
    m_newQuestion = new AskHistoryTextPress(QStringLiteral("New question"), body);
    connect(m_newQuestion, &PlainPress::clicked, this, [this] { m_chat.newChat(); });
    column->addWidget(m_newQuestion, 0, Qt::AlignLeft);
    column->addStretch(1);
    setWidget(body);
    connect(&chat, &AssistantModel::sessionsChanged, this, &AskHistory::rebuild);
    rebuild();
}

void AskHistory::rebuild()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ChatSession& session : m_chat.sessions()) {
        auto* row = new AskHistorySessionRow(session.title, book::shortDateLabel(session.createdAt, m_clock), widget());
        const ChatSession opened = session;
        connect(row, &PlainPress::clicked, this, [this, opened] { m_chat.openSession(opened); });
        m_rows->addWidget(row);
    }
    m_empty->setVisible(m_chat.sessions().isEmpty());
}

QList<PlainPress*> AskHistory::rows() const
{
    QList<PlainPress*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        out.append(static_cast<PlainPress*>(m_rows->itemAt(i)->widget()));
    return out;
}

bool AskHistory::showsEmptyText() const
{
    return !m_empty->isHidden();
}
