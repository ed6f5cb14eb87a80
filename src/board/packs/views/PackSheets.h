#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/BoardPackCalls.h"
#include "ui/DSFormDialog.h"
#include "ui/DateTimeBox.h"

#include <QDateTime>
#include <optional>

class BoardPackEditor;
class PmButton;
class PmInput;
class PmTextArea;
class Clock;
class FutureDateBox;
class TimeBox;
class Segmented;

// Adds an agenda item, or edits or removes one. A failed save or removal keeps the sheet open as typed, with the
// failure's words in it; removal asks first, naming the item.
class ItemSheet : public DSFormDialog {
    Q_OBJECT
public:
    ItemSheet(BoardPackEditor& editor, PackTools tools, std::optional<BoardItem> item, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* presenterInput() const { return m_presenter; }
    Segmented* purposeChoice() const { return m_purpose; }
    PmButton* removeButton() const { return m_remove; }
    // What Save sends now.
    pelmar::ItemBody body() const;

protected:
    QCoro::Task<> apply() override;

private:
    QCoro::Task<void> askToRemove();
    QCoro::Task<> removeItem();

    BoardPackEditor& m_editor;
    PackTools m_tools;
    std::optional<BoardItem> m_item;
    PmInput* m_title;
    PmInput* m_presenter;
    Segmented* m_purpose;
    QString m_purposeKey;
    PmButton* m_remove = nullptr;
};

// The pack's title, meeting date and time, venue and note to the board. The date and time boxes are empty while the
// pack has no date; picking either gives it one. A failed save keeps the sheet as typed.
class PackDetailsSheet : public DSFormDialog {
    Q_OBJECT
public:
    PackDetailsSheet(BoardPackEditor& editor, const Clock& clock, const BoardPackDetail& pack, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* venueInput() const { return m_venue; }
    PmTextArea* noteArea() const { return m_note; }
    FutureDateBox* dayBox() const { return m_when->dayBox(); }
    TimeBox* timeBox() const { return m_when->timeBox(); }
    pelmar::PackBody body() const;

protected:
    QCoro::Task<> apply() override;

private:
    BoardPackEditor& m_editor;
    PmInput* m_title;
    PmInput* m_venue;
    PmTextArea* m_note;
    DateTimeBox* m_when; // empty until the pack has a date or the user picks one
};

// A paper's new name; blank names cannot be sent.
class RenamePaperSheet : public DSFormDialog {
    Q_OBJECT
public:
    RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent = nullptr);
    PmInput* nameInput() const { return m_name; }

protected:
    QCoro::Task<> apply() override;

private:
    BoardPackEditor& m_editor;
    QString m_paperId;
    PmInput* m_name;
};
