#pragma once
#include "book/records/BoardPackRecords.h"
#include "platform/LatestAction.h"
#include "ui/KeyedRows.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>

class BoardPackEditor;
class Clock;
class PmButton;
class QPlainTextEdit;
class QVBoxLayout;
class KitText;

// A text box with a post button. The trimmed text goes to `onPost`; the box empties only when the post succeeded,
// so a failed one keeps what was typed. Compact boxes are smaller and their button reads "Reply".
class Composer : public QWidget {
    Q_OBJECT
public:
    using Post = std::function<QCoro::Task<bool>(QString)>;
    Composer(const QString& placeholder, bool compact, Post onPost, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    PmButton* postButton() const { return m_post; }
    bool busy() const { return m_call.busy(); }
    void post();

Q_SIGNALS:
    // A post succeeded.
    void posted();

private:
    QCoro::Task<void> posting(QString text);
    void refresh();

    Post m_onPost;
    bool m_compact;
    QPlainTextEdit* m_editor;
    KitText* m_placeholder;
    PmButton* m_post;
    LatestAction m_call; // its failure is the editor's to show
};

// When the comments are shown, and the zone their days are told in: the clock's.
struct CommentTimes {
    QDateTime now;
    QTimeZone zone;
};

// One thread: its first comment and the replies, then "Reply" (opening a reply box) and "Mark resolved" or
// "Reopen". Dimmed while resolved.
class CommentThread : public QWidget {
    Q_OBJECT
public:
    CommentThread(BoardComment root, QList<BoardComment> replies, Composer::Post onReply,
                  std::function<void(bool)> onResolve, const CommentTimes& now, QWidget* parent = nullptr);

    const BoardComment& root() const { return m_root; }
    // Draws the thread's comments again when they changed; an open reply box stays as it is.
    void setComments(BoardComment root, QList<BoardComment> replies, const CommentTimes& now);
    Composer* replyBox() const { return m_reply; }
    void setReplying(bool replying);
    bool replying() const { return m_reply != nullptr; }
    QWidget* replyButton() const { return m_replyButton; }
    QWidget* resolveButton() const { return m_resolveButton; }

private:
    void showReplyPress();

    BoardComment m_root;
    QList<BoardComment> m_replies;
    Composer::Post m_onReply;
    std::function<void(bool)> m_onResolve;
    QWidget* m_card;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
    Composer* m_reply = nullptr;
    QWidget* m_replyButton = nullptr;
    QWidget* m_resolveButton = nullptr;
    QWidget* m_resolvedMark = nullptr;
};

// The pack's comments grouped by paper, each thread with its replies, the count of questions to answer and, for a
// published pack, a note to the whole board. Threads are kept by id in a KeyedRows and only a changed one is drawn
// again, so a box being typed in survives the editor's other changes, failures and other threads coming, going and
// changing.
class CommentsCard : public QWidget {
    Q_OBJECT
public:
    CommentsCard(BoardPackEditor& editor, const Clock& clock, QWidget* parent = nullptr);

    // In the order shown.
    QList<CommentThread*> threads() const { return m_threads; }
    Composer* noteBox() const { return m_note; }
    QString badgeText() const { return m_badge; }
    QString emptyText() const { return m_empty; }
    QStringList groupLabels() const { return m_groups; }

private:
    void showPack();
    void showHead(const BoardPackDetail& pack);
    void placeThreads(const BoardPackDetail& pack, const CommentTimes& now);

    BoardPackEditor& m_editor;
    const Clock& m_clock;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QWidget* m_head = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_rows; // the papers' labels and the threads
    QList<CommentThread*> m_threads;
    std::optional<BoardPackDetail> m_shown;
    Composer* m_note = nullptr;
    QString m_badge;
    QString m_empty;
    QStringList m_groups;
};
