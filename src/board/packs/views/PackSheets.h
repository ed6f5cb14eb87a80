#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/BoardPackCalls.h"
#include "ui/DSFormDialog.h"

#include <optional>

class BoardPackEditor;
class PmButton;
class PmInput;
class PmTextArea;
class QDateTimeEdit;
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
    QCoro::Task<std::optional<QString>> apply() override;

private:
    QCoro::Task<void> askToRemove();

    BoardPackEditor& m_editor;
    PackTools m_tools;
    std::optional<BoardItem> m_item;
    PmInput* m_title;
    PmInput* m_presenter;
    Segmented* m_purpose;
    QString m_purposeKey;
    PmButton* m_remove = nullptr;
    bool m_removing = false;
};

// The pack's title, meeting date and time, venue and note to the board. A failed save keeps the sheet as typed.
class PackDetailsSheet : public DSFormDialog {
    Q_OBJECT
public:
    PackDetailsSheet(BoardPackEditor& editor, const BoardPackDetail& pack, QWidget* parent = nullptr);

    PmInput* titleInput() const { return m_title; }
    PmInput* venueInput() const { return m_venue; }
    PmTextArea* noteArea() const { return m_note; }
    QDateTimeEdit* whenPicker() const { return m_when; }
    pelmar::PackBody body() const;

protected:
    QCoro::Task<std::optional<QString>> apply() override;

private:
    BoardPackEditor& m_editor;
    PmInput* m_title;
    PmInput* m_venue;
    PmTextArea* m_note;
    QDateTimeEdit* m_when;
    std::optional<QDateTime> m_picked; // none until the pack has a date or the user picks one
};

// A paper's new name; blank names cannot be sent.
class RenamePaperSheet : public DSFormDialog {
    Q_OBJECT
public:
    RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent = nullptr);
    PmInput* nameInput() const { return m_name; }

protected:
    QCoro::Task<std::optional<QString>> apply() override;

private:
    BoardPackEditor& m_editor;
    QString m_paperId;
    PmInput* m_name;
};
