/*
 * Holds one board pack while it is edited and sends its changes to the service. The edit methods
 * hand a request maker to change(), directly or through simple(); changeNow() calls it with the
 * current pack and runs the request in m_action, and the reply replaces m_pack whole. The board
 * book download and the deletion bring back no pack and run in m_aside, whose failures land in
 * m_action's error through fail(). Views follow through changed(), while forSheet() turns a change
 * that was not applied into an exception.
 */
#include "board/packs/BoardPackEditor.h"

#include "board/packs/BoardPackTexts.h"
#include "net/Multipart.h"
#include "net/PelmarAPI.h"
#include "platform/Clipboard.h"
#include "platform/FilePanels.h"
#include "platform/OnWorker.h"
#include "platform/SaveFile.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"

#include <QPointer>

namespace {
const QString kPackEditorFallback = QStringLiteral("Something went wrong. Try again.");

// The strings are taken by value because the coroutine goes on after the lambda that started it
// has returned. The file is read inside the coroutine, so a read failure travels with the task and
// reaches m_action like a failed request.
QCoro::Task<BoardPackResponse> uploadPaperFromDisk(PelmarAPI& api, QString packId, QString path,
                                              std::optional<QString> itemId)
{
    // A file that cannot be read fails here, before anything is sent.
    MultipartFile file = Multipart::filePartFromDisk(path);
    QCoro::Task<BoardPackResponse> call = pelmar::addPaper(api, packId, std::move(file), std::move(itemId));
    co_return co_await call;
}

QCoro::Task<BoardPackResponse> replacePaperFromDisk(PelmarAPI& api, QString documentId, QString path)
{
    MultipartFile file = Multipart::filePartFromDisk(path);
    QCoro::Task<BoardPackResponse> call = pelmar::replacePaperFile(api, documentId, std::move(file));
    co_return co_await call;
}
// Fetches the board book, asks where it goes and writes it there; stops once the editor has gone or a newer run began.
QCoro::Task<void> fetchAndSaveBoardBook(PelmarAPI& api, FilePanels& panels, QString packId, QString title,
                                        LatestAction::Still still)
{
    QCoro::Task<QByteArray> fetching = pelmar::boardBook(api, packId);
    const QByteArray bytes = co_await fetching;
    // Time passes at an await, so the check is made before the panel opens and again before
    // writing. Once the write has begun it is carried through.
    if (!still())
        co_return;
    QCoro::Task<std::optional<QString>> choosing
        = panels.chooseSavePath(QString(), boardpack::boardBookFileName(title), {QStringLiteral("PDF (*.pdf)")});
    const std::optional<QString> path = co_await choosing;
    if (!still() || !path || path->isEmpty())
        co_return;
    const QString target = *path;
    // The worker gets its own copies of path and bytes and touches nothing of the editor. Its
    // reply is the failure's text, empty when the file was written.
    QCoro::Task<QString> writing = onWorker([target, bytes] { return saveWholeFile(target, bytes); });
    const QString failure = co_await writing;
    if (!failure.isEmpty())
        throw UserError(failure);
}
} // namespace

// Two actions are kept so that a download and an edit do not supersede each other. m_action has no
// failure handler and keeps its own error, while m_aside hands its text to fail(), so there is one
// error to show.
BoardPackEditor::BoardPackEditor(PelmarAPI& api, Opened opened, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_opened(std::move(opened))
    , m_action({[this] { emit changed(); }, kPackEditorFallback, {}})
    , m_aside({[this] { emit changed(); }, kPackEditorFallback, [this](const QString& failure) { fail(failure); },
               LatestAction::Start::silent})
{
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(kCopiedMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        if (setIfChanged(m_copied, false))
            emit changed();
    });
}

