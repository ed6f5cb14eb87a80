#include "meeting/MeetingPageState.h"

#include "book/DisplayHelpers.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/SignalOrGone.h"

#include <QScopeGuard>
#include <chrono>

namespace {
// The pages gone whose edits, lock or saves are still on their way.
QList<QPointer<MeetingPageState>>& leavingPages()
{
    static QList<QPointer<MeetingPageState>> pages;
    return pages;
}
} // namespace

MeetingPageState::MeetingPageState(MeetingModel* model, MeetingPeople* people, QObject* parent)
    : QObject(parent), m_model(model), m_people(people)
{
    m_model->setParent(this);
    if (m_people)
        m_people->setParent(this);
    m_minutesEmpty = m_model->minutes().text().isEmpty();

    // Each reacts to a later change only; the model announces nothing that did not change.
    connect(m_model, &MeetingModel::storedIdChanged, this, [this] {
        if (!m_left && m_people)
            m_people->open(m_model->storedId());
        syncAsk();
    });
    connect(m_model, &MeetingModel::tabChanged, this, &MeetingPageState::syncAsk);
    connect(m_model, &MeetingModel::titleChanged, this, &MeetingPageState::syncAsk);
    connect(m_model, &MeetingModel::changed, this, &MeetingPageState::followMinutes);
    connect(&m_model->minutes(), &MinutesSession::loadingChanged, this, &MeetingPageState::syncAsk);
    // A lock gone to someone else makes the editor read-only until the user takes it again: their text stays to
    // be copied, and nothing of it is saved over the new holder's.
    if (m_people)
        connect(m_people, &MeetingPeople::changed, this, [this] {
            if (MinutesEditor* editor = m_model->editor(); editor && !m_people->lockLost().isEmpty())
                editor->setReadOnly(true);
        });
    connect(m_model, &MeetingModel::editingChanged, this, [this](bool editing) {
        syncAsk();
        if (!editing && !m_left)
            detached(this, releaseLock(), "meeting editing lock release");
    });
}

MeetingPageState::~MeetingPageState() = default;

MeetingPageState* MeetingPageState::of(MeetingModel& model)
{
    return qobject_cast<MeetingPageState*>(model.parent());
}

QString MeetingPageState::access() const
{
    return m_people ? m_people->access() : QStringLiteral("owner");
}

void MeetingPageState::followMinutes()
{
    const bool empty = m_model->minutes().text().isEmpty();
    if (!setIfChanged(m_minutesEmpty, empty))
        return;
    syncAsk();
}

void MeetingPageState::syncAsk()
{
    if (m_left)
        return;
    MeetingAskState next;
    next.onScreen = true;
    next.editing = m_model->editing() && m_model->tab() == MeetingTab::minutes;
    next.hidden = m_model->tab() == MeetingTab::minutes;
    next.id = m_model->storedId();
    next.title = m_model->title();
    const std::optional<QString> day = m_model->day();
    next.day = day ? book::shortDateLabel(*day, m_model->clock()) : QString();
    if (!setIfChanged(m_ask, next))
        return;
    Q_EMIT askChanged();
}

void MeetingPageState::appear()
{
    detached(this, runAppear(), "meeting page appear");
}

QCoro::Task<void> MeetingPageState::runAppear()
{
    QPointer<MeetingPageState> self(this);
    QCoro::Task<void> earlier = earlierPagesLeft();
    co_await earlier;
    if (!self || m_left)
        co_return;
    QCoro::Task<void> loading = m_model->load();
    co_await loading;
    if (!self || m_left)
        co_return;
    syncAsk();
    if (m_people)
        m_people->open(m_model->storedId());
}

QCoro::Task<void> MeetingPageState::earlierPagesLeft()
{
    // A page of this meeting just left may still be sending the ticks and owners given there: read before they
    // land, the meeting would show, and this page's next save of the list send back, the items as they were.
    const std::optional<QString> id = m_model->ref().id;
    if (!id)
        co_return;
    QPointer<MeetingPageState> self(this);
    const QList<QPointer<MeetingPageState>> pages = leavingPages();
    for (const QPointer<MeetingPageState>& page : pages) {
        if (!page || page->m_model->storedId() != id)
            continue;
        QCoro::Task<void> saving = page->m_model->actionItemsSaved();
        co_await saving;
        if (!self)
            co_return;
    }
}

void MeetingPageState::selectTab(MeetingTab tab)
{
    // Leaving the editor: the lock goes once its edits are saved (the editing observer).
    m_model->setEditing(false);
    m_model->setTab(tab);
}

void MeetingPageState::edit()
{
    detached(this, runEdit(), "meeting editing lock");
}

void MeetingPageState::setStartingEdit(bool starting)
{
    if (setIfChanged(m_startingEdit, starting))
        Q_EMIT startingEditChanged();
}

