/*
 * Fills the menu bar and ties each command to the model or to a signal. Commands that act on the
 * model call it directly, while Settings and Quit only emit requests for others to handle. The
 * model's signals for sign-in, navigation and chat lead back to sync, which sets the enabled
 * states and the Ask AI label, so the handlers never update the actions themselves.
 */
#include "app/views/AppCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

AppCommands::AppCommands(AppModel& model, QMenuBar* menuBar, bool companyBook, QObject* parent)
    : QObject(parent), m_model(model)
{
    QMenu* app = menuBar->addMenu(QStringLiteral("&Boardlyn"));
    m_settings = app->addAction(QStringLiteral("Settings\u2026"));
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // NoRole keeps Qt from moving the action into the macOS application menu because of its text.
    m_settings->setMenuRole(QAction::NoRole);
    connect(m_settings, &QAction::triggered, this, &AppCommands::settingsRequested);
    m_signOut = app->addAction(QStringLiteral("Sign Out"));
    connect(m_signOut, &QAction::triggered, this, [this] { m_model.signOut(); });
    app->addSeparator();
    m_quit = app->addAction(QStringLiteral("Quit Boardlyn"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::NoRole);
    // Set here because the loop at the end goes over all(), which leaves Quit out.
    m_quit->setShortcutContext(Qt::WindowShortcut);
    connect(m_quit, &QAction::triggered, this, &AppCommands::quitRequested);

    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    m_newRecording = file->addAction(QStringLiteral("New In-Person Recording"));
    m_newRecording->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_newRecording, &QAction::triggered, this,
            [this] { requestFromMenu(m_model, Section::meetings, &AppModel::addRecordRequest); });
    m_transcribe = file->addAction(QStringLiteral("Transcribe a Recording\u2026"));
    m_transcribe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_transcribe, &QAction::triggered, this,
            [this] { requestFromMenu(m_model, Section::home, &AppModel::addTranscribeRequest); });

    QMenu* view = menuBar->addMenu(QStringLiteral("&View"));
    for (Section section : kAllSections) {
        if (section == Section::companies && !companyBook) {
            // The null entry holds the place, since sectionAction() looks up by int(section).
            // Without it, the sections after Companies would each be found one place too early.
            // This also needs kAllSections to follow the enum's order.
            m_sections.append(nullptr);
            continue;
        }
        QAction* action = view->addAction(sectionTitle(section));
        // The digit comes from the enum value, not from the menu position: value 0 gets Ctrl+1,
        // value 2 gets Ctrl+3. Leaving Companies out therefore does not shift the other shortcuts.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(section))));
        connect(action, &QAction::triggered, this, [this, section] { selectSection(m_model, section); });
        m_sections.append(action);
    }
    view->addSeparator();
    m_back = view->addAction(QStringLiteral("Back"));
    m_back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    connect(m_back, &QAction::triggered, this, [this] { m_model.goBack(); });
    m_forward = view->addAction(QStringLiteral("Forward"));
    m_forward->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    connect(m_forward, &QAction::triggered, this, [this] { m_model.goForward(); });
    view->addSeparator();
    m_ask = view->addAction(QStringLiteral("Ask AI"));
    m_ask->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(m_ask, &QAction::triggered, this, [this] { m_model.setChatOpen(!m_model.chatOpen()); });

    for (QAction* action : all())
        action->setShortcutContext(Qt::WindowShortcut);
    connect(&model, &AppModel::authStateChanged, this, &AppCommands::sync);
    connect(&model, &AppModel::navigationChanged, this, &AppCommands::sync);
    connect(&model, &AppModel::chatOpenChanged, this, &AppCommands::sync);
    // The signals report only later changes, so the starting state has to be applied once by hand.
    sync();
}

// The commands that depend on sign-in. Settings and Quit are left out so that sync never disables
// them, and null section entries are skipped so that callers can use each pointer unchecked.
QList<QAction*> AppCommands::all() const
{
    QList<QAction*> actions{m_newRecording, m_transcribe};
    for (QAction* section : m_sections) {
        if (section)
            actions.append(section);
    }
    actions += {m_back, m_forward, m_ask, m_signOut};
    return actions;
}

void AppCommands::requestFromMenu(AppModel& model, Section section, void (AppModel::*counter)())
{
    model.setSection(section);
    (model.*counter)();
}

void AppCommands::selectSection(AppModel& model, Section section)
{
    model.setSection(section);
}

void AppCommands::sync()
{
    const bool signedIn = m_model.authState().kind() == AuthState::Kind::Authenticated;
    for (QAction* action : all())
        action->setEnabled(signedIn);
    // Has to follow the loop, which enables Back and Forward for any signed-in user. With no page
    // to go back to, Back is switched on there and off again here.
    m_back->setEnabled(signedIn && m_model.canGoBack());
    m_forward->setEnabled(signedIn && m_model.canGoForward());
    m_ask->setText(m_model.chatOpen() ? QStringLiteral("Hide Ask AI") : QStringLiteral("Ask AI"));
}
