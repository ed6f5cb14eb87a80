#pragma once
#include "book/records/BoardPackRecords.h"

#include <QTimeZone>
#include <QWidget>
#include <optional>

class BoardPackEditor;
class QVBoxLayout;

// Who opened a published pack, how much of it and when, and which board members have not opened it yet.
class ReadReceiptsCard : public QWidget {
    Q_OBJECT
public:
    // Days are shown in `zone`, the clock's.
    ReadReceiptsCard(const BoardPackDetail& pack, const QTimeZone& zone, QWidget* parent = nullptr);
    QStringList lines() const { return m_lines; } // what the card says, top to bottom

private:
    QStringList m_lines;
};

// The directors' attendance answers, the board members yet to answer and the declarations of interest, each
// declaration with the number of the item it concerns. Redrawn from each pack; sends nothing.
class AttendanceCard : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceCard(const BoardPackDetail& pack, QWidget* parent = nullptr);
    QStringList lines() const { return m_lines; } // what the card says, top to bottom

private:
    QStringList m_lines;
};

// Before publishing, the four steps to a published pack; after, the tiles of reading, attendance, votes, questions
// and open actions.
class PackStatusStrip : public QWidget {
    Q_OBJECT
public:
    PackStatusStrip(const BoardPackDetail& pack, std::optional<bool> portalEnabled, QWidget* parent = nullptr);
    QStringList texts() const { return m_texts; } // each step's or tile's words, in order

private:
    QStringList m_texts;
};
