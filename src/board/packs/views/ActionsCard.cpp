/*
 * Shows a pack's follow-ups as rows and lets the user add one, tick it off or remove it. The
 * editor holds the pack, and the card redraws itself from it in showActions when the editor
 * reports a change and again when one of its own calls has finished. A click in a row goes to the
 * card, which starts a coroutine on the editor, waits for its outcome and keeps the words of a
 * failure for its error line. Adding runs through a sheet with its own call to the editor, so it
 * leaves the card's error alone.
 */
#include "board/packs/views/ActionsCard.h"

#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PopupPlace.h"
#include "ui/SystemSymbol.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The remove button of an action row: a close mark in a 30-point square.
class ActionRemovePress : public PlainPress {
public:
    explicit ActionRemovePress(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(QStringLiteral("Remove"));
        setToolTip(QStringLiteral("Remove"));
        pointingHandOnHover(this);
    }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Palette::muted, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // The mark is inset by 8 on every side: 8 + 14 + 8 fills the 30 of sizeHint.
        painter.drawPath(dsIconShape(DSIconName::close, QRectF(8, 8, 14, 14)));
    }
};

// One follow-up: its done box, its words and its remove button. The row and its two controls stay while the action
// does, so the one the keyboard is on keeps the focus; the words are drawn again when they change.
class ActionRow : public QWidget {
public:
    // Only the two controls are made here. The row has no words until setAction is called, so
    // whoever makes a row must call that next.
    ActionRow(ActionsCard& card, QWidget* parent) : QWidget(parent)
    {
        m_line = new QHBoxLayout(this);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(10);
        m_box = new ActionDoneBox(false, this);
        m_box->setObjectName(QStringLiteral("actionDone"));
        // The handlers read m_action when clicked, not when connected, so a kept row acts on the
        // action it was last given.
        connect(m_box, &PlainPress::clicked, &card, [this, &card] { card.toggleDone(m_action); });
        m_line->addWidget(m_box, 0, Qt::AlignVCenter);
        auto* remove = new ActionRemovePress(this);
        remove->setObjectName(QStringLiteral("removeAction"));
        connect(remove, &PlainPress::clicked, &card, [this, &card] { card.askToRemove(m_action); });
        m_line->addWidget(remove, 0, Qt::AlignVCenter);
    }

    // The line the card reads this row as; a due day is told in `zone`, the clock's.
    QString setAction(const BoardAction& action, const QTimeZone& zone)
    {
        const bool done = boardpack::actionDone(action);
        const QString detail = boardpack::actionDetailLine(action, zone);
        setObjectName(QStringLiteral("action:") + action.id);
        m_box->setDone(done);
        // Compared before m_action is overwritten below. On the first call m_texts is null, so the
        // words are built. The detail is compared as finished text, because the zone can change it
        // while the action stays the same.
        const bool same = m_texts && m_action.title == action.title && done == boardpack::actionDone(m_action)
            && detail == m_detail;
        // Stored even when nothing is redrawn, since the click handlers pass this copy on to the
        // card.
        m_action = action;
        m_detail = detail;
        if (!same) {
            dropLater(m_texts);
            m_texts = new QWidget(this);
            auto* texts = new QVBoxLayout(m_texts);
            texts->setContentsMargins(0, 0, 0, 0);
            texts->setSpacing(1);
            QFont titleFont = Fonts::figtree(13.5, QFont::Medium);
            titleFont.setStrikeOut(done);
            auto* title = kitWrapped(action.title, titleFont, done ? Palette::placeholder : Palette::ink, 0, m_texts);
            title->setObjectName(QStringLiteral("actionTitle"));
            texts->addWidget(title);
            if (!detail.isEmpty()) {
                auto* detailLine = kitWrapped(detail, Fonts::figtree(13), Palette::muted, 0, m_texts);
                detailLine->setObjectName(QStringLiteral("actionDetail"));
                texts->addWidget(detailLine);
            }
            // Index 1 lies between the done box at 0 and the remove button; the stretch gives the
            // words the width the controls leave.
            m_line->insertWidget(1, m_texts, 1);
            // A child made under a parent that is already on screen starts hidden, so the new
            // words are shown explicitly.
            m_texts->show();
        }
        // An open action "Send accounts" with the detail "Finance" reads "[ ] Send accounts /
        // Finance"; without a detail the slash goes too.
        return (done ? QStringLiteral("[done] ") : QStringLiteral("[ ] ")) + action.title
            + (detail.isEmpty() ? QString() : QStringLiteral(" / ") + detail);
    }

private:
    QHBoxLayout* m_line;
    ActionDoneBox* m_box;
    // Null until the first setAction, then replaced as a whole whenever the title, the done state
    // or the detail changes.
    QWidget* m_texts = nullptr;
    BoardAction m_action;
    QString m_detail;
};