// Nothing comes back before a pack is loaded, when the pack has no meeting, or when its meeting is
// not among those handed over at opening.
std::optional<PelmarMeeting> BoardPackEditor::linkedMeeting() const
{
    if (!m_pack || !m_pack->pelmarMeetingId)
        return std::nullopt;
    for (const PelmarMeeting& meeting : m_opened.meetings)
        if (meeting.id == *m_pack->pelmarMeetingId)
            return meeting;
    return std::nullopt;
}

QCoro::Task<bool> BoardPackEditor::load()
{
    return change([this](const BoardPackDetail&) -> std::optional<QCoro::Task<BoardPackResponse>> {
        return pelmar::boardPack(m_api, m_opened.packId);
    });
}

QCoro::Task<bool> BoardPackEditor::change(Change make)
{
    // The request is made inside changeNow() and not here, so the maker sees the pack held when
    // its turn comes. No value from m_changes counts as not applied.
    QCoro::Task<std::optional<bool>> turn = m_changes.run([this, make = std::move(make)] { return changeNow(make); });
    const std::optional<bool> applied = co_await turn;
    co_return applied.value_or(false);
}

QCoro::Task<bool> BoardPackEditor::changeNow(Change make)
{
    // The load is the only change made before there is a pack; it ignores the pack it is given.
    const BoardPackDetail none;
    std::optional<QCoro::Task<BoardPackResponse>> call = make(m_pack ? *m_pack : none);
    if (!call)
        co_return false;
    QCoro::Task<BoardPackResponse> request = std::move(*call);
    // The reply carries the whole pack, so no edit method patches m_pack itself and what is shown
    // is what the service answered.
    const auto apply = [this](BoardPackResponse reply) { m_pack = std::move(reply.pack); };
    QCoro::Task<bool> running = m_action.run(this, std::move(request), apply);
    co_return co_await running;
}

void BoardPackEditor::setPack(BoardPackDetail pack)
{
    if (setIfChanged(m_pack, std::optional<BoardPackDetail>(std::move(pack))))
        emit changed();
}

void BoardPackEditor::setPortal(std::optional<DeskPortal> portal)
{
    if (setIfChanged(m_opened.portal, std::move(portal)))
        emit changed();
}

QCoro::Task<bool> BoardPackEditor::simple(std::function<QCoro::Task<BoardPackResponse>(const BoardPackDetail&)> make)
{
    return change([make = std::move(make)](const BoardPackDetail& pack)
                      -> std::optional<QCoro::Task<BoardPackResponse>> {
        // changeNow() passes an empty pack while none is loaded, and its empty id stops the
        // request here. Makers that ignore their argument are covered by this too.
        if (pack.id.isEmpty())
            return std::nullopt;
        return make(pack);
    });
}

QCoro::Task<bool> BoardPackEditor::setPublished(bool published)
{
    return simple([this, published](const BoardPackDetail& pack) { return pelmar::publishPack(m_api, pack.id, published); });
}

QCoro::Task<bool> BoardPackEditor::saveDetails(pelmar::PackBody body)
{
    return simple([this, body](const BoardPackDetail& pack) { return pelmar::updatePack(m_api, pack.id, body); });
}

QCoro::Task<bool> BoardPackEditor::saveItem(pelmar::ItemBody body, std::optional<QString> itemId)
{
    return simple([this, body, itemId](const BoardPackDetail& pack) {
        return itemId ? pelmar::updateItem(m_api, *itemId, body) : pelmar::addItem(m_api, pack.id, body);
    });
}

QCoro::Task<bool> BoardPackEditor::deleteItem(QString itemId)
{
    return simple([this, itemId](const BoardPackDetail&) { return pelmar::deleteItem(m_api, itemId); });
}

QCoro::Task<bool> BoardPackEditor::moveItem(QString itemId, int step)
{
    return change([this, itemId, step](const BoardPackDetail& pack) -> std::optional<QCoro::Task<BoardPackResponse>> {
        QList<QString> ids;
        for (const BoardItem& item : pack.items)
            ids.append(item.id);
        // With items a, b, c, moving b by 1 gives from 1 and to 2 and sends a, c, b. Moving a by
        // -1 gives to -1 and sends nothing, as does an id that is not in the pack. The two items
        // trade places, so a step of 2 from a would send c, b, a.
        const qsizetype from = ids.indexOf(itemId);
        const qsizetype to = from + step;
        if (from < 0 || to < 0 || to >= ids.size())
            return std::nullopt;
        ids.swapItemsAt(from, to);
        return pelmar::orderItems(m_api, pack.id, pelmar::OrderBody{ids});
    });
}

