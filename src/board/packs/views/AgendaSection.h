#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/records/BoardPackRecords.h"
#include "ui/FocusParking.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class BoardPackEditor;
class KitText;
class PlainPress;
class QHBoxLayout;
class QVBoxLayout;
class TextDisc;

// The editor's main card: the agenda items with their papers, the papers of no item, the row that adds papers and
// the editor's error line. For the library, its documents. Follows the editor on every change, making again only the
// rows whose words changed, so a pack of hundreds of items stays quick to redraw.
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
    // A row as drawn, with what it shows, kept while that stays the same.
    struct PaperRow {
        QPointer<QWidget> widget;
        BoardDoc paper;
        QString details;
    };
    struct ItemRow {
        QPointer<QWidget> widget;
        BoardItem item;
        int index = 0;
        bool last = false;
        QVBoxLayout* papers = nullptr;
        PlainPress* addPaper = nullptr;
        QList<QWidget*> shownPapers;
        QWidget* rule = nullptr;
        QHBoxLayout* head = nullptr;
        TextDisc* number = nullptr;
        PlainPress* up = nullptr;
        PlainPress* down = nullptr;
    };

    void showPack();
    QWidget* keptPaper(const BoardPackDetail& pack, const BoardDoc& paper, QHash<QString, PaperRow>& kept);
    ItemRow itemRow(const BoardPackDetail& pack, int index);
    // Numbers the row `index` of `count` and sets its rule and arrows to match.
    void placeItem(ItemRow& row, int index, int count);
    QWidget* paperRow(const BoardPackDetail& pack, const BoardDoc& paper);
    QWidget* headRow(bool library);
    QWidget* looseGroup(const QList<QWidget*>& papers, bool underItems);
    QWidget* footRow();
    void showFoot();
    // Puts `papers` (then `tail`, if any) in `layout` in this order, unless it holds them so already.
    static void showInOrder(QVBoxLayout* layout, QList<QWidget*>& shown, const QList<QWidget*>& papers);

    BoardPackEditor& m_editor;
    PackTools m_tools;
    QVBoxLayout* m_column;
    KitText* m_error = nullptr;
    PlainPress* m_upload = nullptr;
    FocusParking m_uploadFocus;
    PlainPress* m_addNotice = nullptr;
    PlainPress* m_addMinutes = nullptr;
    QWidget* m_working = nullptr;
    QPointer<QWidget> m_head;
    QPointer<QWidget> m_hint;
    QPointer<QWidget> m_loose;
    QList<QWidget*> m_loosePapers;
    bool m_looseUnderItems = false;
    QPointer<QWidget> m_foot;
    QHash<QString, ItemRow> m_items;
    QHash<QString, PaperRow> m_papers;
    QList<QWidget*> m_shown; // the column's rows, top to bottom
};
