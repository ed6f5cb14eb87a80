#pragma once
#include "assistant/AskScope.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

template<class Row> class KeyedRows;
class AskComposer;
class AskHistory;
class AssistantModel;
class Clock;
class ConversationView;
class DeskDialogs;
class FilePanels;
class PlainPress;
class QStackedWidget;
class QVBoxLayout;
class RoundIconButton;
class UrlOpener;

// The Ask assistant's panel: a header with the past-questions switch (and a close button where the dock can be
// closed), the conversation or the past questions, the suggestions and the composer. All of it is drawn from the
// shared assistant model and Ask context; the dock keeps nothing of its own.
class AskDock : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        AssistantModel& chat;
        DeskAskContext& context;
        FilePanels& panels;
        UrlOpener& opener;
        DeskDialogs& dialogs;
        const Clock& clock;
        QUrl webApp;
        // Opens a meeting of the user's in the app (a card's meeting link); the tab is free text.
        std::function<void(const QString& id, const std::optional<QString>& tab)> openMeeting;
    };

    // `onClose` unset: the dock is docked and has no close button.
    AskDock(Deps deps, std::function<void()> onClose = {}, QWidget* parent = nullptr);
    ~AskDock() override;

    void setSection(AskSection section);
    AskSection section() const { return m_section; }

    // Follows a card row's link: a meeting opens in the app; a web address opens in the browser, after asking when
    // it leaves the web app; anything else is refused.
    void openLink(const std::optional<QString>& href);

    // What the user sees, for tests.
    QString scopeLine() const;
    QStringList suggestionsShown() const; // the chips on screen, the composer's footer included
    QString suggestionsTitle() const;     // "Try asking", "You could also ask" or "" when none show
    bool showsHistory() const;
    bool showsThinking() const;
    QString errorShown() const;
    int messagesShown() const;            // message views built (the newest ones first)
    AskComposer* composer() const { return m_composer; }
    AskHistory* history() const { return m_history; }
    ConversationView* conversation() const { return m_conversation; }
    // The header's past-questions switch as it shows now.
    RoundIconButton* historyButton() const;
    RoundIconButton* closeButton() const { return m_closeButton; }
    QList<PlainPress*> suggestionChips() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshSuggestions();
    void toggleHistory();
    QCoro::Task<void> pickFile();
    QCoro::Task<void> confirmAndOpen(QUrl url);

    Deps m_deps;
    AskSection m_section = AskSection::home;
    RoundIconButton* m_historyButton;
    RoundIconButton* m_historyCloseButton;
    RoundIconButton* m_closeButton = nullptr;
    QStackedWidget* m_body;
    ConversationView* m_conversation;
    AskHistory* m_history;
    QWidget* m_footer;
    // By question: the chip the keyboard is on stays through a change of scope that keeps its question.
    std::unique_ptr<KeyedRows<QWidget>> m_footerChips;
    AskComposer* m_composer;
    bool m_picking = false;
};
