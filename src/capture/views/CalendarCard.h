#pragma once
#include "capture/CalendarConnectService.h"
#include "ui/Card.h"

#include <QUrl>

class ErrorText;
class MeetingsStore;
class QVBoxLayout;
class StyleButton;
class UrlOpener;

// The user's calendar connections with "Disconnect" on each, and the buttons that connect Outlook (through the
// service's authorisation page) or Google (on the web application), both in the default browser.
class CalendarCard : public Card {
    Q_OBJECT
public:
    CalendarCard(MeetingsStore& store, UrlOpener& opener, QUrl webBase, QWidget* parent = nullptr);

    // What shows, for tests and the screens.
    bool showsSpinner() const { return m_spinner; }
    QStringList connectionNames() const { return m_names; }
    StyleButton* outlookButton() const { return m_outlook; }
    StyleButton* googleButton() const { return m_google; }
    QList<StyleButton*> disconnectButtons() const { return m_disconnects; }
    bool showsHint() const { return m_hint; }
    // The web application's meetings page that the Google button opens.
    QUrl googlePage() const;

    static QString calendarName(const QString& provider);
    // Opens `url` in the browser; when none opens, the card says so under its buttons, with the address.
    void openInBrowser(const QUrl& url, const QString& what);
    // The words shown when a browser did not open; empty otherwise.
    QString browserNotice() const;

private:
    void sync();

    MeetingsStore& m_store;
    UrlOpener& m_opener;
    QUrl m_webBase;
    QVBoxLayout* m_host;
    QWidget* m_content = nullptr;
    std::optional<std::optional<CalendarStatus>> m_drawn;
    bool m_spinner = false;
    bool m_hint = false;
    QStringList m_names;
    StyleButton* m_outlook = nullptr;
    StyleButton* m_google = nullptr;
    QList<StyleButton*> m_disconnects;
    ErrorText* m_browserNotice = nullptr;
};

// The three numbered steps that explain the notetaker; no card of its own.
class HowItWorks : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString title;
        QString detail;
    };
    static QList<Step> builtInSteps();
    explicit HowItWorks(const QList<Step>& steps = builtInSteps(), QWidget* parent = nullptr);
};