// Turns empty text into an absent value, so an optional field left blank is not passed on as an
// empty string.
std::optional<QString> actionNonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

ActionDoneBox::ActionDoneBox(bool done, QWidget* parent) : PlainPress(parent), m_done(done)
{
    setAccessibleName(QStringLiteral("Done"));
    setToolTip(QStringLiteral("Done"));
    pointingHandOnHover(this);
}

// A click does not flip the box by itself. The state comes from the pack through
// ActionRow::setAction, so after a failed call the box still shows what the pack says.
void ActionDoneBox::setDone(bool done)
{
    if (done == m_done)
        return;
    m_done = done;
    update();
}

void ActionDoneBox::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    SystemSymbol::paint(painter, m_done ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                        QRectF(rect()), 16, QFont::Normal, m_done ? Palette::ink : Palette::muted);
}

ActionSheet::ActionSheet(BoardPackEditor& editor, const QList<QString>& board, const Clock& clock, QWidget* parent)
    : FormSheet(QStringLiteral("Add an action item"), std::nullopt, false, QStringLiteral("Add"), QStringLiteral("Add"),
                parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("ActionSheet"));
    m_title = new PmInput(QStringLiteral("Circulate the depot payback analysis"));
    m_title->setObjectName(QStringLiteral("actionTitleInput"));
    m_owner = new PmInput;
    m_owner->setObjectName(QStringLiteral("actionOwnerInput"));
    m_due = new FutureDateBox(QString(), &clock);
    m_due->setObjectName(QStringLiteral("actionDue"));

    auto* ownerBox = new QWidget;
    auto* ownerRow = new QHBoxLayout(ownerBox);
    ownerRow->setContentsMargins(0, 0, 0, 0);
    ownerRow->setSpacing(8);
    ownerRow->addWidget(m_owner, 1);
    // Without names there is no button and m_board stays null, so callers of boardButton() must
    // check it.
    if (!board.isEmpty()) {
        m_board = new PmButton(QStringLiteral("Board"), DSIconName::chevronDown);
        m_board->setObjectName(QStringLiteral("actionBoardMenu"));
        auto* menu = new QMenu(this);
        for (const QString& name : board) {
            // Names are the service's text: "&" must not turn into a shortcut marker.
            QAction* entry = menu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The handler keeps the unescaped name: "Hill & Co" is "Hill && Co" in the menu's text
            // but reaches the owner field as "Hill & Co".
            connect(entry, &QAction::triggered, this, [this, name] { pickOwner(name); });
        }
        connect(m_board, &PlainPress::clicked, this, [this, menu] {
            popupUnder(menu, m_board);
        });
        ownerRow->addWidget(m_board);
    }

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    // Equal stretch halves the width, and the top alignment keeps both boxes level although only
    // the owner has a hint beneath it.
    pairRow->addWidget(new PmField(QStringLiteral("Owner"), ownerBox, QStringLiteral("They tick it off in the portal")),
                       1, Qt::AlignTop);
    pairRow->addWidget(new PmField(QStringLiteral("Due"), m_due), 1, Qt::AlignTop);

    addContent(new PmField(QStringLiteral("Action"), m_title));
    addContent(pair);
    addErrorLine();
    // The title alone decides ready(), so its edits are the ones that refresh the primary button.
    // The call at the end sets the button's first state.
    connect(m_title, &PmInput::textEdited, this, &ActionSheet::syncPrimary);
    connect(m_title->lineEdit(), &QLineEdit::returnPressed, this, &ActionSheet::save);
    connect(primaryButton(), &PlainPress::clicked, this, &ActionSheet::save);
    syncPrimary();
}

// A title of nothing but spaces and tabs counts as none, matching the trimming in body().
bool ActionSheet::ready() const
{
    return !trimSpacesAndTabs(m_title->text()).isEmpty();
}

void ActionSheet::save()
{
    // Return in the title field arrives here without going through the button, so the check is
    // needed here as well.
    if (canRun())
        run(apply());
}

void ActionSheet::pickOwner(const QString& name) { m_owner->setText(name); }

// Title and owner are trimmed first, so an owner of two spaces becomes empty text and then no
// owner at all.
pelmar::ActionBody ActionSheet::body() const
{
    // The picker shows today until a day is picked; an unpicked day is not sent.
    return {trimSpacesAndTabs(m_title->text()), actionNonEmpty(trimSpacesAndTabs(m_owner->text())),
            actionNonEmpty(m_due->value())};
}

