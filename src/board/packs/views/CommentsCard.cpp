/*
 * Builds the comments card of a board pack and keeps it in step with the editor. The editor's
 * changed signal runs showPack(), which rebuilds the heading, matches the thread rows to the pack
 * by key, and keeps or replaces the note box. Text typed into a Composer goes to the editor
 * through a callback; the box does not draw the new comment, which appears when the editor next
 * reports a change. Widgets outlive the call that made them, so their callbacks hold copies of the
 * ids they need, and replaced parts are deleted later instead of on the spot.
 */
#include "board/packs/views/CommentsCard.h"

#include "platform/Clock.h"

#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "board/packs/views/BoardPackParts.h"
#include "platform/Detached.h"
#include "ui/Card.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/RoundedBlock.h"
#include "ui/TabOrder.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kCommentLeastHead = 140; // the author and chips beside the time
constexpr qreal kResolvedOpacity = 0.7;
constexpr qreal kReplyIndent = 14;

// A dashed hairline along the top of a reply.
class DashedRule : public QWidget {
public:
    // The height of 1 matches the pen: a line of width 1 centred on y = 0.5 covers exactly this
    // one row.
    explicit DashedRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(Palette::line, 1);
        // The dash lengths count in pen widths, so 3 on and 3 off are points here because the pen
        // is 1 wide.
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

QWidget* commentRow(const BoardComment& comment, int position, const CommentTimes& now, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("comment:") + comment.id);
    auto* column = new QVBoxLayout(row);
    // Position 0 is the thread's first comment and higher ones are replies. A reply is indented by
    // 14, has 6 + 4 = 10 above it instead of 6, and starts with the dashed rule.
    const bool reply = position > 0;
    column->setContentsMargins(reply ? int(kReplyIndent) : 0, 6 + (reply ? 4 : 0), 0, 6);
    column->setSpacing(4);
    if (reply)
        column->addWidget(new DashedRule(row));
    // The author and the chips flow onto more lines in a narrow column; the time stays beside them, or goes under.
    auto* who = new QWidget(row);
    auto* head = new FlowLayout(who, 6);
    const bool secretary = comment.authorKind == QLatin1String("secretary");
    KitText* author = kitWrapped(comment.author, Fonts::figtree(13.5, QFont::DemiBold),
                                 secretary ? Palette::cobalt : Palette::ink, 0, who);
    author->setObjectName(QStringLiteral("commentAuthor"));
    head->addWidget(author);
    if (secretary)
        head->addWidget(new TextChip(QStringLiteral("Secretary"), packChip(), who));
    // The restriction is marked on the first comment alone; a reply with the same visibility gets
    // no chip.
    if (!reply && comment.visibility == QLatin1String("secretary"))
        head->addWidget(new TextChip(QStringLiteral("Secretary only"),
                                     packChip(Palette::status::dueDeep, Palette::status::dueFill), who));
    if (comment.page)
        head->addWidget(new TextChip(QStringLiteral("p. ") + QString::number(*comment.page), packChip(), who));
    KitText* when = kitLine(boardpack::relativeTimeText(comment.createdAt, now.now, now.zone), Fonts::figtree(11.5),
                            Palette::placeholder, row);
    auto* headRow = new QWidget(row);
    // Both parts were made under other parents and move to headRow here, since a layout can only
    // manage children of the widget it is installed on.
    who->setParent(headRow);
    when->setParent(headRow);
    new LeadTrailLayout(who, when, kCommentLeastHead, 6, false, headRow);
    column->addWidget(headRow);
    QLabel* body = plainLabel(comment.body, Fonts::figtree(14.5), Palette::ink, row);
    body->setObjectName(QStringLiteral("commentBody"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    return row;
}

// Takes a part out of the card at once (hidden) and deletes it once the events in flight are through.
void dropCommentPart(QWidget*& part)
{
    // The first drawing of a thread or a heading comes here with a null part. The pointer is taken
    // by reference and cleared, so the owner's member does not go on pointing at a widget that is
    // about to be deleted.
    dropLater(part);
    part = nullptr;
}

QFont linkFont()
{
    return Fonts::figtree(12.5, QFont::DemiBold);
}

// One line, wide enough for its words and for "Cancel" ("Reply" turns into it).
void fitLinkPress(TextPress* press, const QString& text)
{
    const QFontMetrics metrics(linkFont());
    // If "Reply" measures 33 and "Cancel" 42, the press is 42 + 2 = 44 wide with either word, and
    // the action beside it does not jump when they swap. A longer text sets its own width: 85
    // gives 87.
    press->setFixedWidth(std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(QStringLiteral("Cancel"))) + 2);
}

TextPress* linkPress(const QString& text, QWidget* parent)
{
    auto* press = new TextPress(text, linkFont(), Palette::cobalt, parent);
    fitLinkPress(press, text);
    return press;
}

void setLinkText(TextPress* press, const QString& text)
{
    // The width is fixed, so new words need a new fit; setText() alone would leave the old width
    // and could wrap the text.
    press->setText(text);
    fitLinkPress(press, text);
}
} // namespace

