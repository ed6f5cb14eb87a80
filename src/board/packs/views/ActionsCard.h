#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/BoardPackCalls.h"
#include "ui/FormSheet.h"

#include <QWidget>
#include <memory>

class BoardPackEditor;
class DateBox;
template<class Row> class KeyedRows;
class KitText;
class PmButton;
class PmInput;
class QVBoxLayout;

// The done box of an action row: a ticked square when done, an empty one otherwise.
class ActionDoneBox : public PlainPress {
    Q_OBJECT
public:
    ActionDoneBox(bool done, QWidget* parent = nullptr);
    bool isDone() const { return m_done; }
    void setDone(bool done);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintContent(QPainter& painter) override;

private:
    bool m_done;
};

// Adds an action item: what, who (typed or picked from the board) and when. A failed save keeps the sheet as typed
// with the failure's words.
class ActionSheet : public FormSheet {
    Q_OBJECT
public:
    ActionSheet(BoardPackEditor& editor, const QList<QString>& board, const Clock& clock, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* ownerInput() const { return m_owner; }
    // The board's names to pick the owner from; null when the pack names no board.
    PmButton* boardButton() const { return m_board; }
    DateBox* dueBox() const { return m_due; }
    // Picks a board member as owner, as the Board menu's entry does.
    void pickOwner(const QString& name);
    pelmar::ActionBody body() const;
    // Add, as its button does (ignored while busy or without a title).
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();
    BoardPackEditor& m_editor;
    PmInput* m_title;
    PmInput* m_owner;
    PmButton* m_board = nullptr;
    DateBox* m_due;
};

// The pack's follow-ups: each with its done box, owner, due day and who ticked it off, and a remove button that
// asks first, naming the action. Rows change only when a reply's pack arrives; the card's own line shows what failed.
class ActionsCard : public QWidget {
    Q_OBJECT
public:
    ActionsCard(BoardPackEditor& editor, PackTools tools, QWidget* parent = nullptr);
    ~ActionsCard() override;

    void openSheet();
    void toggleDone(const BoardAction& action);
    void askToRemove(const BoardAction& action);
    QString errorText() const { return m_error; }
    QWidget* row(const QString& actionId) const;
    // What the card says, top to bottom: the intro or each row's title and detail line.
    QStringList lines() const { return m_lines; }

private:
    void showActions();
    void runAction(QCoro::Task<bool> task);
    QCoro::Task<void> running(QCoro::Task<bool> task);
    QCoro::Task<void> removing(BoardAction action);

    BoardPackEditor& m_editor;
    PackTools m_tools;
    QWidget* m_content;
    KitText* m_intro;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    QWidget* m_errorGap;
    KitText* m_errorLine;
    QString m_error;
    QStringList m_lines;
};
