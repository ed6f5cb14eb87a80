#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

// The one presenter of the main window's dialogs: at most one dialog at a time, shown by DeskDialogLayer over a
// dimmed window. Opening another replaces the one shown.
//
// open() returns a token. Code that closes a dialog when its own work finishes (an asynchronous save, a follow-up)
// calls closeIf(token), which closes only if that dialog is still the one shown: a late completion never closes a
// dialog the user opened since, nor loses what was typed into it. close() is for the user's own gestures (Close,
// Cancel, Escape, a click on the backdrop), which act on whatever is shown.
class DeskDialogs : public QObject {
    Q_OBJECT
public:
    using Token = quint64;
    static constexpr Token kNoDialog = 0;

    // The main window's presenter, made on first use (main thread).
    static DeskDialogs& shared();

    explicit DeskDialogs(QObject* parent = nullptr);
    ~DeskDialogs() override;

    // Shows `dialog` (taking ownership), replacing and deleting any dialog shown. The dialog is built with all it
    // needs; the presenter passes it nothing.
    Token open(QWidget* dialog);
    // Closes whatever dialog is shown.
    void close();
    // Closes the dialog only if `token` is still the one shown; returns whether it closed.
    bool closeIf(Token token);

    QWidget* content() const { return m_content; }
    bool isOpen() const { return m_content != nullptr; }
    Token currentToken() const { return m_content ? m_token : kNoDialog; }

signals:
    // The shown dialog changed (opened, replaced or closed). The previous dialog is still alive while this runs and
    // is deleted later.
    void contentChanged();

private:
    void setContent(QWidget* dialog);

    QPointer<QWidget> m_content;
    Token m_token = kNoDialog;
    Token m_nextToken = 1;
};
