#pragma once
#include "app/AppModel.h"

#include <QList>
#include <QObject>

class QAction;
class QMenuBar;

// The program's own menu commands, each enabled only while a user is signed in: new recording and transcription
// (File), the five sections, Back, Forward and Ask AI (View), and Sign Out (Account). Settings and Quit (Ctrl+Q)
// are always enabled; Quit only asks for it (quitRequested), the app decides. Without the company book (companyBook
// false) View has no Companies command.
class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(AppModel& model, QMenuBar* menuBar, bool companyBook, QObject* parent = nullptr);

    QAction* newRecording() const { return m_newRecording; }
    QAction* transcribe() const { return m_transcribe; }
    // Null for Companies while the company book is off.
    QAction* sectionAction(Section section) const { return m_sections.at(int(section)); }
    QAction* back() const { return m_back; }
    QAction* forward() const { return m_forward; }
    QAction* askAI() const { return m_ask; }
    QAction* signOut() const { return m_signOut; }
    QAction* settings() const { return m_settings; }
    QAction* quit() const { return m_quit; }
    QList<QAction*> all() const;

    // Switches the section, runs the section-change rule, then raises the request counter.
    static void requestFromMenu(AppModel& model, Section section, void (AppModel::*counter)());
    static void selectSection(AppModel& model, Section section);

Q_SIGNALS:
    void settingsRequested();
    void quitRequested();

private:
    void sync();

    AppModel& m_model;
    QAction* m_newRecording;
    QAction* m_transcribe;
    QList<QAction*> m_sections;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_ask;
    QAction* m_signOut;
    QAction* m_settings;
    QAction* m_quit;
};
