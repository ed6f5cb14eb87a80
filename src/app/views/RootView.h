#pragma once
#include "app/AppModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppServices;
class ConsentPrompt;
class DeskDialogs;
class UrlOpener;

// The screens the root view routes between. standard() builds the real ones from the composition root, the main view
// with the window's dialog presenter, and the companies section only when the company book is on.
struct RootScreens {
    std::function<QWidget*()> signIn;
    std::function<QWidget*(const QString& email)> verifyEmail;
    std::function<QWidget*(const SaAddendumStatus& status)> addendumGate;
    std::function<QWidget*()> main;

    static RootScreens standard(AppServices& services, DeskDialogs& dialogs, bool companyBook);
};

// The main window's content: the loading view until the stored session has been read, the sign-in screens while nobody is
// signed in, the code step while the address is unverified, the addendum gate while one is pending, else the main
// view. The AI data-sharing alert is laid over whichever shows.
class RootView : public QWidget {
    Q_OBJECT
public:
    // The screen on show: "loading", "signIn", "verifyEmail", "addendumGate" or "main".
    // `dialogs` is the presenter of the main screen's dialogs.
    RootView(AppModel& model, RootScreens screens, UrlOpener& opener, DeskDialogs& dialogs, QWidget* parent = nullptr);
    ~RootView() override;

    QString screenKind() const { return m_kind; }
    QWidget* screen() const { return m_screen; }
    ConsentPrompt* consentPrompt() const { return m_prompt; }

    // Opens the dialog `make` builds on the presenter once the main screen shows and nothing else is on show (no
    // dialog, no consent alert). Notices asked for meanwhile wait their turn, one at a time.
    using DialogMaker = std::function<QWidget*(DeskDialogs& dialogs)>;
    void showWhenFree(DialogMaker make);
    int waitingDialogs() const { return m_waiting.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void route();
    void showWaitingSoon();
    void showWaiting();

    AppModel& m_model;
    RootScreens m_screens;
    QPointer<QWidget> m_screen;
    QString m_kind;
    QString m_key; // kind plus what the screen was built with
    ConsentPrompt* m_prompt;
    QPointer<DeskDialogs> m_dialogs;
    QList<DialogMaker> m_waiting;
    bool m_checkQueued = false;
};
