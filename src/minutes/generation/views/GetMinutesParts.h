#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"
#include "ui/TextChip.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

class KitText;

// The pieces the get-minutes dialog and its pages are made of.

// A button of the get-minutes dialog drawn as a filled, bordered rounded box with an optional icon before its title.
struct PillStyle {
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor text;
    qreal radius = 10;
    qreal height = 36;
    qreal padding = 14; // left and right
    QFont font;
    std::optional<DSIconName> icon;
    qreal iconSize = 16;
    std::optional<qreal> width; // fixed width; none: fits its title
};

// The capsule tag of a transcript row ("This meeting", "Same day").
TextChip::Look sourceTag(QColor ink, QColor fill);

class PillButton : public PlainPress {
    Q_OBJECT
public:
    PillButton(const QString& title, PillStyle style, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_title;
    PillStyle m_style;
};

// A format chip: a title over a line, selected with a cobalt border on a pale fill.
class FormatChip : public PlainPress {
    Q_OBJECT
public:
    FormatChip(const QString& title, const QString& line, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintContent(QPainter& painter) override;

private:
    bool m_selected = false;
};

// One line of the brief on a dark capsule, with its remove button.
class InstructionChip : public RoundedBlock {
    Q_OBJECT
public:
    explicit InstructionChip(const QString& line, QWidget* parent = nullptr);
    QString line() const { return m_line; }
    PlainPress* removeButton() const { return m_remove; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void removeClicked();

private:
    QString m_line;
    KitText* m_text;
    PlainPress* m_remove;
};

// A plain icon button in a square, with a tooltip.
class SquareIconButton : public PlainPress {
    Q_OBJECT
public:
    SquareIconButton(DSIconName icon, qreal iconSize, QColor color, qreal side, const QString& help,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    DSIconName m_icon;
    qreal m_iconSize;
    QColor m_color;
    qreal m_side;
};

// One transcript of the dialog's list: its place, its name and detail, the "This meeting" tag, Move up (but for the
// first) and Remove (for an added meeting). A reordered list keeps its rows, so Move up pressed from the keyboard
// keeps the focus as its row goes up.
class SourceRowView : public QWidget {
    Q_OBJECT
public:
    SourceRowView(bool thisMeeting, bool removable, QWidget* parent = nullptr);
    void setRow(int position, const QString& name, const QString& detail);
    SquareIconButton* upButton() const { return m_up; }
    SquareIconButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void upClicked();
    void removeClicked();

private:
    class PositionBadge* m_badge;
    KitText* m_name;
    KitText* m_detail;
    SquareIconButton* m_up;
    SquareIconButton* m_remove = nullptr;
};

// A rounded white card with a hairline border, holding rows separated by rules.
class RuledCard : public RoundedBlock {
    Q_OBJECT
public:
    RuledCard(qreal radius, QColor rule, QWidget* parent = nullptr);
    void addRow(QWidget* row);
    void clear();
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_rule;
};