Composer::Composer(const QString& placeholder, bool compact, Post onPost, QWidget* parent)
    : QWidget(parent)
    , m_onPost(std::move(onPost))
    , m_compact(compact)
    , m_call({[this] { refresh(); }, {}, {}})
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* field = new RoundedBlock({Palette::white, Palette::line, 12, RoundedBlock::Corners::continuous}, this);
    field->setMinimumHeight(compact ? 56 : 76);
    auto* inside = new QVBoxLayout(field);
    inside->setContentsMargins(7, 8, 7, 8);
    m_editor = new QPlainTextEdit(field);
    m_editor->setObjectName(QStringLiteral("composerText"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Fonts::figtree(compact ? 14 : 15));
    // Lets the white rounded block show through; a filled viewport would paint its own background
    // over it.
    m_editor->viewport()->setAutoFillBackground(false);
    // Tab leaves the box for the next control instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    m_editor->setAccessibleName(placeholder);
    inside->addWidget(m_editor);
    m_placeholder = kitLine(placeholder, Fonts::figtree(compact ? 14 : 15), Palette::placeholder, field);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The placeholder is in no layout and lies over the editor at a fixed spot near where typing
    // starts, so it has to be moved by hand if the margins above change. Mouse presses pass
    // through it to the editor.
    m_placeholder->move(12, 10);
    m_placeholder->resize(m_placeholder->sizeHint());
    column->addWidget(field);
    m_post = new PmButton(compact ? QStringLiteral("Reply") : QStringLiteral("Post"), std::nullopt, true, false, false, this);
    m_post->setObjectName(QStringLiteral("composerPost"));
    column->addWidget(m_post, 0, Qt::AlignRight);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &Composer::refresh);
    connect(m_post, &PlainPress::clicked, this, &Composer::post);
    // Comes last because refresh() uses the editor, the placeholder and the button. It sets the
    // starting state: placeholder visible, button disabled.
    refresh();
}

void Composer::refresh()
{
    // The placeholder goes by the raw text and the button by the trimmed text: two typed spaces
    // hide the placeholder but leave the button disabled.
    m_placeholder->setVisible(m_editor->toPlainText().isEmpty());
    m_post->setEnabled(!busy() && !m_editor->toPlainText().trimmed().isEmpty());
    m_post->setTitle(busy()          ? QStringLiteral("Posting\u2026")
                         : m_compact ? QStringLiteral("Reply")
                                     : QStringLiteral("Post"));
}

void Composer::post()
{
    // post() can be called without the button, so it repeats the button's conditions: no second
    // post while one is running, and no blank one.
    const QString text = m_editor->toPlainText().trimmed();
    if (busy() || text.isEmpty())
        return;
    detached(this, posting(text), "post comment");
}

// The text is taken by value, because the coroutine goes on after post() has returned and its
// local string is gone.
QCoro::Task<void> Composer::posting(QString text)
{
    // The composer may be deleted while the call is awaited. The QPointer turns null then, and is
    // tested before the signal is emitted.
    const QPointer<Composer> self(this);
    bool ok = false;
    QCoro::Task<bool> call = m_onPost(text);
    QCoro::Task<bool> running = m_call.run(this, std::move(call), [this, &ok](bool sent) {
        ok = sent;
        if (sent)
            m_editor->clear();
    });
    co_await running;
    // Emitting is the last step, after the box was emptied, as a receiver may close this composer:
    // CommentThread does so for its reply box.
    if (self && ok)
        emit posted();
}