QCoro::Task<bool> BoardPackEditor::movePaper(QString documentId, QString itemId)
{
    return simple([this, documentId, itemId](const BoardPackDetail&) {
        return pelmar::movePaper(m_api, documentId, itemId);
    });
}

QCoro::Task<bool> BoardPackEditor::renamePaper(QString documentId, QString name)
{
    const QString trimmed = trimSpacesAndTabs(name);
    return change([this, documentId, trimmed](const BoardPackDetail&) -> std::optional<QCoro::Task<BoardPackResponse>> {
        if (trimmed.isEmpty())
            return std::nullopt;
        return pelmar::renamePaper(m_api, documentId, trimmed);
    });
}

QCoro::Task<bool> BoardPackEditor::removePaper(QString documentId)
{
    return simple([this, documentId](const BoardPackDetail&) { return pelmar::deletePaper(m_api, documentId); });
}

QCoro::Task<void> BoardPackEditor::uploadPapers(QStringList paths, std::optional<QString> itemId)
{
    const QPointer<BoardPackEditor> self(this);
    for (const QString& path : paths) {
        QCoro::Task<bool> one = change([this, path, itemId](const BoardPackDetail&) -> std::optional<QCoro::Task<BoardPackResponse>> {
            return uploadPaperFromDisk(m_api, m_opened.packId, path, itemId);
        });
        // Papers go up one after another, in the order given. The result is not looked at, so a
        // file that fails does not hold back those after it.
        co_await one;
        if (!self)
            co_return;
    }
}

QCoro::Task<bool> BoardPackEditor::replacePaper(QString documentId, QString path)
{
    return simple([this, documentId, path](const BoardPackDetail&) { return replacePaperFromDisk(m_api, documentId, path); });
}

QCoro::Task<bool> BoardPackEditor::addFromMeeting(QString what)
{
    const std::optional<PelmarMeeting> meeting = linkedMeeting();
    if (!meeting)
        co_return false;
    const QString meetingId = meeting->id;
    QCoro::Task<bool> adding = simple([this, meetingId, what](const BoardPackDetail& pack) {
        // The paper goes under the first agenda item of the pack held when the request is made; a
        // pack without items sends no item id.
        std::optional<QString> first;
        if (!pack.items.isEmpty())
            first = pack.items.first().id;
        return pelmar::addPaperFromMeeting(m_api, pack.id, pelmar::FromMeetingBody{meetingId, what, first});
    });
    co_return co_await adding;
}

QCoro::Task<bool> BoardPackEditor::addComment(pelmar::CommentBody body)
{
    return simple([this, body](const BoardPackDetail& pack) { return pelmar::addComment(m_api, pack.id, body); });
}

QCoro::Task<bool> BoardPackEditor::resolveComment(QString commentId, bool resolved)
{
    return simple([this, commentId, resolved](const BoardPackDetail&) {
        return pelmar::resolveComment(m_api, commentId, resolved);
    });
}

QString BoardPackEditor::takeError(const QString& fallback)
{
    // Reading the error also clears it, so a text shown in a sheet does not stay on in the editor
    // as well. The fallback covers a change that was declined without a request and left no error.
    const QString text = m_action.error();
    if (text.isEmpty())
        return fallback;
    m_action.clearError();
    emit changed();
    return text;
}

QCoro::Task<> BoardPackEditor::forSheet(QCoro::Task<bool> change, QString fallback)
{
    const QPointer<BoardPackEditor> self(this);
    const bool ok = co_await change;
    // After the await the editor may be gone; its error can no longer be read, and the fallback is
    // thrown instead.
    if (!ok)
        throw UserError(self ? takeError(fallback) : fallback);
}

