#pragma once
#include "book/records/BoardPackRecords.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QTimeZone>

class KitText;
class QVBoxLayout;

// One pack of the board tab's list: its date tile (dark when it is the next meeting), title, date line, status line,
// status chip and chevron. The whole row opens the pack. Kept while its pack is listed: what it shows is drawn again
// inside it, so the focus on it stays.
class BoardPackListRow : public PlainPress {
    Q_OBJECT
public:
    // Its day and time are shown in `zone`, the clock's.
    BoardPackListRow(const BoardPackRow& pack, qsizetype boardSize, bool next, const QTimeZone& zone,
                     QWidget* parent = nullptr);
    const QString& packId() const { return m_id; }
    void setPack(const BoardPackRow& pack, qsizetype boardSize, bool next, const QTimeZone& zone);

private:
    QString m_id;
    QString m_shown; // what the content shows, to make it again only when that changes
    QWidget* m_content = nullptr;
};

// The library row: a tile, "Reference library" and how many standing documents it holds.
class BoardLibraryRow : public PlainPress {
    Q_OBJECT
public:
    explicit BoardLibraryRow(qint64 documents, QWidget* parent = nullptr);
    void setDocuments(qint64 documents);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitText* m_line;
};

// A row of a list card with the hairline above it, drawn for every row but the first.
class RuledRow : public QWidget {
    Q_OBJECT
public:
    RuledRow(QWidget* row, QWidget* parent);
    QWidget* row() const { return m_row; }
    void setRuled(bool ruled);

private:
    QWidget* m_rule;
    QWidget* m_row;
};

// A white list card with a capitalised heading and its rows, each a RuledRow, in rows().
class BoardListCard : public RoundedBlock {
    Q_OBJECT
public:
    explicit BoardListCard(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* rows() const { return m_rows; }

private:
    QVBoxLayout* m_rows;
};
