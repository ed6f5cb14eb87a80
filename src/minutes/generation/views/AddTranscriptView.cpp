#include "minutes/generation/views/AddTranscriptView.h"

#include "minutes/generation/AddTranscriptPicker.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kListMaxHeight = 424;

// One saved meeting: the whole row toggles its tick.
class MeetingRow : public PlainPress {
public:
    MeetingRow(const QString& title, const QString& detail, bool picked, bool sameDay)
        : m_picked(picked)
    {
        setAccessibleName(title);
        setMinimumHeight(60);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(14);
        line->addWidget(new DSCheck(picked));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(kitLine(title, Fonts::figtree(15, QFont::Medium), Palette::ink));
        if (!detail.isEmpty())
            texts->addWidget(kitLine(detail, Fonts::figtree(13), Palette::muted));
        line->addLayout(texts, 1);
        line->addSpacing(8);
        if (sameDay) {
            line->addWidget(new TextChip(QStringLiteral("Same day"), sourceTag(Palette::cobalt, Palette::cobaltSoft)));
        }
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.fillRect(rect(), m_picked ? Palette::surface::ticked : Palette::white);
    }

private:
    bool m_picked;
};

} // namespace

AddTranscriptView::AddTranscriptView(NativeHistoryService& history, const MeetingMinutes& minutes, const Clock& clock,
                                     QWidget* parent)
    : QWidget(parent)
    , m_picker(new AddTranscriptPicker(history, minutes, clock, this))
    , m_search(new QLineEdit)
    , m_state(kitWrapped(QString(), Fonts::figtree(14), Palette::muted))
    , m_spinnerRow(new QWidget)
    , m_scroll(new FitScrollArea)
    , m_list(new QWidget)
    , m_listColumn(new QVBoxLayout(m_list))
    , m_count(kitLine(QString(), Fonts::figtree(14), Palette::muted))
    , m_cancel(new LineButton(QStringLiteral("Cancel"), LineButtonStyle{std::nullopt, false, false, 40, 15}))
    , m_add(new LineButton(QStringLiteral("Add"), LineButtonStyle{std::nullopt, true, false, 40, 15}))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* explanation = kitWrapped(m_picker->explanation(), Fonts::figtree(14), Palette::muted, 4);
    column->addWidget(explanation);

    auto* searchBox = new RuledCard(12, Palette::line);
    searchBox->setFixedHeight(44);
    auto* searchRow = new QWidget;
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(15, 0, 15, 0);
    searchLine->setSpacing(10);
    auto* icon = new DSIcon(DSIconName::search, 18, 1.75);
    icon->setColor(Palette::muted);
    searchLine->addWidget(icon);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search your meetings"));
    m_search->setAccessibleName(QStringLiteral("Search your meetings"));
    m_search->setFont(Fonts::figtree(15));
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::PlaceholderText, Palette::placeholder);
    searchPalette.setColor(QPalette::Text, Palette::ink);
    searchPalette.setColor(QPalette::Base, Palette::white);
    m_search->setPalette(searchPalette);
    searchLine->addWidget(m_search, 1);
    searchBox->addRow(searchRow);
    column->addWidget(searchBox);
    connect(m_search, &QLineEdit::textEdited, m_picker, &AddTranscriptPicker::setQuery);

    m_state->setContentsMargins(0, 20, 0, 20);
    column->addWidget(m_state);

    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    // The list is as tall as its rows, up to a cap past which it scrolls; it follows the rows as they come and go.
    m_scroll->setBody(m_list);
    m_scroll->setMaximumHeight(kListMaxHeight);
    auto* listCard = new RuledCard(12, Palette::line);
    listCard->layout()->setContentsMargins(1, 1, 1, 1);
    listCard->addRow(m_scroll);
    listCard->setObjectName(QStringLiteral("meetingList"));
    column->addWidget(listCard);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(10);
    foot->addWidget(m_count);
    foot->addStretch(1);
    foot->addWidget(m_cancel);
    foot->addWidget(m_add);
    column->addLayout(foot);
    connect(m_cancel, &PlainPress::clicked, this, &AddTranscriptView::back);
    connect(m_add, &PlainPress::clicked, this, [this] {
        const QList<NativeTranscriptHistoryItem> picked = m_picker->pickedItems();
        if (!picked.isEmpty())
            Q_EMIT add(picked);
    });
    connect(m_picker, &AddTranscriptPicker::changed, this, &AddTranscriptView::sync);
    sync();
    detached(this, m_picker->load(), "saved meetings for the minutes picker");
}

QList<PlainPress*> AddTranscriptView::rows() const
{
    return m_rows;
}

void AddTranscriptView::sync()
{
    const AddTranscriptPicker::State state = m_picker->state();
    const bool list = state == AddTranscriptPicker::State::list;
    m_state->setText(m_picker->stateText());
    m_state->setVisible(!list);
    if (QWidget* card = findChild<QWidget*>(QStringLiteral("meetingList")))
        card->setVisible(list);
    const qsizetype picked = m_picker->pickedItems().size();
    m_count->setText(QStringLiteral("%1 selected").arg(picked));
    m_add->setTitle(m_picker->addTitle());
    m_add->setEnabled(picked > 0);
    rebuildRows();
}

void AddTranscriptView::rebuildRows()
{
    QString key;
    const QList<NativeTranscriptHistoryItem> shown = m_picker->shown();
    for (const NativeTranscriptHistoryItem& item : shown)
        key += item.id + (m_picker->isPicked(item.id) ? u'+' : u'-') + u'\n';
    if (!setIfChanged(m_shownKey, key))
        return;
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    for (PlainPress* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    while (QLayoutItem* item = m_listColumn->takeAt(0))
        delete item;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const NativeTranscriptHistoryItem& item = shown.at(i);
        if (i > 0)
            m_listColumn->addWidget(kitRule());
        auto* row = new MeetingRow(AddTranscriptPicker::displayTitle(item), m_picker->detailLine(item),
                                   m_picker->isPicked(item.id), m_picker->sameDay(item));
        connect(row, &PlainPress::clicked, this, [this, id = item.id] { m_picker->toggle(id); });
        m_rows.append(row);
        m_listColumn->addWidget(row);
    }
    m_listColumn->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