CommentThread::CommentThread(BoardComment root, QList<BoardComment> replies, Composer::Post onReply,
                             std::function<void(bool)> onResolve, const CommentTimes& now, QWidget* parent)
    : QWidget(parent)
    , m_onReply(std::move(onReply))
    , m_onResolve(std::move(onResolve))
{
    // The id and the resolved state are read from root before it is moved into setComments() at
    // the end.
    setObjectName(QStringLiteral("thread:") + root.id);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new RoundedBlock({Palette::white, Palette::line, 12, RoundedBlock::Corners::continuous}, this);
    outer->addWidget(m_card);
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(12, 10, 12, 10);
    m_column->setSpacing(0);

    // The actions stay while the comments above them are drawn again, so the one the keyboard is on keeps the focus.
    auto* actionsRow = new QWidget(m_card);
    auto* actions = new QHBoxLayout(actionsRow);
    actions->setContentsMargins(0, 4, 0, 0);
    actions->setSpacing(14);
    auto* replyButton = linkPress(QStringLiteral("Reply"), actionsRow);
    replyButton->setObjectName(QStringLiteral("threadReply"));
    connect(replyButton, &PlainPress::clicked, this, [this] { setReplying(!replying()); });
    auto* resolve = linkPress(root.resolved ? QStringLiteral("Reopen") : QStringLiteral("Mark resolved"), actionsRow);
    resolve->setObjectName(QStringLiteral("threadResolve"));
    // Reads m_root at the time of the click, not the root given to the constructor, so the press
    // asks for the opposite of the state now shown, even after setComments() has replaced it.
    connect(resolve, &PlainPress::clicked, this, [this] { m_onResolve(!m_root.resolved); });
    m_replyButton = replyButton;
    m_resolveButton = resolve;
    actions->addWidget(replyButton);
    actions->addWidget(resolve);
    m_resolvedMark = kitLine(QStringLiteral("\u2713 Resolved"), Fonts::figtree(12, QFont::DemiBold),
                             Palette::status::good, actionsRow);
    m_resolvedMark->setObjectName(QStringLiteral("resolvedMark"));
    actions->addWidget(m_resolvedMark);
    actions->addStretch(1);
    m_column->addWidget(actionsRow);
    // Has to follow the building of the actions row: setComments() changes both presses and the
    // resolved mark, and puts the comments above them in m_column.
    setComments(std::move(root), std::move(replies), now);
}

