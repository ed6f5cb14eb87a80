#pragma once
#include <QWidget>
#include <functional>

class AppModel;
class DSSwitch;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class UrlOpener;

// The settings window: Account (who is signed in, Sign Out) and Privacy (the AI data-sharing switch and the policy).
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{480, 280};
    // `openMinutesLayout`, when given, adds the Minutes tab that opens the templates and letterhead pages.
    SettingsView(AppModel& model, UrlOpener& opener, std::function<void()> openMinutesLayout = {},
                 QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    bool showsSignedIn() const;
    QString shownName() const;
    QString shownEmail() const;
    QPushButton* signOutButton() const { return m_signOut; }
    DSSwitch* aiSwitch() const { return m_switch; }
    QLabel* privacyLink() const { return m_privacyLink; }
    QPushButton* minutesLayoutButton() const { return m_minutesLayout; }

private:
    void sync();

    AppModel& m_model;
    QTabWidget* m_tabs;
    QStackedWidget* m_account;
    QLabel* m_name;
    QLabel* m_email;
    QPushButton* m_signOut;
    DSSwitch* m_switch;
    QLabel* m_privacyLink;
    QLabel* m_signInNote;
    QPushButton* m_minutesLayout = nullptr;
};