QCoro::Task<> ActionSheet::apply()
{
    // The body is read from the fields before the first wait, so later typing cannot alter what is
    // sent. The tasks are named locals and thus live in the coroutine's frame for the whole wait.
    QCoro::Task<bool> call = m_editor.addAction(body());
    const QString fallback = QStringLiteral("Couldn't add the action. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

ActionsCard::ActionsCard(BoardPackEditor& editor, PackTools tools, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_tools(tools)
{
    setObjectName(QStringLiteral("actionsCard"));
    const PackListCard frame = buildPackListCard(
        this,
        {QStringLiteral("Action items"), QStringLiteral("Action"), QStringLiteral("addAction"),
         QStringLiteral("After the meeting, assign follow-ups; owners see them in the portal and tick them off."),
         QStringLiteral("actionsError"), 8});
    m_content = frame.content;
    m_intro = frame.intro;
    m_rows = std::make_unique<KeyedRows<QWidget>>(frame.rows);
    m_errorGap = frame.errorGap;
    m_errorLine = frame.errorLine;
    connect(frame.add, &PlainPress::clicked, this, &ActionsCard::openSheet);
    connect(&m_editor, &BoardPackEditor::changed, this, &ActionsCard::showActions);
    // The editor may already hold a pack, for which no further change signal need come, so the
    // card is filled once here.
    showActions();
}

// Defined here because the header only declares KeyedRows, and the unique_ptr needs the full type
// to delete it.
ActionsCard::~ActionsCard() = default;

// Finds a row by the object name that setAction gives it; null when no row has that id.
QWidget* ActionsCard::row(const QString& actionId) const
{
    return m_content->findChild<QWidget*>(QStringLiteral("action:") + actionId);
}

// Rebuilds m_lines from nothing on each call. Without a pack the content is hidden and the lines
// stay empty.
void ActionsCard::showActions()
{
    m_lines.clear();
    const std::optional<BoardPackDetail>& pack = m_editor.pack();
    m_content->setVisible(pack.has_value());
    if (!pack)
        return;
    const QList<BoardAction> actions = pack->actions.value_or(QList<BoardAction>{});
    m_intro->setVisible(actions.isEmpty());
    if (actions.isEmpty())
        m_lines << m_intro->text();
    // Rows are kept by action, so ticking one from the keyboard leaves the focus on its box.
    m_rows->show(
        actions, [](const BoardAction& action) { return action.id; },
        [this](const BoardAction&) -> QWidget* { return new ActionRow(*this, m_content); },
        [](QWidget&, const BoardAction&) {});
    // The update callback above is empty because new and kept rows alike are filled here, where
    // the returned text is needed. Row i must belong to action i, and the cast holds because the
    // factory makes only ActionRow objects.
    for (qsizetype i = 0; i < actions.size(); ++i)
        m_lines << static_cast<ActionRow*>(m_rows->rows().at(i))->setAction(actions.at(i), m_tools.clock.timeZone());
    // A change of the pack does not clear m_error, so a failure stays readable until the next tick
    // or removal starts.
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    m_errorGap->setVisible(!m_error.isEmpty());
}

void ActionsCard::openSheet()
{
    if (!m_editor.pack())
        return;
    m_tools.dialogs.open(new ActionSheet(m_editor, m_editor.pack()->board.value_or(QList<QString>{}), m_tools.clock));
}

// Asks for the opposite of the state in the action passed in, which is the one the row last
// showed.
void ActionsCard::toggleDone(const BoardAction& action)
{
    runAction(m_editor.setActionDone(action.id, !boardpack::actionDone(action)));
}

void ActionsCard::askToRemove(const BoardAction& action)
{
    detached(this, removing(action), "remove action");
}

// The action is taken by value: the row's copy, which the caller passes by reference, can change
// or go while the question is open.
QCoro::Task<void> ActionsCard::removing(BoardAction action)
{
    const QPointer<ActionsCard> self(this);
    QCoro::Task<bool> question = m_tools.confirmer.confirm(
        QStringLiteral("Remove the action \u201C") + action.title + QStringLiteral("\u201D?"), QStringLiteral("Remove"));
    const bool yes = co_await question;
    // The card may have been destroyed during the wait, so self is tested before any member is
    // used.
    if (yes && self)
        runAction(m_editor.deleteAction(action.id));
}

void ActionsCard::runAction(QCoro::Task<bool> task)
{
    m_error.clear();
    detached(this, running(std::move(task)), "action item");
}

// Takes the failure's words from the editor after a false result and empties the error after a
// true one. The redraw then updates the rows and the error line together.
QCoro::Task<void> ActionsCard::running(QCoro::Task<bool> task)
{
    const QPointer<ActionsCard> self(this);
    const bool ok = co_await task;
    if (!self)
        co_return;
    m_error = ok ? QString() : m_editor.takeError();
    showActions();
}
