#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

// The presenter of one window's dialogs, given by constructor to the pages that use it: at most one dialog at a time, shown by DeskDialogLayer over a
// dimmed window. Opening another replaces the one shown.
//
// open() returns a token. Code that closes a dialog when its own work finishes (an asynchronous save, a follow-up)
// calls closeIf(token), which closes only if that dialog is still the one shown: a late completion never closes a
// dialog the user opened since, nor loses what was typed into it. close() is for the user's own gestures (Close,
// Cancel, Escape, a click on the backdrop), which act on whatever is shown.
//
// Dialogs belong to a session: endSession() (a sign-out, another user) closes what is shown, and a dialog opened
// afterwards for an earlier session (a late task of the ended session) is dropped, never shown to the next user.
class DeskDialogs : public QObject {
    Q_OBJECT
public:
    using Token = quint64;
    using Session = quint64;
    static constexpr Token kNoDialog = 0;

    explicit DeskDialogs(QObject* parent = nullptr);
    ~DeskDialogs() override;

    // Shows `dialog` (taking ownership), replacing and deleting any dialog shown. The dialog is built with all it
    // needs; the presenter passes it nothing.
    Token open(QWidget* dialog);
    // The same, for work begun in `session`: when that session has ended the dialog is deleted unseen.
    Token open(QWidget* dialog, Session session);
    // Closes whatever dialog is shown.
    void close();
    // Closes the dialog only if `token` is still the one shown; returns whether it closed.
    bool closeIf(Token token);

    QWidget* content() const { return m_content; }
    bool isOpen() const { return m_content != nullptr; }
    Token currentToken() const { return m_content ? m_token : kNoDialog; }

    // The session dialogs are opened for now; a task takes it before it starts waiting.
    Session session() const { return m_session; }
    // Closes what is shown and drops dialogs of the ended session that open later.
    void endSession();

    // The presenter that shows `widget` (or the dialog holding it) and that dialog's token; null when none does.
    static DeskDialogs* presenterOf(const QWidget* widget, Token* token = nullptr);

signals:
    // The shown dialog changed (opened, replaced or closed). The previous dialog is still alive while this runs and
    // is deleted later.
    void contentChanged();

private:
    void setContent(QWidget* dialog);

    QPointer<QWidget> m_content;
    Token m_token = kNoDialog;
    Token m_nextToken = 1;
    Session m_session = 1;
};
