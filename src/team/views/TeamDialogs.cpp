/*
 * Builds the three confirmation dialogs of the team page and wires up their buttons. Two of them
 * take a callback, which runs after the presenter has been asked to close. The third works through
 * the page's model instead: a click starts the leave, each change of the model refreshes the
 * button and the error line, and the dialog goes once the model reports that the leave was sent. A
 * painted tile and a shared button row are the building blocks of the layouts.
 */
#include "team/views/TeamDialogs.h"

#include "team/TeamPageModel.h"
#include "team/views/TeamParts.h"
#include "ui/CardBackground.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/GridGlyph.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The sizes below are design units and go through pt() before they reach Qt.
constexpr qreal kTeamDlgLeavePad = 28;
constexpr qreal kTeamDlgLeaveGap = 12;
constexpr qreal kTeamDlgLeaveTile = 52;
constexpr qreal kTeamDlgLeaveTileRadius = 16;
constexpr qreal kTeamDlgLeaveGlyph = 24;
constexpr qreal kTeamDlgButtonGap = 10;
constexpr int kTeamDlgTitleLines = 3; // a title naming a person or an address wraps rather than ends in "…"

// Two buttons side by side, each half the row.
QWidget* teamdlgButtonRow(LineButton* first, LineButton* second, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(kTeamDlgButtonGap)));
    // The buttons are made without a parent, so the row takes ownership here and deletes them
    // along with itself.
    first->setParent(row);
    second->setParent(row);
    layout->addWidget(first, 1);
    layout->addWidget(second, 1);
    return row;
}

// The badge at the head of the leave dialog: a soft orange rounded square holding a stroked figure
// with a plus sign beside it.
class TeamDlgLeaveTile : public QWidget {
public:
    explicit TeamDlgLeaveTile(QWidget* parent) : QWidget(parent) { setFixedSize(int(pt(kTeamDlgLeaveTile)), int(pt(kTeamDlgLeaveTile))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(rect(), pt(kTeamDlgLeaveTileRadius)), Palette::orangeSoft);
        // Centres the glyph in the tile: (52 - 24) / 2 leaves 14 units on each side.
        const qreal inset = (pt(kTeamDlgLeaveTile) - pt(kTeamDlgLeaveGlyph)) / 2;
        strokeGridPaths(painter, QRectF(inset, inset, pt(kTeamDlgLeaveGlyph), pt(kTeamDlgLeaveGlyph)),
                            {QStringLiteral("M5.5 8a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0"),
                             QStringLiteral("M2.5 20a6.5 6.5 0 0 1 13 0M17 8v6M14 11h6")},
                            Palette::orange);
    }
};
} // namespace

// `remove` is called without a test for emptiness, so the caller has to pass a real function; an
// empty std::function would throw on the click.
RemoveMemberDialog::RemoveMemberDialog(const QString& name, DeskDialogs& dialogs, std::function<void()> remove,
                                       QWidget* parent)
    : DSDialog(
        QStringLiteral("Remove ") + name + QStringLiteral("?"),
        DSDialogOptions{QStringLiteral("Their meetings and minutes stay with them."), 480, 28, {}, kTeamDlgTitleLines},
        parent)
    , m_remove(new LineButton(QStringLiteral("Remove from team"),
                              TeamParts::buttonStyle(TeamParts::Button::DangerSolid, 44, true)))
    , m_cancel(new LineButton(QStringLiteral("Cancel"), TeamParts::buttonStyle(TeamParts::Button::Plain, 44, true)))
{
    setObjectName(QStringLiteral("RemoveMemberDialog"));
    setContent(teamdlgButtonRow(m_remove, m_cancel, this));
    // The handlers hold a guarded pointer rather than the reference, so a click after the
    // presenter is destroyed skips the close instead of touching a dead object.
    QPointer<DeskDialogs> presenter(&dialogs);
    connect(m_remove, &PlainPress::clicked, this, [presenter, remove = std::move(remove)] {
        // The close comes before the callback: the other way round, it could shut a dialog that
        // the callback had just opened.
        if (presenter)
            presenter->close();
        // Runs even when the presenter is gone, since the user's answer still counts.
        remove();
    });
    connect(m_cancel, &PlainPress::clicked, this, [presenter] {
        if (presenter)
            presenter->close();
    });
}

// Follows the same pattern as RemoveMemberDialog: close first, then run `cancel`, which must not
// be empty. Keeping the invitation only closes.
CancelInviteDialog::CancelInviteDialog(const QString& email, DeskDialogs& dialogs, std::function<void()> cancel,
                                       QWidget* parent)
    : DSDialog(QStringLiteral("Cancel the invitation to ") + email + QStringLiteral("?"),
               DSDialogOptions{QStringLiteral("Their invitation link stops working. You can invite them again later."),
                               480,
                               28,
                               {},
                               kTeamDlgTitleLines},
               parent)
    , m_confirm(new LineButton(QStringLiteral("Cancel invitation"),
                               TeamParts::buttonStyle(TeamParts::Button::DangerSolid, 44, true)))
{
    setObjectName(QStringLiteral("CancelInviteDialog"));
    auto* keep = new LineButton(QStringLiteral("Keep"), TeamParts::buttonStyle(TeamParts::Button::Plain, 44, true));
    setContent(teamdlgButtonRow(m_confirm, keep, this));
    QPointer<DeskDialogs> presenter(&dialogs);
    connect(m_confirm, &PlainPress::clicked, this, [presenter, cancel = std::move(cancel)] {
        if (presenter)
            presenter->close();
        cancel();
    });
    connect(keep, &PlainPress::clicked, this, [presenter] {
        if (presenter)
            presenter->close();
    });
}

