#pragma once
#include "platform/Generation.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The presenter of one window's dialogs, given by constructor to the pages that use it: at most one dialog at a time,
// shown by DeskDialogLayer over a dimmed window. Opening another replaces the one shown.
//
// open() returns a token. Code that closes a dialog when its own work finishes (an asynchronous save, a follow-up)
// calls closeIf(token), which closes only if that dialog is still the one shown: a late completion never closes a
// dialog the user opened since, nor loses what was typed into it. close() is for the user's own gestures (Close,
// Cancel, Escape, a click on the backdrop), which act on whatever is shown.
//
// A question asked about the dialog shown (ask(): "Delete this policy?") goes over it; the dialog waits hidden and
// comes back when the question closes, whatever the answer.
//
// A dialog holding unsaved work sets a close guard: the user's gestures that would close it (Escape, the backdrop,
// its close or Cancel button, another dialog opened in its place) ask first, and go ahead only when the user chooses
// to discard. Its own finished work (closeIf) and the end of the session close it without asking.
//
// Dialogs belong to a session: endSession() (a sign-out, another user) closes what is shown, and a dialog opened
// afterwards for an earlier session (a late task of the ended session) is dropped, never shown to the next user.
class DeskDialogs : public QObject {
    Q_OBJECT
public:
    using Token = quint64;
    using Session = Generation::Ticket;
    static constexpr Token kNoDialog = 0;

    explicit DeskDialogs(QObject* parent = nullptr);
    ~DeskDialogs() override;

    // Shows `dialog` (taking ownership), replacing and deleting any dialog shown. The dialog is built with all it
    // needs; the presenter passes it nothing.
    Token open(QWidget* dialog);
    // The same, for work begun in `session`: when that session has ended the dialog is deleted unseen.
    Token open(QWidget* dialog, Session session);
    // Shows `question` over the dialog shown, which comes back when the question closes (a question shown already is
    // replaced). With no dialog shown it is the same as open().
    Token ask(QWidget* question);
    // The user closes whatever dialog is shown (a question: the dialog under it comes back); guarded.
    void close();
    // The same, running `then` once the dialog has closed (not when the user chose to keep it).
    void closeThen(std::function<void()> then);
    // The user closes the dialog of `token` (its close or Cancel button) if it is the one shown; guarded.
    void dismiss(Token token);
    // Work of the dialog of `token` finished: closes it only if it is still the one shown (or waits under a question,
    // which then goes too); never asks. Returns whether it closed.
    bool closeIf(Token token);

    // While `unsaved()` holds, closing the dialog of `token` by a gesture of the user asks `question` with the
    // confirming button `discard` first.
    void guardClose(Token token, std::function<bool()> unsaved, const QString& question, const QString& discard);

    QWidget* content() const { return m_content; }
    bool isOpen() const { return m_content != nullptr; }
    Token currentToken() const { return m_content ? m_token : kNoDialog; }

    // The session dialogs are opened for now; a task takes it before it starts waiting.
    Session session() const { return m_sessions.current(); }
    // Closes what is shown and drops dialogs of the ended session that open later.
    void endSession();

    // The presenter that shows `widget` (or the dialog holding it) and that dialog's token; null when none does.
    static DeskDialogs* presenterOf(const QWidget* widget, Token* token = nullptr);

signals:
    // The shown dialog changed (opened, replaced or closed). The previous dialog is still alive while this runs and
    // is deleted later.
    void contentChanged();

private:
    // Shows `dialog` with `token`, deleting what was shown and what waited under it.
    void show(QWidget* dialog, Token token);
    void setContent(QWidget* dialog, bool keepOld = false);
    void closeNow();
    // Runs `go` now, or after the user chose to discard the unsaved work of the dialog shown (or the one under a
    // question); `dropped` runs when the user kept it.
    void unlessKept(std::function<void()> go, std::function<void()> dropped = {});

    QPointer<QWidget> m_content;
    QMetaObject::Connection m_contentGone;
    Token m_token = kNoDialog;
    QPointer<QWidget> m_under; // waits hidden under the question shown
    Token m_underToken = kNoDialog;
    Token m_nextToken = 1;
    Generation m_sessions;
};
