#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/records/BoardPackRecords.h"
#include "ui/FocusParking.h"
#include "ui/KeyedRows.h"

#include <QWidget>
#include <memory>

class AgendaItemRow;
class AgendaPaperRow;
class BoardPackEditor;
class KitText;
class PlainPress;
class QVBoxLayout;

// The editor's main card: the agenda items with their papers, the papers of no item, the row that adds papers and
// the editor's error line. For the library, its documents. Follows the editor on every change with its rows kept by
// key: a kept item or paper is updated in place (its focus stays), only a new one is made, so a pack of hundreds of
// items stays quick to redraw.
class AgendaSection : public QWidget {
    Q_OBJECT
public:
    AgendaSection(BoardPackEditor& editor, PackTools tools, QWidget* parent = nullptr);

    // The sheets and questions the section opens (the header's details sheet too).
    void openItemSheet(const std::optional<BoardItem>& item);
    void renamePaper(const BoardDoc& paper);
    void askToRemovePaper(const BoardDoc& paper);
    void replacePaper(const BoardDoc& paper);
    void pickAndUpload(const std::optional<QString>& itemId);
    void openPaper(const BoardDoc& paper);

    KitText* errorLine() const { return m_error; }

private:
    void showPack();
    // Builds the parts every pack shows, once the first pack is there.
    void build(bool library);
    void showItems(const BoardPackDetail& pack);
    void showLoose(const BoardPackDetail& pack);
    AgendaItemRow* itemRow(const BoardItem& item);
    // Numbers the row `index` of `count` and sets its rule and arrows to match.
    void placeItem(AgendaItemRow& row, int index, int count);
    void showPapers(KeyedRows<AgendaPaperRow>& rows, const BoardPackDetail& pack, const QList<BoardDoc>& papers);
    AgendaPaperRow* paperRow(const BoardDoc& paper, const QString& details);
    QWidget* headRow(bool library);
    QWidget* footRow();
    void showFoot();

    BoardPackEditor& m_editor;
    PackTools m_tools;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr; // all of the section, shown while there is a pack
    KitText* m_error = nullptr;
    PlainPress* m_upload = nullptr;
    FocusParking m_uploadFocus;
    PlainPress* m_addNotice = nullptr;
    PlainPress* m_addMinutes = nullptr;
    QWidget* m_working = nullptr;
    QWidget* m_hint = nullptr;
    std::unique_ptr<KeyedRows<AgendaItemRow>> m_items;
    QWidget* m_loose = nullptr; // the papers of no item
    QVBoxLayout* m_looseColumn = nullptr;
    QWidget* m_looseHeading = nullptr;
    std::unique_ptr<KeyedRows<AgendaPaperRow>> m_loosePapers;
    QWidget* m_foot = nullptr;
};
