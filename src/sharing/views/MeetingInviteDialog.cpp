/*
 * Builds the dialog's widgets once, then redraws them from the store's data together with the
 * local ticks, chosen access and last result. Clicks go to toggle, send or setAccess; the last two
 * hand a server call to perform, which runs it through m_change so that a second change is turned
 * away while one is busy. The reply is applied to the store first, and then the handler in
 * runPerform clears the form and calls showSharing. That method needs the full widget tree and
 * ends in refreshControls, which m_change's callback also runs by itself to show busy and error
 * states.
 */
#include "sharing/views/MeetingInviteDialog.h"

#include "platform/Detached.h"
#include "platform/UserError.h"
#include "sharing/MeetingPeopleStore.h"
#include "sharing/SharingCalls.h"
#include "sharing/SharingText.h"
#include "sharing/views/ShareControls.h"
#include "sharing/views/ShareFace.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The round tick of a teammate row: filled cobalt with a check when picked, else an empty ring.
class InvitePickTick : public QWidget {
public:
    // The state is fixed at construction: a change of tick comes as a new widget when the row
    // rebuilds its inner part.
    InvitePickTick(bool picked, QWidget* parent) : QWidget(parent), m_picked(picked)
    {
        setFixedSize(qRound(pt(22)), qRound(pt(22)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The empty ring's 2-point pen is centred on its path, so half of it falls outside. The
        // 1-point inset keeps that half within the widget; the filled disc has no pen and uses the
        // full rect.
        const QRectF disc = QRectF(rect()).adjusted(pt(1), pt(1), -pt(1), -pt(1));
        if (m_picked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::cobalt);
            painter.drawEllipse(QRectF(rect()));
            // The 14-point check starts 4 points in, which centres it in the 22-point widget: 4 +
            // 14 + 4.
            paintDSIcon(painter, DSIconName::check, QPointF(pt(4), pt(4)), pt(14), 3, Palette::white);
        } else {
            painter.setPen(QPen(Palette::edge::idle, pt(2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc);
        }
    }

private:
    bool m_picked;
};

QWidget* inviteRule(QWidget* parent)
{
    // A hairline of one device-independent pixel, set without pt() so that it does not grow with
    // the scale of the other sizes.
    auto* line = new RoundedBlock(Palette::fill, std::nullopt, 0, parent);
    line->setFixedHeight(1);
    return line;
}

// A teammate to tick. The row keeps the keyboard's place across changes; what it shows is made again only when that
// changes.
class InviteTeammateRow : public PlainPress {
public:
    // Everything the row's look depends on. The defaulted comparison lets setShown skip a rebuild,
    // so a new visible property has to be added here or its changes will not be drawn.
    struct Shown {
        QString name;
        bool viewOnly = false;
        int index = 0;
        bool picked = false;
        bool operator==(const Shown&) const = default;
    };

    explicit InviteTeammateRow(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("TeammateRow"));
        // The row itself holds nothing but this layout; the visible content sits in one inner
        // widget that can be swapped whole.
        m_outer = new QVBoxLayout(this);
        m_outer->setContentsMargins(0, 0, 0, 0);
        m_outer->setSpacing(0);
    }

    void setShown(const Shown& shown)
    {
        // The check of m_inner makes the first call build the content even when the given values
        // equal a default Shown.
        if (m_inner && shown == m_shown)
            return;
        m_shown = shown;
        setAccessibleName(shown.name);
        // This can run inside the row's own clicked signal, by way of toggle and showSharing. The
        // inner widget is therefore what gets replaced, while the row that is sending the signal
        // stays.
        dropLater(m_inner);
        m_inner = new QWidget(this);
        auto* column = new QVBoxLayout(m_inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The rule is drawn above a row and left out for the first, so it separates rows without
        // doubling the host's border.
        if (shown.index > 0)
            column->addWidget(inviteRule(m_inner));
        auto* fillBlock
            = new RoundedBlock(shown.picked ? Palette::surface::picked : Palette::white, std::nullopt, 0, m_inner);
        auto* line = new QHBoxLayout(fillBlock);
        line->setContentsMargins(qRound(pt(14)), qRound(pt(10)), qRound(pt(14)), qRound(pt(10)));
        line->setSpacing(qRound(pt(12)));
        // Position 0 belongs to the owner's face, so teammates are numbered from 1: the row with
        // index 0 passes 1.
        line->addWidget(new ShareFace({shown.name, shown.index + 1, false, false, 28}, fillBlock));
        line->addWidget(kitLine(shown.name, Fonts::figtree(15, QFont::DemiBold), Palette::ink, fillBlock));
        line->addStretch(1);
        if (shown.viewOnly)
            line->addWidget(
                kitLine(QStringLiteral("View-only on the team"), Fonts::figtree(12), Palette::muted, fillBlock));
        line->addWidget(new InvitePickTick(shown.picked, fillBlock));
        column->addWidget(fillBlock);
        m_outer->addWidget(m_inner);
    }

private:
    Shown m_shown;
    QVBoxLayout* m_outer;
    QWidget* m_inner = nullptr;
};

// One person with access and the control at its end (the access menu, or the owner's chip), both kept while the
// person is; the face and the words are made again when they change.
class InvitePersonRow : public QWidget {
public:
    struct Shown {
        ShareFace::Look face;
        QString detail;
        bool you = false;
        bool ruled = false;
        bool operator==(const Shown&) const = default;
    };

    // Takes over a control that was made without a parent. It is put in the line first, and
    // setShown later inserts the face and words before it.
    InvitePersonRow(QWidget* trailing, QWidget* parent) : QWidget(parent), m_trailing(trailing)
    {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        m_rule = inviteRule(this);
        outer->addWidget(m_rule);
        m_line = new QHBoxLayout;
        m_line->setContentsMargins(0, qRound(pt(10)), 0, qRound(pt(10)));
        m_line->setSpacing(qRound(pt(12)));
        trailing->setParent(this);
        m_line->addWidget(trailing);
        outer->addLayout(m_line);
    }

    // Reads from the last Shown, so it is empty until setShown has run once.
    const QString& name() const { return m_shown.face.name; }
    QWidget* trailing() const { return m_trailing; }

    void setShown(const Shown& shown)
    {
        // The rule lives outside the inner widget and is set before the early return, so it needs
        // no rebuild to appear or go.
        m_rule->setVisible(shown.ruled);
        if (m_inner && shown == m_shown)
            return;
        m_shown = shown;
        dropLater(m_inner);
        m_inner = new QWidget(this);
        auto* line = new QHBoxLayout(m_inner);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(qRound(pt(12)));
        line->addWidget(new ShareFace(shown.face, m_inner));
        auto* names = new QVBoxLayout;
        names->setSpacing(qRound(pt(1)));
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(0);
        nameRow->addWidget(kitLine(shown.face.name, Fonts::figtree(15, QFont::DemiBold), Palette::ink, m_inner));
        if (shown.you)
            nameRow->addWidget(kitLine(QStringLiteral(" (you)"), Fonts::figtree(15), Palette::muted, m_inner));
        nameRow->addStretch(1);
        names->addLayout(nameRow);
        names->addWidget(kitLine(shown.detail, Fonts::figtree(12), Palette::muted, m_inner));
        line->addLayout(names, 1);
        // Index 0 puts the new content before the trailing control, which stays in the layout
        // during the swap. The stretch of 1 gives the words the spare width and keeps the control
        // at the right end.
        m_line->insertWidget(0, m_inner, 1);
    }

private:
    QWidget* m_trailing;
    QWidget* m_rule;
    QHBoxLayout* m_line;
    QWidget* m_inner = nullptr;
    Shown m_shown;
};

QString inviteAccessLabel(const QString& access)
{
    // Any value other than "edit" reads as view access, so an unknown level is shown as the lesser
    // one.
    return access == QLatin1String("edit") ? QStringLiteral("Can edit") : QStringLiteral("Can view");
}

// The call's reply reaches the page's store also when the dialog has closed meanwhile.
QCoro::Task<MeetingPeopleData> inviteReplyToStore(QCoro::Task<MeetingPeopleData> call,
                                                   QPointer<MeetingPeopleStore> store)
{
    // The arguments are taken by value and so live in the coroutine's frame, and no dialog member
    // is used here. After the wait the store may be gone too, which the QPointer reveals; the
    // reply is then just passed on.
    MeetingPeopleData reply = co_await call;
    if (store)
        store->apply(reply);
    co_return reply;
}
} // namespace

// Sets up the fixed widget tree from top to bottom: team list or empty text, access and note,
// error and sent lines, people, explanation, buttons. Texts that depend on data start empty and
// are filled by showSharing at the end.
MeetingInviteDialog::MeetingInviteDialog(MeetingPeopleStore& store, MinutesAPI& api, QWidget* parent)
    : DSDialog(QStringLiteral("Invite to this meeting"),
               {.subtitle = QStringLiteral("Only people on your team can be invited. It stays private to everyone else."),
                .width = 560,
                .top = 28,
                .onBack = {},
                .titleLines = 1},
               parent),
      m_store(store), m_api(api),
      m_change(LatestAction::Options{[this] { refreshControls(); }, UserError::somethingWentWrong(), {}})
{
    setObjectName(QStringLiteral("MeetingInviteDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(16)));

    m_teamHost = new RoundedBlock({Palette::white, Palette::line, 14, RoundedBlock::Corners::continuous}, body);
    auto* teamBox = new QVBoxLayout(m_teamHost);
    teamBox->setContentsMargins(0, 0, 0, 0);
    teamBox->setSpacing(0);
    // KeyedRows fills this layout, so no other widget should be added to it by hand.
    m_teamRows = std::make_unique<KeyedRows<PlainPress>>(teamBox);
    column->addWidget(m_teamHost);
    m_emptyTeam = kitWrapped({}, Fonts::figtree(14), Palette::inkSoft, 0, body);
    auto* emptyBlock = new RoundedBlock({Palette::fillSoft, std::nullopt, 12, RoundedBlock::Corners::continuous}, body);
    emptyBlock->setObjectName(QStringLiteral("EmptyTeam"));
    auto* emptyRow = new QVBoxLayout(emptyBlock);
    emptyRow->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    // The text must be a direct child of this block: showSharing hides the block, and
    // emptyTeamText tests it, through m_emptyTeam->parentWidget().
    m_emptyTeam->setParent(emptyBlock);
    emptyRow->addWidget(m_emptyTeam);
    column->addWidget(emptyBlock);

    // Groups access and note so that refreshControls can show or hide both with one call,
    // depending on whether anyone is ticked.
    m_pickedBlock = new QWidget(body);
    auto* picked = new QVBoxLayout(m_pickedBlock);
    picked->setContentsMargins(0, 0, 0, 0);
    picked->setSpacing(qRound(pt(16)));
    auto* accessRow = new QHBoxLayout;
    accessRow->addWidget(kitLine(QStringLiteral("Access"), Fonts::figtree(14, QFont::DemiBold), Palette::ink, m_pickedBlock));
    accessRow->addStretch(1);
    m_access = new Segmented({{QStringLiteral("edit"), QStringLiteral("Can edit")}, {QStringLiteral("view"), QStringLiteral("Can view")}},
                             m_accessValue, shareSegmentsLook(), m_pickedBlock);
    // The choice is kept in m_accessValue, which send reads. It is not reset after an invite, so
    // the next one starts with the same access.
    connect(m_access, &Segmented::picked, this, [this](const QVariant& value) {
        m_accessValue = value.toString();
        m_access->setSelection(m_accessValue);
    });
    accessRow->addWidget(m_access);
    picked->addLayout(accessRow);
    auto* noteColumn = new QVBoxLayout;
    noteColumn->setSpacing(qRound(pt(8)));
    noteColumn->addWidget(kitLine(QStringLiteral("Note (optional)"), Fonts::figtree(14, QFont::DemiBold), Palette::ink,
                                  m_pickedBlock));
    m_note = new ShareTextBox(QStringLiteral("e.g. Please check the resolutions before Friday."), m_pickedBlock);
    noteColumn->addWidget(m_note);
    picked->addLayout(noteColumn);
    column->addWidget(m_pickedBlock);

    m_errorLine = kitWrapped({}, Fonts::figtree(14), Palette::danger, 0, body);
    column->addWidget(m_errorLine);
    m_sentBlock = new RoundedBlock({Palette::tealSoft, std::nullopt, 10, RoundedBlock::Corners::continuous}, body);
    auto* sentRow = new QVBoxLayout(m_sentBlock);
    sentRow->setContentsMargins(qRound(pt(12)), qRound(pt(10)), qRound(pt(12)), qRound(pt(10)));
    m_sentLine = kitWrapped({}, Fonts::figtree(14, QFont::DemiBold), Palette::teal, 0, m_sentBlock);
    sentRow->addWidget(m_sentLine);
    column->addWidget(m_sentBlock);

    auto* peopleSection = new QVBoxLayout;
    peopleSection->setSpacing(0);
    m_heading = kitLine({}, Fonts::figtree(14, QFont::DemiBold), Palette::ink, body);
    peopleSection->addWidget(m_heading);
    m_peopleHost = new QWidget(body);
    auto* peopleBox = new QVBoxLayout(m_peopleHost);
    peopleBox->setContentsMargins(0, 0, 0, 0);
    peopleBox->setSpacing(0);
    m_peopleRows = std::make_unique<KeyedRows<QWidget>>(peopleBox);
    peopleSection->addWidget(m_peopleHost);
    column->addLayout(peopleSection);

    auto* explain = new RoundedBlock({Palette::canvas, std::nullopt, 12, RoundedBlock::Corners::continuous}, body);
    auto* explainRow = new QVBoxLayout(explain);
    explainRow->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    explainRow->addWidget(kitWrapped(QStringLiteral("Can edit: change the minutes, speakers and action items. Can view: "
                                                    "read and download. Only you can invite people or delete the meeting."),
                                     Fonts::figtree(13), Palette::inkSoft, 4, explain));
    column->addWidget(explain);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(qRound(pt(10)));
    buttons->addStretch(1);
    m_done = new LineButton(QStringLiteral("Done"), {}, body);
    // Closing goes through whichever presenter holds this dialog; without one the press does
    // nothing.
    connect(m_done, &PlainPress::clicked, this, [this] {
        if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this))
            dialogs->close();
    });
    buttons->addWidget(m_done);
    m_send = new LineButton(QStringLiteral("Send invite"), {.navy = true}, body);
    connect(m_send, &PlainPress::clicked, this, &MeetingInviteDialog::send);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
    setContent(body);

    // Connected after the widgets exist, because showSharing uses nearly all of them. The direct
    // call afterwards draws what the store already holds, without waiting for its next change.
    connect(&m_store, &MeetingPeople::changed, this, &MeetingInviteDialog::showSharing);
    showSharing();
}

// Defined here because the header only forward-declares KeyedRows, and unique_ptr needs the
// complete type to destroy it.
MeetingInviteDialog::~MeetingInviteDialog() = default;

// Expects at least one name. "Ana" and "Ben" give "Invited Ana and Ben. We emailed them both."; a
// third name is joined with another "and" and turns the ending into "them all".
QString MeetingInviteDialog::invitedSentence(const QStringList& names)
{
    // "them both" is for two; three or more are "them all".
    const QString them = names.size() == 1 ? QStringLiteral("them") : names.size() == 2 ? QStringLiteral("them both")
                                                                                         : QStringLiteral("them all");
    return QStringLiteral("Invited ") + names.join(QStringLiteral(" and ")) + QStringLiteral(". We emailed ") + them
         + QStringLiteral(".");
}

// Adds the teammate at the end or takes them out, so m_picked keeps the order of ticking: someone
// unticked and ticked again moves to the end. The redraw updates the tick and, through
// refreshControls, the access, note and send controls.
void MeetingInviteDialog::toggle(const QString& userId)
{
    if (m_picked.contains(userId))
        m_picked.removeAll(userId);
    else
        m_picked.append(userId);
    showSharing();
}

void MeetingInviteDialog::send()
{
    // Without a meeting id there is nothing to share, and the busy test stops a second press from
    // sending the same invite twice.
    const std::optional<QString>& id = m_store.meetingId();
    if (!id || m_change.busy() || m_picked.isEmpty())
        return;
    // First names for the sentence shown afterwards, gathered before the call since the reply
    // brings new sharing data. They follow the order of the team list, while the ids sent below
    // keep the order of ticking.
    QStringList names;
    if (m_store.data())
        for (const Teammate& mate : m_store.data()->teammates.value_or(QList<Teammate>()))
            if (m_picked.contains(mate.userId))
                names.append(sharing::firstWord(mate.name));
    perform(sharing::invitePeople(m_api, *id, m_picked, m_accessValue, m_note->text().trimmed()), names);
}

// Menu choices end here. "edit" and "view" are sent at once with an empty name list, which tells
// runPerform that this is no invite; "remove" goes through a question first.
void MeetingInviteDialog::setAccess(const QString& shareId, const QString& access)
{
    if (!m_store.meetingId() || m_change.busy())
        return;
    if (access == QLatin1String("remove")) {
        detached(this, askThenRemove(shareId), "meeting access removal");
        return;
    }
    perform(sharing::setPersonAccess(m_api, *m_store.meetingId(), shareId, access), {});
}

// The id is taken by value, since this coroutine outlives the call that started it.
QCoro::Task<void> MeetingInviteDialog::askThenRemove(QString shareId)
{
    // The name is looked up when the question is about to be asked. If the share is no longer in
    // the store's data, the name stays empty and nothing is asked.
    QString name;
    if (m_store.data())
        for (const MeetingPerson& person : m_store.data()->people)
            if (person.shareId == shareId)
                name = person.name;
    DeskDialogs* dialogs = DeskDialogs::presenterOf(this);
    if (name.isEmpty() || !dialogs)
        co_return;
    // Made before the wait, because afterwards it is the one way to learn whether this object
    // still exists. The condition below tests it before any member is read, so that order must
    // stay. The busy test is repeated there since another change may have begun while the question
    // was open.
    QPointer<MeetingInviteDialog> self(this);
    QCoro::Task<bool> asking = confirmDialog(
        *dialogs, QStringLiteral("Remove %1\u2019s access to this meeting?").arg(name), QStringLiteral("Remove access"));
    const bool chosen = co_await std::move(asking);
    // The dialog may have closed while the question was open.
    if (!chosen || !self || !m_store.meetingId() || m_change.busy())
        co_return;
    perform(sharing::setPersonAccess(m_api, *m_store.meetingId(), shareId, QStringLiteral("remove")), {});
}

// Starts the change without waiting for it. The invited names are empty for any change that is not
// an invite.
void MeetingInviteDialog::perform(QCoro::Task<MeetingPeopleData> call, QStringList invited)
{
    detached(this, runPerform(std::move(call), std::move(invited)), "meeting sharing change");
}

QCoro::Task<void> MeetingInviteDialog::runPerform(QCoro::Task<MeetingPeopleData> call, QStringList invited)
{
    const QPointer<MeetingPeopleStore> store(&m_store);
    // Wrapping the call puts the store's update ahead of the handler below: by the time m_change
    // passes on the reply, the store has already been given it. The handler can therefore ignore
    // its argument and redraw from the store.
    QCoro::Task<MeetingPeopleData> reaching = inviteReplyToStore(std::move(call), store);
    QCoro::Task<bool> running = m_change.run(this, std::move(reaching), [this, invited](const MeetingPeopleData&) {
        // The form is cleared after an invite alone. If two teammates are ticked and a note is
        // half written while someone's access is changed, the names are empty and both the ticks
        // and the note stay.
        if (!m_picked.isEmpty() && !invited.isEmpty()) {
            m_picked.clear();
            m_note->setText({});
        }
        if (!invited.isEmpty())
            m_sent = invitedSentence(invited);
        // Needed even though the store has the reply: the cleared ticks and the sent sentence are
        // the dialog's own state and appear only with a redraw.
        showSharing();
    });
    // Nothing of the dialog is used after this wait, as it may have been closed by then.
    co_await running;
}

QStringList MeetingInviteDialog::teammateNames() const
{
    QStringList names;
    // Reads the accessible names that InviteTeammateRow::setShown wrote, which are the names on
    // display.
    for (const PlainPress* row : m_teamRows->rows())
        names << row->accessibleName();
    return names;
}

QStringList MeetingInviteDialog::peopleNames() const
{
    QStringList names;
    // The cast holds because the factory in showSharing puts nothing but InvitePersonRow into
    // these rows. The owner's name comes first.
    for (QWidget* row : m_peopleRows->rows())
        names << static_cast<InvitePersonRow*>(row)->name();
    return names;
}
QString MeetingInviteDialog::peopleHeading() const { return m_heading->text(); }
QString MeetingInviteDialog::emptyTeamText() const
{
    // isHidden tells whether the block itself was hidden, whereas isVisible would also be false
    // while the dialog is not on screen. The text can thus be read before the dialog is shown.
    return m_emptyTeam->parentWidget()->isHidden() ? QString() : m_emptyTeam->text();
}
QString MeetingInviteDialog::errorText() const { return m_errorLine->isHidden() ? QString() : m_errorLine->text(); }
QString MeetingInviteDialog::sentText() const { return m_sentBlock->isHidden() ? QString() : m_sentLine->text(); }
PlainPress* MeetingInviteDialog::teammateRow(int index) const
{
    // value() gives null for an index outside the list, where at() would assert.
    return m_teamRows->rows().value(index);
}

// Counts the people given access, leaving out the owner: index 0 is row 1. Past the end the result
// is null, which the loop in refreshControls uses as its stop. A negative index is refused first,
// because -1 would reach row 0 and cast the owner's chip to a button.
QToolButton* MeetingInviteDialog::accessMenu(int index) const
{
    // Row 0 is the owner's, who has no menu.
    QWidget* row = index >= 0 ? m_peopleRows->rows().value(index + 1) : nullptr;
    return row ? static_cast<QToolButton*>(static_cast<InvitePersonRow*>(row)->trailing()) : nullptr;
}

// Brings the controls in line with the ticks, m_change and m_sent without touching the rows. It is
// cheap enough to run at each call from m_change and does not need new store data.
void MeetingInviteDialog::refreshControls()
{
    const bool anyPicked = !m_picked.isEmpty();
    m_pickedBlock->setVisible(anyPicked);
    m_send->setVisible(anyPicked);
    const bool busy = m_change.busy();
    // One change at a time: the send button and the access menus are locked together, whichever of
    // them started the call.
    m_send->setEnabled(!busy);
    m_send->setTitle(busy ? QStringLiteral("Sending\u2026") : QStringLiteral("Send invite"));
    // With someone ticked, leaving throws the selection away, so the button reads "Cancel"; its
    // action is the same.
    m_done->setTitle(anyPicked ? QStringLiteral("Cancel") : QStringLiteral("Done"));
    m_errorLine->setText(m_change.error());
    m_errorLine->setVisible(!m_change.error().isEmpty());
    m_sentLine->setText(m_sent);
    m_sentBlock->setVisible(!m_sent.isEmpty());
    for (int i = 0; QToolButton* menu = accessMenu(i); ++i)
        menu->setEnabled(!busy);
}

// Redraws from the store after a change of its data, a tick or a finished call. Until the store
// has data the whole content is hidden and the method stops there.
void MeetingInviteDialog::showSharing()
{
    const std::optional<MeetingPeopleData>& data = m_store.data();
    content()->setVisible(data.has_value());
    if (!data)
        return;

    // Rows are kept by person, so a tick, a reply or a poll leaves the keyboard where it was.
    const QList<Teammate> mates = data->teammates.value_or(QList<Teammate>());
    int index = 0;
    // Creates a row for a new user id and keeps the row of a known one. The update callback is
    // empty because a row's look also needs its position, which the callback is not given; the
    // loop below supplies it.
    m_teamRows->show(
        mates, [](const Teammate& mate) { return mate.userId; },
        [this](const Teammate& mate) -> PlainPress* {
            auto* row = new InviteTeammateRow(m_teamHost);
            connect(row, &PlainPress::clicked, this, [this, userId = mate.userId] { toggle(userId); });
            return row;
        },
        [](PlainPress&, const Teammate&) {});
    // Rows and teammates are paired by position. This relies on show() leaving one row per entry
    // in the order of the list, so the user ids must be distinct.
    for (PlainPress* row : m_teamRows->rows()) {
        const Teammate& mate = mates.at(index);
        static_cast<InviteTeammateRow*>(row)->setShown(
            {mate.name, mate.teamAccess == QLatin1String("view"), index, m_picked.contains(mate.userId)});
        ++index;
    }
    m_teamHost->setVisible(!mates.isEmpty());
    // An empty team list has two meanings: with nobody given access there is no one to invite yet,
    // otherwise everyone has been invited already.
    m_emptyTeam->setText(data->people.isEmpty() ? QStringLiteral("Invite people to your team in Profile \u2192 Team first.")
                                                : QStringLiteral("Everyone on your team already has access."));
    m_emptyTeam->parentWidget()->setVisible(mates.isEmpty());

    // The count includes the owner, who is not in people: two shares give "People with access ·
    // 3". With no shares the number is left out.
    m_heading->setText(data->people.isEmpty()
                           ? QStringLiteral("People with access")
                           : QStringLiteral("People with access \u00B7 %1").arg(data->people.size() + 1));
    // The owner first, then everyone given access; the owner's key cannot be a share's.
    QList<std::optional<MeetingPerson>> people{std::nullopt};
    for (const MeetingPerson& person : data->people)
        people.append(person);
    // The end control is built once per share and its menu remembers the share's id. Keying by
    // that id keeps an open or focused menu in place when the data changes; its text is brought up
    // to date in the loop below.
    m_peopleRows->show(
        people,
        [](const std::optional<MeetingPerson>& person) { return person ? person->shareId : QString(QChar(u'\0')); },
        [this](const std::optional<MeetingPerson>& person) -> QWidget* {
            return new InvitePersonRow(person ? accessButton(person->shareId) : ownerChip(), m_peopleHost);
        },
        [](QWidget&, const std::optional<MeetingPerson>&) {});
    // Entry 0 is the empty optional standing for the owner, so the first share has i = 1, and that
    // number also goes to its face.
    for (qsizetype i = 0; i < people.size(); ++i) {
        auto* row = static_cast<InvitePersonRow*>(m_peopleRows->rows().at(i));
        if (!people.at(i)) {
            row->setShown({{data->owner.name, 0, true, false, 34},
                           QStringLiteral("Recorded this meeting"),
                           data->owner.you,
                           false});
            continue;
        }
        const MeetingPerson& person = *people.at(i);
        const bool editing = data->editor && data->editor->userId == person.userId;
        row->setShown({{person.name, int(i), false, editing, 34},
                       person.openedAt ? QStringLiteral("Has opened it") : QStringLiteral("Not opened yet"),
                       person.you,
                       true});
        // Valid for shares alone: the owner's row ends in a chip and has left the loop by the
        // continue above.
        auto* menu = static_cast<QToolButton*>(row->trailing());
        menu->setText(inviteAccessLabel(person.access));
        menu->setAccessibleName(QStringLiteral("Access for ") + person.name);
    }
    refreshControls();
}

// Made without a parent; InvitePersonRow adopts it.
QWidget* MeetingInviteDialog::ownerChip()
{
    auto* chip = new RoundedBlock({Palette::cobaltSoft, std::nullopt, 100, RoundedBlock::Corners::continuous}, nullptr);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(qRound(pt(10)), qRound(pt(4)), qRound(pt(10)), qRound(pt(4)));
    row->addWidget(kitLine(QStringLiteral("Owner"), Fonts::figtree(12, QFont::DemiBold), Palette::cobalt, chip));
    return chip;
}

// Builds the button and its menu but no text. showSharing writes the label from the store, so
// picking an entry does not change it until a reply arrives, and a failed call leaves the former
// access on display.
QToolButton* MeetingInviteDialog::accessButton(const QString& shareId)
{
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("AccessMenu"));
    menuButton->setFont(Fonts::figtree(14));
    menuButton->setCursor(Qt::PointingHandCursor);
    // A press opens the menu directly, as the button has no action of its own.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The sizes go through pt() and are rounded, since style sheets take pixels here. The menu
    // arrow is removed by giving its indicator no image and no width.
    menuButton->setStyleSheet(QStringLiteral("QToolButton{background:white;border:1px solid %1;border-radius:%2px;"
                                             "padding:0 %3px;min-height:%4px;color:%5;}"
                                             "QToolButton::menu-indicator{image:none;width:0;}")
                                  .arg(Palette::lineStrong.name())
                                  .arg(qRound(pt(10)))
                                  .arg(qRound(pt(12)))
                                  .arg(qRound(pt(34)))
                                  .arg(Palette::ink.name()));
    // The button owns the menu. The lambdas copy shareId because they run long after this call's
    // reference has ended.
    auto* menu = new QMenu(menuButton);
    menu->addAction(QStringLiteral("Can edit"), this, [this, shareId] { setAccess(shareId, QStringLiteral("edit")); });
    menu->addAction(QStringLiteral("Can view"), this, [this, shareId] { setAccess(shareId, QStringLiteral("view")); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove access"), this,
                    [this, shareId] { setAccess(shareId, QStringLiteral("remove")); });
    menuButton->setMenu(menu);
    return menuButton;
}
