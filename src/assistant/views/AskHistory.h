#pragma once
#include <QScrollArea>

class AssistantModel;
class Clock;
class PlainPress;
class QVBoxLayout;

// The saved conversations, in the order the service lists them. A row opens its conversation in the dock; "New
// question" starts an empty one. Both close the list.
class AskHistory : public QScrollArea {
    Q_OBJECT
public:
    AskHistory(AssistantModel& chat, const Clock& clock, QWidget* parent = nullptr);

    QList<PlainPress*> rows() const;
    PlainPress* newQuestionButton() const { return m_newQuestion; }
    bool showsEmptyText() const;

private:
    void rebuild();

    AssistantModel& m_chat;
    const Clock& m_clock;
    QVBoxLayout* m_rows;
    QWidget* m_empty;
    PlainPress* m_newQuestion;
};
