#pragma once
#include "app/AppModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AppServices;
class ConsentPrompt;
class DeskDialogs;
class UrlOpener;

// The screens the root view routes between. standard() builds the real ones from the composition root, the main view
// with the window's dialog presenter.
struct RootScreens {
    std::function<QWidget*()> signIn;
    std::function<QWidget*(const QString& email)> verifyEmail;
    std::function<QWidget*(const SaAddendumStatus& status)> addendumGate;
    std::function<QWidget*()> main;

    static RootScreens standard(AppServices& services, DeskDialogs& dialogs);
};

// The main window's content: a progress indicator while the session loads, the sign-in screens while nobody is
// signed in, the code step while the address is unverified, the addendum gate while one is pending, else the main
// view. The AI data-sharing alert is laid over whichever shows.
class RootView : public QWidget {
    Q_OBJECT
public:
    // The screen on show: "loading", "signIn", "verifyEmail", "addendumGate" or "main".
    RootView(AppModel& model, RootScreens screens, UrlOpener& opener, QWidget* parent = nullptr);

    QString screenKind() const { return m_kind; }
    QWidget* screen() const { return m_screen; }
    ConsentPrompt* consentPrompt() const { return m_prompt; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void route();

    AppModel& m_model;
    RootScreens m_screens;
    QPointer<QWidget> m_screen;
    QString m_kind;
    QString m_key; // kind plus what the screen was built with
    ConsentPrompt* m_prompt;
};
