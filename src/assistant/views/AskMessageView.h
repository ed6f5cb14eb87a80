#pragma once
#include "assistant/AssistantRecords.h"
#include "ui/PlainPress.h"

#include <QWidget>
#include <functional>

class QLabel;

// The small sparkle line of an answer's steps, and of "Thinking…" while a question is in flight.
class AskSteps : public QWidget {
    Q_OBJECT
public:
    explicit AskSteps(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_text;
};

// One row of a result card: its label, an optional line under it and a chevron. A row with a link follows it.
class AskCardRow : public PlainPress {
    Q_OBJECT
public:
    AskCardRow(const QString& label, const std::optional<QString>& sub, const std::optional<QString>& href,
               QWidget* parent = nullptr);
    const std::optional<QString>& href() const { return m_href; }

private:
    std::optional<QString> m_href;
};

// One message of the conversation: the user's question as a bubble on the right, or an answer with its steps, its
// text in the small Markdown and its result cards. `openLink` follows a card row's link.
class AskMessageView : public QWidget {
    Q_OBJECT
public:
    AskMessageView(const ChatMessage& message, std::function<void(const std::optional<QString>&)> openLink,
                   QWidget* parent = nullptr);

    QList<AskCardRow*> cardRows() const;
};
