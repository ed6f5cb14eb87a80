/*
 * Draws the action menu opened on one meeting row and the dialog that confirms and runs that
 * meeting's deletion. The menu lies over the whole page, places its card by the anchor it is
 * given, and answers a press on an item by calling the callback it was built with; Escape or a
 * press beside the card emits closeRequested instead. In the dialog, confirm starts the coroutine
 * run, and m_deletion holds the busy and error state that showAction turns into buttons and text.
 * The dialog closes once a deletion succeeds and stays open for another try when it fails.
 */
#include "library/views/HistoryMenu.h"

#include "library/HistoryList.h"
#include "platform/Detached.h"
#include "ui/CardBackground.h"
#include "ui/DeskDialogs.h"
#include "ui/DialogClose.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Lengths here go through pt() where they are used, except the card's radius, which is handed to
// Look as it is; kBusyOpacity is a plain factor.
constexpr qreal kHistoryMenuCardPadding = 6;
constexpr qreal kHistoryMenuCardRadius = 12;
constexpr qreal kItemRadius = 8;
constexpr qreal kItemSide = 12;
constexpr qreal kBelowAnchor = 4;
constexpr qreal kDeleteSide = 16;
constexpr qreal kDeleteHeight = 40;
constexpr qreal kBusyOpacity = 0.6;

// The red "Delete" button of the dialog.
class DangerButton : public PlainPress {
public:
    explicit DangerButton(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("DeleteMeetingButton"));
        setFixedHeight(int(pt(kDeleteHeight)));
        setTitle(QStringLiteral("Delete"));
    }
    // Also renames the button for screen readers, so they hear the running state too.
    void setTitle(const QString& title)
    {
        m_title = title;
        setAccessibleName(title);
        // Wide enough for either title, so the row does not jump while it runs.
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        // Rounded up, since int() alone would cut the fraction: a text of 63.2 with sides of 16
        // needs 95.2 and gets 96.
        setFixedWidth(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Deleting\u2026")) + 2 * pt(kDeleteSide))));
        update();
    }
    QString title() const { return m_title; }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Multiplies the painter's present opacity, so a fade already set on it is kept: 0.5
        // becomes 0.3.
        if (!isEnabled())
            painter.setOpacity(painter.opacity() * kBusyOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::danger);
        painter.drawPath(continuousRoundedRect(QRectF(rect()), pt(12)));
        painter.setFont(Fonts::figtree(15, QFont::DemiBold));
        painter.setPen(Palette::white);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
        paintFocusRing(painter, QRectF(rect()), pt(12));
    }

private:
    QString m_title;
};

// The menu's white card with its shadow.
class MenuCard : public RoundedBlock {
public:
    explicit MenuCard(QWidget* parent)
        : RoundedBlock(Look{Palette::white, Palette::line, kHistoryMenuCardRadius, Corners::continuous}, parent)
    {
        dsPanelShadow(this, 0.16, 16, 12);
    }
};
} // namespace

HistoryMenuItem::HistoryMenuItem(const QString& title, bool danger, QWidget* parent)
    : PlainPress(parent), m_title(title), m_danger(danger)
{
    setObjectName(QStringLiteral("HistoryMenuItem"));
    setAccessibleName(title);
    setAccessibleRole(QAccessible::MenuItem);
    setFixedHeight(int(pt(kHeight)));
    // paintContent reads the hover state, so each change of it needs a repaint.
    connect(this, &PlainPress::hoveredChanged, this, [this] { update(); });
}

