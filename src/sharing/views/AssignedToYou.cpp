#include "sharing/views/AssignedToYou.h"

#include "platform/Detached.h"
#include "sharing/AssignedStore.h"
#include "sharing/SharingText.h"
#include "sharing/views/AssignedDialog.h"
#include "team/DeskTeam.h"
#include "team/TeamText.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A one-line text on a capsule.
QWidget* capsule(const QString& text, const QFont& font, const QColor& colour, const QColor& fill, qreal left,
                 qreal right, qreal vertical, QWidget* inside, QWidget* parent)
{
    auto* block = new RoundedBlock({fill, std::nullopt, 100, RoundedBlock::Corners::continuous}, parent);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(qRound(pt(left)), qRound(pt(vertical)), qRound(pt(right)), qRound(pt(vertical)));
    row->setSpacing(qRound(pt(6)));
    if (inside)
        row->addWidget(inside);
    row->addWidget(kitLine(text, font, colour, block));
    block->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return block;
}
} // namespace

QWidget* assignedMeta(const AssignedAction& item, bool chip, const Clock& clock, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("AssignedMeta"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(pt(6)));
    if (const std::optional<sharing::DueLabel> due = sharing::dueLabel(item, clock))
        row->addWidget(capsule(
            due->text, Fonts::figtree(12, QFont::DemiBold), due->overdue ? Palette::status::bad : Palette::orange,
            due->overdue ? Palette::status::badFill : Palette::orangeSoft, 10, 10, 4, nullptr, line));
    auto* dot =
        new TextDisc(team::initials(item.from), {16, Fonts::figtree(8, QFont::Bold), Palette::cobalt, Palette::white});
    if (chip) {
        row->addWidget(capsule(QStringLiteral("From ") + item.from, Fonts::figtree(12, QFont::DemiBold),
                               Palette::inkSoft, Palette::fillSoft, 3, 10, 3, dot, line));
    } else {
        dot->setParent(line);
        row->addWidget(dot);
        row->addWidget(kitLine(QStringLiteral("From ") + sharing::firstWord(item.from) + QStringLiteral(" \u00B7 ")
                                   + item.meeting,
                               Fonts::figtree(12), Palette::muted, line),
                       1);
    }
    if (chip)
        row->addStretch(1);
    return line;
}

AssignedTick::AssignedTick(QWidget* parent) : PlainPress(parent)
{
    setObjectName(QStringLiteral("AssignedTick"));
    connect(this, &PlainPress::hoveredChanged, this, qOverload<>(&QWidget::update));
}

QSize AssignedTick::sizeHint() const { return {qRound(pt(22)), qRound(pt(22))}; }

void AssignedTick::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = pt(2);
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(isHovered() ? Palette::teal : Palette::edge::idle, stroke));
    painter.setBrush(isHovered() ? Palette::tealSoft : Palette::white);
    painter.drawRoundedRect(box, pt(6), pt(6));
    paintFocusRing(painter, rect(), pt(6));
}

AssignedToYou::AssignedToYou(AssignedStore& store, DeskTeam& team, DeskDialogs& dialogs, const Clock& clock,
                             QWidget* parent)
    : QWidget(parent), m_store(store), m_team(team), m_dialogs(dialogs), m_clock(clock)
{
    setObjectName(QStringLiteral("AssignedToYou"));
    // The page shows this widget whatever it holds: the body inside is what comes and goes.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(12)));
    auto* head = new QHBoxLayout;
    m_heading = kitLine({}, Fonts::figtree(20, QFont::DemiBold), Palette::ink, m_body);
    head->addWidget(m_heading);
    head->addStretch(1);
    m_toggle = new PlainPress(m_body);
    auto* toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->addWidget(kitLine({}, Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, m_toggle));
    connect(m_toggle, &PlainPress::clicked, this, [this] {
        m_all = !m_all;
        rebuild();
    });
    head->addWidget(m_toggle);
    column->addLayout(head);
    m_rows = new RoundedBlock({Palette::white, Palette::line, 14, RoundedBlock::Corners::continuous}, m_body);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);

    connect(&m_store, &AssignedStore::changed, this, &AssignedToYou::rebuild);
    connect(&m_team, &DeskTeam::changed, this, [this] {
        // The team became known after the page was built: now there is something to ask for.
        if (m_team.hasTeam() && !m_hadTeam)
            detached(this, m_store.load(), "assigned actions load");
        m_hadTeam = m_team.hasTeam();
        rebuild();
    });
    m_hadTeam = m_team.hasTeam();
    detached(this, m_store.load(), "assigned actions load");
    rebuild();
}

QString AssignedToYou::headingText() const { return m_body->isHidden() ? QString() : m_heading->text(); }

QStringList AssignedToYou::rowTexts() const { return m_body->isHidden() ? QStringList() : m_texts; }

AssignedTick* AssignedToYou::tick(int index) const { return m_shown.value(index).first; }

PlainPress* AssignedToYou::textButton(int index) const { return m_shown.value(index).second; }

void AssignedToYou::rebuild()
{
    const QList<AssignedAction> open = m_store.openItems();
    m_body->setVisible(m_team.hasTeam() && !open.isEmpty());
    m_heading->setText(QStringLiteral("Assigned to you \u00B7 ") + QString::number(open.size()));
    m_toggle->setVisible(open.size() > kFirstRows);
    if (auto* label = m_toggle->findChild<KitText*>())
        label->setText(m_all ? QStringLiteral("Show fewer") : QStringLiteral("See all"));

    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_shown.clear();
    m_texts.clear();
    const qsizetype count = m_all ? open.size() : std::min<qsizetype>(open.size(), kFirstRows);
    for (qsizetype i = 0; i < count; ++i) {
        const AssignedAction& item = open.at(i);
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("AssignedRow"));
        auto* outer = new QVBoxLayout(row);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        if (i > 0) {
            auto* rule = new RoundedBlock(Palette::fill, std::nullopt, 0, row);
            rule->setFixedHeight(1);
            outer->addWidget(rule);
        }
        auto* line = new QHBoxLayout;
        line->setContentsMargins(qRound(pt(18)), qRound(pt(14)), qRound(pt(18)), qRound(pt(14)));
        line->setSpacing(qRound(pt(12)));
        auto* tick = new AssignedTick(row);
        tick->setAccessibleName(QStringLiteral("Mark done: ") + item.text);
        AssignedStore* store = &m_store;
        const QString id = item.id;
        connect(tick, &PlainPress::clicked, this, [this, store, id] {
            // Nothing shows a failed tick (it is logged): the row stays as it was. The reload after a success drops
            // it from the list.
            detached(this, store->update(id, true, QString()), "assigned action tick");
        });
        line->addWidget(tick, 0, Qt::AlignTop);
        auto* text = new PlainPress(row);
        text->setObjectName(QStringLiteral("AssignedText"));
        text->setAccessibleName(item.text);
        auto* textColumn = new QVBoxLayout(text);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(qRound(pt(6)));
        textColumn->addWidget(kitWrapped(item.text, Fonts::figtree(16, QFont::Medium), Palette::ink, 3, text));
        textColumn->addWidget(assignedMeta(item, false, m_clock, text));
        const AssignedAction shown = item;
        connect(text, &PlainPress::clicked, this, [this, shown] {
            m_dialogs.open(new AssignedDialog(shown, m_store, m_clock));
        });
        line->addWidget(text, 1);
        outer->addLayout(line);
        m_rowsLayout->addWidget(row);
        m_shown.append({tick, text});
        m_texts.append(item.text);
    }
}
