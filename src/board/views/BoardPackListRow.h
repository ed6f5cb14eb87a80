#pragma once
#include "book/records/BoardPackRecords.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QTimeZone>

// One pack of the board tab's list: its date tile (dark when it is the next meeting), title, date line, status line,
// status chip and chevron. The whole row opens the pack.
class BoardPackListRow : public PlainPress {
    Q_OBJECT
public:
    // Its day and time are shown in `zone`, the clock's.
    BoardPackListRow(const BoardPackRow& pack, qsizetype boardSize, bool next, const QTimeZone& zone,
                     QWidget* parent = nullptr);
    const QString& packId() const { return m_id; }

private:
    QString m_id;
};

// The library row: a tile, "Reference library" and how many standing documents it holds.
class BoardLibraryRow : public PlainPress {
    Q_OBJECT
public:
    explicit BoardLibraryRow(qint64 documents, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A white list card with a capitalised heading and its rows parted by hairlines.
class BoardListCard : public RoundedBlock {
    Q_OBJECT
public:
    BoardListCard(const QString& title, const QList<QWidget*>& rows, QWidget* parent = nullptr);
};
