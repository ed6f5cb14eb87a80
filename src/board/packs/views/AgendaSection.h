#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/records/BoardPackRecords.h"

#include <QPointer>
#include <QWidget>

class BoardPackEditor;
class KitText;
class QVBoxLayout;

// The editor's main card: the agenda items with their papers, the papers of no item, the row that adds papers and
// the editor's error line. For the library, its documents. Drawn again from the editor on every change.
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
    void rebuild();
    QWidget* itemRow(const BoardPackDetail& pack, int index);
    QWidget* paperRow(const BoardPackDetail& pack, const BoardDoc& paper);
    QWidget* addPapersRow();

    BoardPackEditor& m_editor;
    PackTools m_tools;
    QVBoxLayout* m_host;
    QWidget* m_content = nullptr;
    KitText* m_error = nullptr;
};
