#pragma once
#include "board/portal/DeskPortal.h"
#include "book/BoardPackCalls.h"
#include "book/JurisdictionRecords.h"
#include "book/records/BoardPackRecords.h"
#include "book/records/MeetingRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class Clipboard;
class FilePanels;
class PelmarAPI;

// The board pack editor's state: the pack as the service last sent it, the busy flag and the words of the last
// failure. Every change is one request whose reply, the whole pack, replaces the copy here. Changes run one at a
// time in the order asked, each request made from the pack as it stands when its turn comes, so two quick reorders
// build on each other instead of undoing one another. Each change reports whether it succeeded, so a sheet or a
// composer that asked keeps what was typed on a failure.
class BoardPackEditor : public QObject {
    Q_OBJECT
public:
    struct Opened {
        QString packId;
        QList<PelmarMeeting> meetings;     // the company's, for the linked meeting
        std::optional<DeskPortal> portal;  // as the board tab last loaded it
        bool library = false;              // the company's reference library instead of a pack
        // The company's rule book as it stands when asked (the books may load after the editor opens).
        std::function<std::optional<PelmarJurisdiction>()> rules = {};
    };
    // Makes a change's request from the pack as it now stands; none sends nothing.
    using Change = std::function<std::optional<QCoro::Task<BoardPackResponse>>(const BoardPackDetail&)>;

    static constexpr int kCopiedMs = 1600;

    BoardPackEditor(PelmarAPI& api, Opened opened, QObject* parent = nullptr);

    PelmarAPI& api() const { return m_api; }
    const QString& packId() const { return m_opened.packId; }
    bool library() const { return m_opened.library; }
    const std::optional<DeskPortal>& portal() const { return m_opened.portal; }
    std::optional<PelmarJurisdiction> rules() const { return m_opened.rules ? m_opened.rules() : std::nullopt; }
    const std::optional<BoardPackDetail>& pack() const { return m_pack; }
    bool busy() const { return m_action.busy(); }
    // The words of the last failure, shown under the agenda unless a sheet or card that asked shows them itself.
    const QString& error() const { return m_action.error(); }
    // The last failure's words (else `fallback`) for the sheet or card that shows them in its own place: the agenda
    // no longer does.
    QString takeError(const QString& fallback = {});
    // Awaits a change asked by a sheet that shows its failure itself: a failure throws its words (else `fallback`).
    QCoro::Task<> forSheet(QCoro::Task<bool> change, QString fallback);
    bool copied() const { return m_copied; }
    // The company meeting the pack names, if the company has it.
    std::optional<PelmarMeeting> linkedMeeting() const;

    // How long "Copied" stays after the last copy (tests shorten it).
    void setCopiedInterval(int ms) { m_copiedTimer.setInterval(ms); }

    QCoro::Task<bool> load();
    // Runs one change after those asked before it. False when it failed, sent nothing or the editor went away.
    QCoro::Task<bool> change(Change make);
    // A card's own request answered with this pack.
    void setPack(BoardPackDetail pack);
    // The board tab's portal once its load answers (an editor opened on a start pack comes before it).
    void setPortal(std::optional<DeskPortal> portal);

    QCoro::Task<bool> setPublished(bool published);
    QCoro::Task<bool> saveDetails(pelmar::PackBody body);
    // Saves an item: PATCH when `itemId` is given, else a new item.
    QCoro::Task<bool> saveItem(pelmar::ItemBody body, std::optional<QString> itemId);
    QCoro::Task<bool> deleteItem(QString itemId);
    // Moves the item one place up (-1) or down (+1) from where it is when the move's turn comes.
    QCoro::Task<bool> moveItem(QString itemId, int step);
    QCoro::Task<bool> movePaper(QString documentId, QString itemId);
    // The name loses spaces and tabs at both ends; nothing left sends nothing.
    QCoro::Task<bool> renamePaper(QString documentId, QString name);
    QCoro::Task<bool> removePaper(QString documentId);
    // Uploads the files one after another, each streamed from disk; a failure does not stop the rest, and the
    // last failure's words remain.
    QCoro::Task<void> uploadPapers(QStringList paths, std::optional<QString> itemId);
    QCoro::Task<bool> replacePaper(QString documentId, QString path);
    // Adds the linked meeting's "notice" or "minutes" under the pack's first item.
    QCoro::Task<bool> addFromMeeting(QString what);
    QCoro::Task<bool> addComment(pelmar::CommentBody body);
    QCoro::Task<bool> resolveComment(QString commentId, bool resolved);
    // Resolutions: a new one or a draft edited, voting opened (or reopened) and closed, the outcome, deletion.
    QCoro::Task<bool> saveResolution(pelmar::ResolutionBody body, std::optional<QString> resolutionId);
    QCoro::Task<bool> openVoting(QString resolutionId);
    QCoro::Task<bool> closeVoting(QString resolutionId);
    QCoro::Task<bool> setOutcome(QString resolutionId, QString outcome);
    QCoro::Task<bool> deleteResolution(QString resolutionId);
    // Action items: a new one, ticked off or back, removed.
    QCoro::Task<bool> addAction(pelmar::ActionBody body);
    QCoro::Task<bool> setActionDone(QString actionId, bool done);
    QCoro::Task<bool> deleteAction(QString actionId);

    // Fetches the board book and saves it where the user chooses. Not a change: busy stays as it is.
    QCoro::Task<void> downloadBoardBook(FilePanels& panels);
    // Deletes the pack (asked first by the caller); true when deleted.
    QCoro::Task<bool> deletePack();
    // Puts the papers-ready message on the clipboard; "Copied" shows until kCopiedMs after the last copy.
    void copyPapersReady(Clipboard& clipboard);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> simple(std::function<QCoro::Task<BoardPackResponse>(const BoardPackDetail&)> make);
    // The change once its turn has come.
    QCoro::Task<bool> changeNow(Change make);
    void fail(const QString& text);

    PelmarAPI& m_api;
    Opened m_opened;
    std::optional<BoardPackDetail> m_pack;
    LatestAction m_action;
    // The board book's download and the pack's deletion: not changes, so busy stays as it is.
    LatestAction m_aside;
    SerialActions m_changes;
    bool m_copied = false;
    QTimer m_copiedTimer;
};
