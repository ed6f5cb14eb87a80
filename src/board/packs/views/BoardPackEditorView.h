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
    PmButton* publishButton() const { return m_publish; }
    PmButton* papersReadyButton() const { return m_papersReady; }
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
    void rebuild();
    QWidget* packHeader(const BoardPackDetail& pack, QWidget* parent);
    QWidget* libraryHeader(QWidget* parent);
    void buildColumns();

    std::unique_ptr<BoardPackEditor> m_editor;
    PackTools m_tools;
    bool m_loaded = false;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_topHost = nullptr;
    QWidget* m_top = nullptr;       // header, warning and note: drawn again on every change
    QWidget* m_columns = nullptr;   // made once the pack is there; its cards follow the editor themselves
    AgendaSection* m_agenda = nullptr;
    CommentsCard* m_comments = nullptr;
    ResolutionsCard* m_resolutions = nullptr;
    ActionsCard* m_actions = nullptr;
    AttendanceCard* m_attendance = nullptr;
    QVBoxLayout* m_attendanceHost = nullptr;
    QWidget* m_attendanceContent = nullptr;
    PackStatusStrip* m_strip = nullptr;
    ReadReceiptsCard* m_receipts = nullptr;
    QVBoxLayout* m_receiptsHost = nullptr;
    QWidget* m_receiptsContent = nullptr;
    PmButton* m_publish = nullptr;
    PmButton* m_papersReady = nullptr;
    RowMenu* m_menu = nullptr;
    KitText* m_dateLine = nullptr;
    KitText* m_warning = nullptr;
    KitText* m_placeholder = nullptr;
    QString m_status;
};
