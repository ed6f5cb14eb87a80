/*
 * Lists the saved conversations, with a text for the empty list and a button for a new question.
 * The model's sessionsChanged signal runs showSessions(), which matches rows to sessions by id, so
 * a row lasts while its session is listed and takes changes through setSession(). Presses go back
 * to the model: a row through open(), which looks its id up in the current list, and the button
 * through newChat().
 */
#include "assistant/views/AskHistory.h"

#include "assistant/AssistantModel.h"
#include "book/DisplayHelpers.h"
#include "platform/Clock.h"
#include "ui/ColumnScroll.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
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
    // The labels start empty and setSession() fills them, so a new row and a reused one take the
    // same path.
    AskHistorySessionRow(const ChatSession& session, const Clock& clock, QWidget* parent)
        : PlainPress(parent)
        , m_clock(clock)
    {
        setAccessibleRole(QAccessible::ListItem);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, int(pt(kHistoryRowPadding)), 0, int(pt(kHistoryRowPadding)));
        column->setSpacing(int(pt(kHistoryRowLines)));
        m_title = plainLabel(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink, this);
        // The title's own width is ignored in the layout. Otherwise a long title would widen the
        // row and elide() would find nothing to cut.
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(m_title);
        m_day = plainLabel(QString(), Fonts::figtree(12), Palette::muted, this);
        column->addWidget(m_day);
        setSession(session);
    }

    void setSession(const ChatSession& session)
    {
        const QString shown = session.title.isEmpty() ? QStringLiteral("New question") : session.title;
        // The accessible name starts empty and `shown` is not empty, so the first call gets
        // through. The name has to be set before elide(), which reads its text from it.
        if (shown != accessibleName()) {
            setAccessibleName(shown);
            m_title->setToolTip(plainToolTip(shown));
            elide();
        }
        // The date reads the same until the year turns: parsed again only then or when it changes.
        const int year = m_clock.now().toTimeZone(m_clock.timeZone()).date().year();
        // m_year starts at 0, so the first call writes the label. The year is counted in the
        // clock's zone: 23:30 UTC on 31 December is already next year at UTC+1.
        if (session.createdAt != m_createdAt || year != m_year) {
            m_createdAt = session.createdAt;
            m_year = year;
            m_day->setText(book::shortDateLabel(session.createdAt, m_clock));
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        PlainPress::resizeEvent(event);
        elide();
    }
    void paintContent(QPainter& painter) override
    {
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::fill);
        paintFocusRing(painter, rect(), 6);
    }

private:
    // One line: a long title ends in an ellipsis.
    void elide()
    {
        // Starts from the full name, not from the label, whose text may already be cut; a row that
        // gets wider shows the missing words again. Before the first layout the width can be 0,
        // and the full text is set.
        const QString full = accessibleName();
        m_title->setText(width() > 0 ? QFontMetricsF(m_title->font()).elidedText(full, Qt::ElideRight, width()) : full);
    }

    const Clock& m_clock;
    QLabel* m_title;
    QLabel* m_day;
    QString m_createdAt;
    int m_year = 0;
};

class AskHistoryTextPress : public PlainPress {
public:
    AskHistoryTextPress(const QString& text, QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(text);
        auto* row = new QVBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(plainLabel(text, Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, this));
        // Fixed both ways, so the press area ends with the words instead of filling the column.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};
} // namespace

AskHistory::AskHistory(AssistantModel& chat, const Clock& clock, QWidget* parent)
    : QScrollArea(parent), m_chat(chat), m_clock(clock)
{
    setObjectName(QStringLiteral("AskHistory"));
    auto* body = columnScrollBody(this, Palette::white);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(int(pt(kHistoryPadding)), int(pt(kHistoryPadding)), int(pt(kHistoryPadding)), int(pt(kHistoryPadding)));
    column->setSpacing(int(pt(kHistoryGap)));
    column->addWidget(plainLabel(QStringLiteral("Past questions"), Fonts::figtree(13, QFont::DemiBold), Palette::muted,
                                 body));
    column->addSpacing(int(pt(kHistoryHeadingBelow)));
    m_empty = plainLabel(QStringLiteral("Questions you ask will appear here."), Fonts::figtree(14), Palette::muted,
                         body);
    column->addWidget(m_empty);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(int(pt(kHistoryGap)));
    column->addLayout(rows);
    // The rows have a layout of their own, which keeps them between the empty text and the button
    // however many there are.
    m_rows = std::make_unique<KeyedRows<PlainPress>>(rows);
    column->addSpacing(int(pt(kHistoryButtonAbove)));
    m_newQuestion = new AskHistoryTextPress(QStringLiteral("New question"), body);
    connect(m_newQuestion, &PlainPress::clicked, this, [this] { m_chat.newChat(); });
    column->addWidget(m_newQuestion, 0, Qt::AlignLeft);
    column->addStretch(1);
    setWidget(body);
    connect(&chat, &AssistantModel::sessionsChanged, this, &AskHistory::showSessions);
    // The signal tells of later changes; this call shows the sessions the model already holds.
    showSessions();
}

// KeyedRows is complete here, as deleting m_rows requires.
AskHistory::~AskHistory() = default;

void AskHistory::showSessions()
{
    // Every answer reloads the list: only the conversation it saved is built or redrawn, the others stay.
    m_rows->show(
        m_chat.sessions(), [](const ChatSession& session) { return session.id; },
        [this](const ChatSession& session) -> PlainPress* {
            auto* row = new AskHistorySessionRow(session, m_clock, widget());
            // The handler keeps the id and not the session: the row stays through updates, and a
            // stored session would go out of date.
            connect(row, &PlainPress::clicked, this, [this, id = session.id] { open(id); });
            return row;
        },
        [this](PlainPress& row, const ChatSession& session) {
            static_cast<AskHistorySessionRow&>(row).setSession(session);
        });
    m_empty->setVisible(m_chat.sessions().isEmpty());
}

// An id that is no longer listed opens nothing. The loop ends right after openSession(), so it
// does not go on over a list which that call may have changed.
void AskHistory::open(const QString& id)
{
    for (const ChatSession& session : m_chat.sessions()) {
        if (session.id == id) {
            m_chat.openSession(session);
            return;
        }
    }
}

QList<PlainPress*> AskHistory::rows() const
{
    return m_rows->rows();
}

// Reads the text's own flag, so the answer also holds while the conversation page covers this one.
bool AskHistory::showsEmptyText() const
{
    return !m_empty->isHidden();
}