QCoro::Task<void> MeetingPageState::runEdit()
{
    QPointer<MeetingPageState> self(this);
    if (!m_model->editor() || m_startingEdit)
        co_return;
    m_editDropped = false;
    setStartingEdit(true);
    bool taken = true;
    if (m_people) {
        QCoro::Task<bool> taking = m_people->beginEditing();
        taken = co_await taking;
    }
    if (!self)
        co_return;
    QString unread;
    if (taken && !m_left && m_people && !m_editDropped) {
        // Someone else may have saved the minutes since this page read them, and a save from the editor carries no
        // version: with the lock held, the editor opens the minutes as the service has them now.
        QCoro::Task<QString> reading = m_model->readMinutesAgain();
        unread = co_await reading;
        if (!self)
            co_return;
    }
    setStartingEdit(false);
    // Dropped: the session's end has given the lock back.
    if (m_left || !taken || m_editDropped)
        co_return;
    if (!unread.isEmpty()) {
        QCoro::Task<void> giving = m_people->cancelEditing(unread);
        co_await giving;
        co_return;
    }
    if (MinutesEditor* editor = m_model->editor())
        editor->setReadOnly(false);
    m_model->setEditing(true);
}

void MeetingPageState::closeEditor()
{
    m_model->setEditing(false);
}

QCoro::Task<void> MeetingPageState::flushWithinLimit()
{
    MinutesEditor* editor = m_model->editor();
    // A read-only editor holds text that is not to be saved.
    if (!editor || !editor->hasWebView() || editor->readOnly())
        co_return;
    m_flushDone = false;
    QPointer<MeetingPageState> self(this);
    QPointer<MinutesEditor> target(editor);
    detached(this, [](QPointer<MinutesEditor> target, QPointer<MeetingPageState> self) -> QCoro::Task<void> {
        if (target) {
            QCoro::Task<bool> flushing = target->flush();
            co_await flushing;
        }
        if (self) {
            self->m_flushDone = true;
            Q_EMIT self->flushEnded();
        }
    }(target, self), "minutes editor flush");
    if (!self || m_flushDone)
        co_return;
    const std::chrono::milliseconds limit(m_flushLimitMs);
    SignalOrGone<MeetingPageState> flushed(this, &MeetingPageState::flushEnded, limit);
    co_await flushed;
}

QCoro::Task<void> MeetingPageState::releaseLock()
{
    QPointer<MeetingPageState> self(this);
    // Last work until it ends, however it ends.
    ++m_releasing;
    const auto ended = qScopeGuard([self] {
        if (!self)
            return;
        --self->m_releasing;
        Q_EMIT self->releaseEnded();
    });
    QCoro::Task<void> flushing = flushWithinLimit();
    co_await flushing;
    // The lock has two writers: this release and an Edit. An Edit pressed during the flush found the lock held and
    // goes on with it while it reads the minutes again, so the lock stays for it as for an editing taken up again.
    if (!self || m_left || !m_people || m_model->editing() || m_startingEdit)
        co_return;
    QCoro::Task<void> ending = m_people->endEditing();
    co_await ending;
}

QCoro::Task<void> MeetingPageState::finishEditing()
{
    QPointer<MeetingPageState> self(this);
    // A close still on its way ends first; an editing taken up again meanwhile is finished after it.
    while (m_releasing > 0) {
        SignalOrGone<MeetingPageState> released(this, &MeetingPageState::releaseEnded);
        co_await released;
        if (!self)
            co_return;
    }
    if (!hasLastWork())
        co_return;
    if (m_left) {
        SignalOrGone<MeetingPageState> left(this, &MeetingPageState::leaveEnded);
        co_await left;
        co_return;
    }
    if (m_startingEdit && !m_model->editing()) {
        // An Edit still reading the minutes (behind a save, maybe, for as long as its request may take) would open
        // the editor after the end: it opens nothing, and the lock goes back now. A lock still being taken goes back
        // once it is, on the line of its take.
        m_editDropped = true;
        while (m_people && m_people->takingLock()) {
            SignalOrGone<MeetingPeople> taken(m_people, &MeetingPeople::changed);
            co_await taken;
            if (!self)
                co_return;
        }
        if (!m_people)
            co_return;
        QCoro::Task<void> giving = m_people->endEditing();
        co_await giving;
        co_return;
    }
    QCoro::Task<void> flushing = flushWithinLimit();
    co_await flushing;
    if (!self || !m_people)
        co_return;
    QCoro::Task<void> ending = m_people->endEditing();
    co_await ending;
}

void MeetingPageState::leave()
{
    if (m_left)
        return;
    const bool held = m_model->editing();
    m_ask = MeetingAskState{};
    Q_EMIT askChanged();
    m_left = true;
    m_leaving = true;
    leavingPages().removeIf([](const QPointer<MeetingPageState>& page) { return !page; });
    leavingPages().append(this);
    setParent(nullptr);
    detached(this, runLeave(held), "meeting page leave");
}

QCoro::Task<void> MeetingPageState::runLeave(bool heldLock)
{
    QPointer<MeetingPageState> self(this);
    Q_UNUSED(heldLock)
    QCoro::Task<void> flushing = flushWithinLimit();
    co_await flushing;
    if (!self)
        co_return;
    // Gives up the lock when it is held, now that the edits are saved.
    if (m_people) {
        QCoro::Task<void> releasing = m_people->leave();
        co_await releasing;
        if (!self)
            co_return;
    }
    // A tick or an owner still waiting its turn behind another's save would end with the model: the model stays
    // until they are sent. No timer of ours: each request ends by the client's own time-out, and a save asked while
    // another waits replaces it, so no more than two are ever left.
    QCoro::Task<void> saving = m_model->actionItemsSaved();
    co_await saving;
    if (!self)
        co_return;
    m_leaving = false;
    leavingPages().removeAll(this);
    Q_EMIT leaveEnded();
    deleteLater();
}
