#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/BoardPackCalls.h"
#include "ui/DateTimeBox.h"
#include "ui/FormSheet.h"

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
class ItemSheet : public FormSheet {
    Q_OBJECT
public:
    ItemSheet(BoardPackEditor& editor, PackTools tools, std::optional<BoardItem> item, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* presenterInput() const { return m_presenter; }
    Segmented* purposeChoice() const { return m_purpose; }
    PmButton* removeButton() const { return m_remove; }
    // What Save sends now.
    pelmar::ItemBody body() const;
    // Save, as its button does (ignored while busy or without a title).
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();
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
class PackDetailsSheet : public FormSheet {
    Q_OBJECT
public:
    PackDetailsSheet(BoardPackEditor& editor, const Clock& clock, const BoardPackDetail& pack, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* venueInput() const { return m_venue; }
    PmTextArea* noteArea() const { return m_note; }
    FutureDateBox* dayBox() const { return m_when->dayBox(); }
    TimeBox* timeBox() const { return m_when->timeBox(); }
    pelmar::PackBody body() const;
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();
    BoardPackEditor& m_editor;
    PmInput* m_title;
    PmInput* m_venue;
    PmTextArea* m_note;
    DateTimeBox* m_when; // empty until the pack has a date or the user picks one
};

// A paper's new name; blank names cannot be sent.
class RenamePaperSheet : public FormSheet {
    Q_OBJECT
public:
    RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent = nullptr);
    PmInput* nameInput() const { return m_name; }
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();
    BoardPackEditor& m_editor;
    QString m_paperId;
    PmInput* m_name;
};