void CommentThread::setComments(BoardComment root, QList<BoardComment> replies, const CommentTimes& now)
{
    // Equal comments leave the widgets alone. The test of m_body makes the first call draw in any
    // case, as nothing is on screen yet.
    if (m_body && root == m_root && replies == m_replies)
        return;
    m_root = std::move(root);
    m_replies = std::move(replies);
    // Only the comments are drawn again: their actions and an open reply box below keep their text and focus.
    dropCommentPart(m_body);
    m_body = new QWidget(m_card);
    auto* rows = new QVBoxLayout(m_body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(commentRow(m_root, 0, now, m_body));
    for (int i = 0; i < m_replies.size(); ++i)
        rows->addWidget(commentRow(m_replies.at(i), i + 1, now, m_body));
    // Index 0 puts the new comments above the actions row and an open reply box, which stay where
    // they are in the column.
    m_column->insertWidget(0, m_body);
    setLinkText(static_cast<TextPress*>(m_resolveButton),
                m_root.resolved ? QStringLiteral("Reopen") : QStringLiteral("Mark resolved"));
    m_resolvedMark->setVisible(m_root.resolved);
    showReplyPress();
    // Acts only when the effect and the state disagree. A thread newly resolved has no effect and
    // gets one at 0.7; one reopened has an effect and is given null, on which Qt deletes the old
    // effect.
    if (m_root.resolved != (m_card->graphicsEffect() != nullptr)) {
        QGraphicsOpacityEffect* dim = nullptr;
        if (m_root.resolved) {
            dim = new QGraphicsOpacityEffect(m_card);
            dim->setOpacity(kResolvedOpacity);
        }
        m_card->setGraphicsEffect(dim);
    }
}

void CommentThread::showReplyPress()
{
    // The member is a plain QWidget pointer, but the constructor filled it from linkPress(), so
    // the cast to TextPress holds. The same goes for the resolve press.
    setLinkText(static_cast<TextPress*>(m_replyButton),
                replying() ? QStringLiteral("Cancel") : QStringLiteral("Reply"));
}

void CommentThread::setReplying(bool replying)
{
    // Without this, opening twice would add a second box and lose track of the first, and closing
    // twice would call through a null m_reply.
    if (replying == this->replying())
        return;
    if (!replying) {
        // Deletion waits for the event loop, because this may run inside the box's own posted
        // signal. m_reply is cleared at once, so replying() is already false when the press gets
        // its word back.
        m_reply->deleteLater();
        m_reply = nullptr;
        showReplyPress();
        return;
    }
    // Collected before the box exists; afterwards the list would hold the box's own controls, and
    // its last entry would no longer be the thread's.
    const QList<QWidget*> thread = tabStops(this);
    // The composer gets a copy of the callback, so m_onReply remains for the next time the box is
    // opened.
    m_reply = new Composer(QStringLiteral("Write a reply\u2026"), true, m_onReply, this);
    m_reply->setContentsMargins(0, 4, 0, 0);
    // A reply that went through closes the box; a failed one leaves it open with its text.
    connect(m_reply, &Composer::posted, this, [this] { setReplying(false); });
    m_column->addWidget(m_reply);
    // The box opens under the thread: Tab reaches it after the thread's controls, not after the whole card.
    placeTabStops(thread.isEmpty() ? nullptr : thread.constLast(), tabStops(m_reply));
    showReplyPress();
}

CommentsCard::CommentsCard(BoardPackEditor& editor, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_clock(clock)
{
    auto* host = new QVBoxLayout(this);
    host->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    host->addWidget(m_content);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* list = new QWidget(m_content);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    // The list is the fixed middle of the column: showHead() inserts the heading at index 0 above
    // it, and the note box is appended below.
    m_column->addWidget(list);
    connect(&m_editor, &BoardPackEditor::changed, this, &CommentsCard::showPack);
    // The editor may already hold a pack, for which no further signal need come.
    showPack();
}

void CommentsCard::showPack()
{
    const std::optional<BoardPackDetail>& pack = m_editor.pack();
    // Without a pack the card keeps what it showed last.
    if (!pack)
        return;
    // Only what the card shows: the editor's busy flag and errors leave open boxes as they are.
    if (m_shown && m_shown->comments == pack->comments && m_shown->documents == pack->documents
        && m_shown->status == pack->status && m_shown->id == pack->id)
        return;
    // Must be worked out before m_shown is overwritten on the next line; after that the ids would
    // match every time.
    const bool samePack = m_shown && m_shown->id == pack->id;
    m_shown = pack;
    // The clock is read once, so the times drawn in this pass are told from the same moment.
    const CommentTimes now{m_clock.now(), m_clock.timeZone()};
    showHead(*pack);
    placeThreads(*pack, now);

    // The note to the board keeps its text while the same pack is shown.
    const bool noted = !m_editor.library() && boardpack::isPublished(*pack);
    // Going from published pack A to published pack B drops the box and makes an empty one. New
    // comments on A keep it, and a pack that is not published, or one in the library, has none.
    if (!noted || !samePack) {
        // dropCommentPart() takes a reference to a QWidget pointer, to which a Composer pointer
        // cannot bind. A copy goes in, so m_note has to be cleared separately.
        QWidget* note = m_note;
        dropCommentPart(note);
        m_note = nullptr;
    }
    if (noted && !m_note) {
        // The two empty fields are where a reply puts its paper and the id of its thread's first
        // comment; a note has neither.
        m_note = new Composer(QStringLiteral("Post a note to the whole board\u2026"), true,
                              [this](QString text) { return m_editor.addComment(pelmar::CommentBody{text, {}, {}}); },
                              m_content);
        m_note->setObjectName(QStringLiteral("noteBox"));
        m_note->setContentsMargins(0, 8, 0, 0);
        m_column->addWidget(m_note);
    }
}

void CommentsCard::showHead(const BoardPackDetail& pack)
{
    // The heading holds nothing the user types into, so it is made anew instead of being updated.
    dropCommentPart(m_head);
    m_head = new QWidget(m_content);
    auto* column = new QVBoxLayout(m_head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const qsizetype questions = boardpack::unansweredQuestions(pack).size();
    // Three open questions give "3 to answer"; none gives an empty text, and then no chip is made.
    m_badge = questions > 0 ? QString::number(questions) + QStringLiteral(" to answer") : QString();
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Comments"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, m_head));
    if (!m_badge.isEmpty())
        head->addWidget(new TextChip(m_badge, packChip(Palette::status::dueDeep, Palette::status::dueFill), m_head));
    head->addStretch(1);
    column->addLayout(head);
    column->addSpacing(12);

    // Cleared first, so that emptyText() does not keep the message of an earlier pack that had no
    // comments.
    m_empty.clear();
    if (pack.comments.isEmpty()) {
        m_empty = QStringLiteral("Directors' questions and comments appear here")
                  + (m_editor.library() ? QStringLiteral(".") : QStringLiteral(" once the pack is published."));
        column->addWidget(kitWrapped(m_empty, Fonts::figtree(13), Palette::muted, 3, m_head));
    }
    m_column->insertWidget(0, m_head);
}

void CommentsCard::placeThreads(const BoardPackDetail& pack, const CommentTimes& now)
{
    // A paper's label, or a thread: both rows of the list, kept by key. The keys name the pack, so another pack's
    // threads are made anew.
    struct Shown {
        QString key;
        const boardpack::CommentGroup* group;
        qsizetype thread; // in the group's roots; -1 for the group's label
    };
    // The entries of shown point into this list, so it must stay unchanged until the rows have
    // been placed.
    const QList<boardpack::CommentGroup> groups = boardpack::commentGroups(pack);
    QList<Shown> shown;
    m_groups.clear();
    for (const boardpack::CommentGroup& group : groups) {
        m_groups << group.label;
        // For a pack "p1", a thread starting with comment "c7" has the key "p1/thread:c7", and the
        // group without a paper has "p1/group:". The two prefixes keep a paper and a comment with
        // the same id apart.
        shown.append({pack.id + QStringLiteral("/group:") + group.documentId.value_or(QString()), &group, -1});
        for (qsizetype i = 0; i < group.roots.size(); ++i)
            shown.append({pack.id + QStringLiteral("/thread:") + group.roots.at(i).id, &group, i});
    }
    QFont labelFont = Fonts::figtree(12, QFont::DemiBold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.48);
    m_rows->show(
        shown, [](const Shown& at) { return at.key; },
        [&](const Shown& at) -> QWidget* {
            if (at.thread < 0) {
                auto* label = new QWidget(m_content);
                auto* column = new QVBoxLayout(label);
                column->setContentsMargins(0, 8, 0, 6);
                column->addWidget(kitLine(at.group->label.toUpper(), labelFont, Palette::placeholder, label));
                return label;
            }
            const BoardComment& root = at.group->roots.at(at.thread);
            // The callbacks below take the ids by value: the thread stays on screen after groups
            // and its references are gone.
            const std::optional<QString> documentId = at.group->documentId;
            auto onReply = [this, id = root.id, documentId](QString text) {
                return m_editor.addComment(pelmar::CommentBody{text, documentId, id});
            };
            auto onResolve = [this, id = root.id](bool resolved) {
                // The thread is not touched here. Its words and dimming change when the editor
                // reports the new state and setComments() receives it.
                detached(this, m_editor.resolveComment(id, resolved), "resolve comment");
            };
            // Roots and replies are parallel lists: the replies at an index belong to the root at
            // that index.
            auto* thread = new CommentThread(root, at.group->replies.at(at.thread), onReply, onResolve, now, m_content);
            // The list has no spacing, so each thread brings its own gap of 8 below it.
            thread->layout()->setContentsMargins(0, 0, 0, 8);
            return thread;
        },
        [&](QWidget& row, const Shown& at) {
            // A kept row is of the kind its key was made for, which is what the cast to
            // CommentThread relies on. A label row holds a single KitText, the one found here.
            if (at.thread < 0)
                row.findChild<KitText*>()->setText(at.group->label.toUpper());
            else
                static_cast<CommentThread&>(row).setComments(at.group->roots.at(at.thread),
                                                             at.group->replies.at(at.thread), now);
        });
    // Collected again from the rows, in their order on screen. Label rows are plain widgets, so
    // the cast gives null for them and they are left out.
    m_threads.clear();
    for (QWidget* row : m_rows->rows())
        if (auto* thread = qobject_cast<CommentThread*>(row))
            m_threads << thread;
}
