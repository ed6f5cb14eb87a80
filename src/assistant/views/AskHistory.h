#pragma once
#include <QScrollArea>
#include <memory>

class AssistantModel;
class Clock;
class PlainPress;
template<class Row> class KeyedRows;

// The saved conversations, in the order the service lists them. A row opens its conversation in the dock; "New
// question" starts an empty one. Both close the list.
class AskHistory : public QScrollArea {
    Q_OBJECT
public:
    AskHistory(AssistantModel& chat, const Clock& clock, QWidget* parent = nullptr);
    ~AskHistory() override;

    QList<PlainPress*> rows() const;
    PlainPress* newQuestionButton() const { return m_newQuestion; }
    bool showsEmptyText() const;

private:
    void showSessions();
    void open(const QString& id);

    AssistantModel& m_chat;
    const Clock& m_clock;
    std::unique_ptr<KeyedRows<PlainPress>> m_rows;
    QWidget* m_empty;
    PlainPress* m_newQuestion;
};
