#pragma once
#include "assistant/AssistantRecords.h"

#include <QScrollArea>
#include <functional>
#include <memory>

class AskSteps;
class PlainPress;
class QLabel;
class QVBoxLayout;
template<class Row> class KeyedRows;

// The conversation area: the scope pill, the messages, "Thinking…" while a question is in flight, the error line,
// and the "Try asking" suggestions of an empty conversation. A long conversation builds its newest messages first
// and the earlier ones as the user scrolls up to them, so opening one costs what the screen shows, not its length.
// A new message scrolls the newest into view.
class ConversationView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kBuildChars = 6000; // text built at once, beyond the newest message

    explicit ConversationView(std::function<void(const std::optional<QString>&)> openLink, QWidget* parent = nullptr);
    ~ConversationView() override;

    void setScope(const QString& line);
    // A list that extends the shown one appends; any other replaces it.
    void setMessages(const QList<ChatMessage>& messages);
    void setThinking(bool thinking);
    void setError(const std::optional<QString>& text);
    // Chips of an empty conversation; `send` runs with a chip's text.
    void setSuggestions(const QStringList& questions, const std::function<void(const QString&)>& send);

    QString scopeLine() const;
    int builtCount() const;
    int firstBuilt() const { return m_first; }
    // Builds the earlier messages (as scrolling up to the top does).
    void buildEarlier();
    bool showsThinking() const;
    QString errorShown() const;
    QList<PlainPress*> chips() const;
    bool showsSuggestions() const;

private:
    void appendFrom(int index);
    void rebuildAll();
    void showBuilt();
    void followEnd();

    std::function<void(const std::optional<QString>&)> m_openLink;
    QList<ChatMessage> m_messages;
    int m_first = 0; // index of the first built message
    QLabel* m_pill;
    QVBoxLayout* m_list;
    AskSteps* m_thinking;
    QLabel* m_error;
    QWidget* m_suggestions;
    QVBoxLayout* m_chips;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    std::unique_ptr<KeyedRows<QWidget>> m_chipRows;
    std::function<void(const QString&)> m_send;
    bool m_followEnd = false;
    bool m_scrolling = false;
};

// A suggested question: a plain-press chip with its text.
PlainPress* makeSuggestionChip(const QString& question, QWidget* parent);