// The model is held through a QPointer and may go away first, but the presenter is held by
// reference and must outlive the dialog.
LeaveTeamDialog::LeaveTeamDialog(const QString& name, TeamPageModel& model, DeskDialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_model(&model), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("LeaveTeamDialog"));
    // Leaves the corners outside the rounded panel see-through; paintEvent fills the panel itself.
    setAttribute(Qt::WA_TranslucentBackground);
    dsPanelShadow(this, 0.30, 32, 24);
    // The padding is added on both sides, 520 + 2 * 28 = 576 units, so the content keeps the full
    // kWidth.
    setFixedWidth(int(pt(kWidth + 2 * kTeamDlgLeavePad)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pt(kTeamDlgLeavePad)), int(pt(kTeamDlgLeavePad)), int(pt(kTeamDlgLeavePad)), int(pt(kTeamDlgLeavePad)));
    column->setSpacing(int(pt(kTeamDlgLeaveGap)));
    // The close mark sits at the top, over the title: made first, Tab meets it before the buttons.
    auto* close = new RoundIconButton(DSIconName::close, QStringLiteral("Close"), this);
    m_close = close;
    column->addWidget(new TeamDlgLeaveTile(this), 0, Qt::AlignLeft);
    m_title = kitWrapped(QStringLiteral("Leave ") + name + QStringLiteral("?"), Fonts::figtree(24, QFont::Bold),
                         Palette::ink, 0, this);
    column->addWidget(m_title);
    column->addWidget(kitWrapped(QStringLiteral("Your meetings and minutes stay with you."), Fonts::figtree(15),
                                 Palette::inkSoft, 4.5, this));
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, this);
    column->addWidget(m_error);
    column->addSpacing(int(pt(8)));
    m_leave = new LineButton(QStringLiteral("Leave team"),
                             TeamParts::buttonStyle(TeamParts::Button::DangerSolid, 48, true));
    m_stay = new LineButton(QStringLiteral("Stay"), TeamParts::buttonStyle(TeamParts::Button::Plain, 48, true));
    column->addWidget(teamdlgButtonRow(m_leave, m_stay, this));
    // Being made first also puts the close mark beneath its later siblings. Raising it brings it
    // back on top for painting and clicks without changing the Tab order.
    m_close->raise();

    connect(m_stay, &PlainPress::clicked, this, [this] { m_dialogs.close(); });
    connect(close, &PlainPress::clicked, this, [this] { m_dialogs.close(); });
    // The click only starts the leave. The dialog stays open so that it can show progress or an
    // error.
    connect(m_leave, &PlainPress::clicked, this, [this] {
        if (m_model)
            m_model->leave();
    });
    // The model outlives a single dialog, so the state of an earlier attempt is reset before
    // sync() first reads it.
    model.resetLeave();
    connect(&model, &TeamPageModel::changed, this, &LeaveTeamDialog::sync);
    // Closes this dialog only: one the user opened meanwhile stays.
    connect(&model, &TeamPageModel::leaveSent, this, [this] {
        // The token identifies this dialog to its presenter. If the dialog is no longer with
        // m_dialogs, nothing is closed.
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        if (DeskDialogs::presenterOf(this, &token) == &m_dialogs)
            m_dialogs.closeIf(token);
    });
    // The connection reports only later changes, so the first state is read by hand.
    sync();
}

QString LeaveTeamDialog::title() const
{
    return m_title->text();
}

// isVisibleTo() asks whether the line would show if the dialog did, so the text can be read before
// the dialog is on screen. A hidden line gives an empty string.
QString LeaveTeamDialog::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// Redraws from the model's present state rather than from what changed, so it can be called at any
// time and repeatedly.
void LeaveTeamDialog::sync()
{
    if (!m_model)
        return;
    const bool busy = m_model->leaving();
    m_leave->setTitle(busy ? QStringLiteral("Leaving\u2026") : QStringLiteral("Leave team"));
    // Disabled while the leave is under way, so a second click cannot start another. Stay and
    // Close keep working meanwhile.
    m_leave->setEnabled(!busy);
    showMessageLine(m_error, m_model->leaveError());
}

void LeaveTeamDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), pt(20)), Palette::white);
}

// The close mark is in no layout, so it is placed by hand at each resize: its right edge stays 28
// units inside the panel and its top level with the column's top margin.
void LeaveTeamDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_close->move(width() - int(pt(kTeamDlgLeavePad)) - m_close->width(), int(pt(kTeamDlgLeavePad)));
}
