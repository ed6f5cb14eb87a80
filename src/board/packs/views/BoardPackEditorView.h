#pragma once
#include "board/packs/BoardPackEditor.h"
#include "board/packs/views/BoardPackParts.h"

#include <QWidget>
#include <memory>

class ActionsCard;
class AgendaSection;
class AttendanceCard;
class CommentsCard;
class PackStatusStrip;
class ReadReceiptsCard;
class ResolutionsCard;
class KitText;
class PmButton;
class QVBoxLayout;
class RowMenu;
class TextChip;

// The page of one board pack, or of the company's reference library: the back link, the header with the pack's
// publishing and its menu, the portal warning, the note to the board and the agenda with its papers. Loads the pack
// when first shown; back() asks to return to the board tab, also once the pack was deleted.
class BoardPackEditorView : public QWidget {
    Q_OBJECT
public:
    BoardPackEditorView(PelmarAPI& api, PackTools tools, BoardPackEditor::Opened opened, QWidget* parent = nullptr);
    ~BoardPackEditorView() override;

    BoardPackEditor& editor() const { return *m_editor; }
    AgendaSection* agenda() const { return m_agenda; }
    CommentsCard* comments() const { return m_comments; }
    ResolutionsCard* resolutions() const { return m_resolutions; }
    // The actions and attendance cards of a pack; null for the library.
    ActionsCard* actions() const { return m_actions; }
    AttendanceCard* attendance() const { return m_attendance; }
    // The status strip and the read receipts while shown, else null.
    PackStatusStrip* statusStrip() const { return m_strip; }
    ReadReceiptsCard* readReceipts() const { return m_receipts; }
    // While shown, else null.
    PmButton* publishButton() const;
    PmButton* papersReadyButton() const;
    RowMenu* packMenu() const { return m_menu; }
    // The words of the header's date line, the portal warning and the placeholder; empty when not shown.
    QString dateLine() const;
    QString warningText() const;
    QString placeholderText() const;
    QString statusText() const;

    void openDetails();
    void downloadBoardBook();
    void openPortal();
    void askToDelete();

Q_SIGNALS:
    void back();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the pack in the parts made for it: the header and the notes are made once and take their words from
    // each change; the strip and the side cards, which hold no control, are swapped only when what they say changes.
    void showPack();
    void buildTop(bool library);
    QWidget* packHeader(QWidget* parent);
    QWidget* libraryHeader(QWidget* parent);
    void showHeader(const BoardPackDetail& pack);
    void buildColumns();
    template<class Part> void replaceIfChanged(Part*& shown, Part* made, QVBoxLayout* host, int at);
    template<class Part> void showSideCard(QVBoxLayout* host, QWidget*& card, Part*& shown, Part* made);

    std::unique_ptr<BoardPackEditor> m_editor;
    PackTools m_tools;
    bool m_loaded = false;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_topHost = nullptr;
    QWidget* m_top = nullptr; // the placeholder, header, warning, strip and note
    QVBoxLayout* m_topColumn = nullptr;
    QWidget* m_placeholderBlock = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_columns = nullptr; // made once the pack is there; its cards follow the editor themselves
    AgendaSection* m_agenda = nullptr;
    CommentsCard* m_comments = nullptr;
    ResolutionsCard* m_resolutions = nullptr;
    ActionsCard* m_actions = nullptr;
    AttendanceCard* m_attendance = nullptr;
    QWidget* m_attendanceCard = nullptr;
    QVBoxLayout* m_attendanceHost = nullptr;
    PackStatusStrip* m_strip = nullptr;
    ReadReceiptsCard* m_receipts = nullptr;
    QWidget* m_receiptsCard = nullptr;
    QVBoxLayout* m_receiptsHost = nullptr;
    KitText* m_title = nullptr;
    TextChip* m_chip = nullptr;
    PmButton* m_publishDraft = nullptr;
    PmButton* m_withdraw = nullptr;
    PmButton* m_papersReady = nullptr;
    RowMenu* m_menu = nullptr;
    KitText* m_dateLine = nullptr;
    QWidget* m_warningBlock = nullptr;
    KitText* m_warning = nullptr;
    QWidget* m_noteBlock = nullptr;
    KitText* m_note = nullptr;
    KitText* m_placeholder = nullptr;
    QString m_status;
};