void BoardPackEditor::fail(const QString& text)
{
    m_action.setError(text);
    emit changed();
}

QCoro::Task<void> BoardPackEditor::downloadBoardBook(FilePanels& panels)
{
    if (!m_pack)
        co_return;
    // The coroutine copies id and title when it starts, so a reply that replaces m_pack meanwhile
    // does not disturb it. panels is held by reference and has to outlive the run.
    const auto steps = [this, &panels](const LatestAction::Still& still) {
        return fetchAndSaveBoardBook(m_api, panels, m_pack->id, m_pack->title, still);
    };
    QCoro::Task<bool> running = m_aside.runSteps(this, QString(), steps, [] {});
    co_await running;
}

QCoro::Task<bool> BoardPackEditor::deletePack()
{
    if (!m_pack)
        co_return false;
    // The reply is no pack, so it is not applied: m_pack stays as it was and the caller acts on
    // the returned bool.
    QCoro::Task<PelmarJSON> deleting = pelmar::deletePack(m_api, m_pack->id);
    QCoro::Task<bool> running = m_aside.run(this, std::move(deleting), [](const PelmarJSON&) {});
    co_return co_await running;
}

void BoardPackEditor::copyPapersReady(Clipboard& clipboard)
{
    if (!m_pack || !m_opened.portal)
        return;
    clipboard.setText(boardpack::papersReadyText(m_pack->title, m_opened.portal->link, m_opened.portal->code));
    // One timer, restarted by every copy: an earlier copy's reset never cuts a later one short.
    m_copiedTimer.start();
    // A repeated copy within the interval restarts the timer but is not announced again, since the
    // flag is already set.
    if (setIfChanged(m_copied, true))
        emit changed();
}

QCoro::Task<bool> BoardPackEditor::saveResolution(pelmar::ResolutionBody body, std::optional<QString> resolutionId)
{
    return simple([this, body, resolutionId](const BoardPackDetail& pack) {
        return resolutionId ? pelmar::updateResolution(m_api, *resolutionId, body)
                            : pelmar::addResolution(m_api, pack.id, body);
    });
}

QCoro::Task<bool> BoardPackEditor::openVoting(QString resolutionId)
{
    return simple([this, resolutionId](const BoardPackDetail&) { return pelmar::openResolution(m_api, resolutionId); });
}

QCoro::Task<bool> BoardPackEditor::closeVoting(QString resolutionId)
{
    return simple([this, resolutionId](const BoardPackDetail&) { return pelmar::closeResolution(m_api, resolutionId); });
}

QCoro::Task<bool> BoardPackEditor::setOutcome(QString resolutionId, QString outcome)
{
    return simple([this, resolutionId, outcome](const BoardPackDetail&) {
        return pelmar::setOutcome(m_api, resolutionId, pelmar::OutcomeBody{outcome});
    });
}

QCoro::Task<bool> BoardPackEditor::deleteResolution(QString resolutionId)
{
    return simple([this, resolutionId](const BoardPackDetail&) { return pelmar::deleteResolution(m_api, resolutionId); });
}

QCoro::Task<bool> BoardPackEditor::addAction(pelmar::ActionBody body)
{
    return simple([this, body](const BoardPackDetail& pack) { return pelmar::addAction(m_api, pack.id, body); });
}

QCoro::Task<bool> BoardPackEditor::setActionDone(QString actionId, bool done)
{
    return simple([this, actionId, done](const BoardPackDetail&) { return pelmar::markActionDone(m_api, actionId, done); });
}

QCoro::Task<bool> BoardPackEditor::deleteAction(QString actionId)
{
    // The action is not taken out of m_pack here; the list changes when the reply replaces the
    // pack.
    return simple([this, actionId](const BoardPackDetail&) { return pelmar::deleteAction(m_api, actionId); });
}