void HistoryMenuItem::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || showsFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::canvas);
        painter.drawPath(continuousRoundedRect(QRectF(rect()), pt(kItemRadius)));
    }
    painter.setFont(Fonts::figtree(14, QFont::Medium));
    painter.setPen(m_danger ? Palette::danger : Palette::ink);
    painter.drawText(QRectF(rect()).adjusted(pt(kItemSide), 0, -pt(kItemSide), 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
}

// Both callbacks are called without a test, so neither may be empty. The anchor is in the page's
// coordinates, which are also the card's, since the menu starts at the page's origin.
HistoryRowMenu::HistoryRowMenu(QWidget* page, const QRectF& anchor, std::function<void()> exportPdf,
                               std::function<void()> remove)
    : QWidget(page)
{
    setObjectName(QStringLiteral("HistoryRowMenu"));
    setWidgetRole(this, QAccessible::PopupMenu);
    setAccessibleName(QStringLiteral("Meeting actions"));
    setGeometry(page->rect());
    setFocusPolicy(Qt::StrongFocus);
    m_card = new MenuCard(this);
    m_card->setObjectName(QStringLiteral("HistoryRowMenuCard"));
    auto* column = new QVBoxLayout(m_card);
    const int pad = int(pt(kHistoryMenuCardPadding));
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(0);
    auto* exportItem = new HistoryMenuItem(QStringLiteral("Export PDF"), false, m_card);
    auto* deleteItem = new HistoryMenuItem(QStringLiteral("Delete"), true, m_card);
    column->addWidget(exportItem);
    column->addWidget(deleteItem);
    connect(exportItem, &PlainPress::clicked, this, [exportPdf = std::move(exportPdf)] { exportPdf(); });
    connect(deleteItem, &PlainPress::clicked, this, [remove = std::move(remove)] { remove(); });
    m_card->setFixedWidth(int(pt(kWidth)));
    // No layout holds the card, so it takes its height from its column here, once the width is
    // fixed.
    m_card->adjustSize();
    // The card's right edge lines up with the anchor's but keeps kEdge from the page's. With a
    // card of 200, an edge of 16, a page of 800 and an anchor ending at 790, x is min(590, 584) =
    // 584. On a page too narrow for that, x stops at 0.
    const qreal x = std::min(anchor.right() - pt(kWidth), page->width() - pt(kWidth) - pt(kEdge));
    m_card->move(int(std::max<qreal>(x, 0)), int(anchor.bottom() + pt(kBelowAnchor)));
    // A child added to a page already on screen stays hidden until shown. It then goes above its
    // siblings and takes the focus, so Escape reaches keyPressEvent.
    show();
    raise();
    setFocus();
}

// Matches the exact title; null when no item has it.
HistoryMenuItem* HistoryRowMenu::item(const QString& title) const
{
    for (HistoryMenuItem* entry : m_card->findChildren<HistoryMenuItem*>()) {
        if (entry->title() == title)
            return entry;
    }
    return nullptr;
}

void HistoryRowMenu::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the press stays accepted and does not go on to the page
    // underneath.
    if (!m_card->geometry().contains(event->position().toPoint()))
        Q_EMIT closeRequested();
}

void HistoryRowMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    // The base ignores keys it has no use for, which lets them travel on to the page.
    QWidget::keyPressEvent(event);
}

const QString DeleteMeetingDialog::kFailure = QStringLiteral("Could not delete the meeting. Try again.");

// The subtitle reads row.title before the row is moved into m_row, because the base class is
// initialised ahead of the members.
DeleteMeetingDialog::DeleteMeetingDialog(HistoryRow row, HistoryList& list, QWidget* parent)
    : DSDialog(QStringLiteral("Delete this meeting?"),
               {.subtitle = QStringLiteral("\u201C") + row.title
                    + QStringLiteral("\u201D, its transcript and minutes will be deleted. This can\u2019t be undone."),
                .width = 480,
                .top = 28},
               parent)
    , m_row(std::move(row))
    , m_list(&list)
    , m_deletion({[this] { showAction(); }, kFailure, {}})
{
    setObjectName(QStringLiteral("DeleteMeetingDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, body);
    m_error->hide();
    column->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(int(pt(10)));
    buttons->addStretch(1);
    m_cancel = new LineButton(QStringLiteral("Cancel"), {.height = 40, .size = 15}, body);
    m_delete = new DangerButton(body);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    connect(m_cancel, &PlainPress::clicked, this, [this] { closePresentedDialog(this); });
    connect(m_delete, &PlainPress::clicked, this, &DeleteMeetingDialog::confirm);
    setContent(body);
}

QString DeleteMeetingDialog::errorText() const
{
    // Tests the hidden flag, not the text: showAction fills in the sentence even when nothing
    // failed.
    return m_error->isHidden() ? QString() : m_error->text();
}

void DeleteMeetingDialog::showAction()
{
    const bool busy = m_deletion.busy();
    m_cancel->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    // The cast holds because the constructor only ever puts a DangerButton in m_delete.
    static_cast<DangerButton*>(m_delete)->setTitle(busy ? QStringLiteral("Deleting\u2026") : QStringLiteral("Delete"));
    // Whatever the service said, the user sees the one sentence.
    m_error->setText(kFailure);
    m_error->setVisible(!m_deletion.error().isEmpty());
}

void DeleteMeetingDialog::confirm()
{
    // A second call while a deletion runs must not start another removal of the same row.
    if (m_deletion.busy() || !m_list)
        return;
    detached(this, run(), "meeting deletion");
}

QCoro::Task<void> DeleteMeetingDialog::run()
{
    // The token and presenter are taken before the wait, while this dialog is surely the one they
    // are asked about. After it, only these locals are used, and the QPointer reads null if the
    // presenter was destroyed meanwhile.
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    QPointer<DeskDialogs> presenter = DeskDialogs::presenterOf(this, &token);
    QCoro::Task<void> removing = m_list->remove(m_row);
    QCoro::Task<bool> running = m_deletion.run(this, std::move(removing), [] {});
    // Only this dialog: one the user opened meanwhile stays.
    if (co_await running && presenter)
        presenter->closeIf(token);
}
