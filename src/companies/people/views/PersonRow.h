#pragma once
#include "book/records/PeopleRecords.h"
#include "ui/PaintedTexts.h"
#include "ui/RowMenu.h"

#include <QWidget>
#include <optional>

// One person of the people tab, painted in one piece so long registers stay light: the initials in a circle, the
// name over the detail line, the share of the company for a shareholder and, for a current person, the row menu.
// A former person is drawn dimmed, with the role before the detail and no menu. A line above separates it from the
// row before (none above the first).
class PersonRow : public QWidget, public PaintedTexts {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 60;

    PersonRow(const PelmarPerson& person, bool former, std::optional<QString> percent, bool lineAbove,
              QList<RowMenu::Item> items = {}, QWidget* parent = nullptr);

    // Shows the person anew, in place: a kept row keeps its menu button and the focus on it.
    void setPerson(const PelmarPerson& person, std::optional<QString> percent, bool lineAbove,
                   QList<RowMenu::Item> items = {});
    const PelmarPerson& person() const { return m_person; }
    QString initials() const { return m_initials; }
    QString secondLine() const { return m_second; }
    std::optional<QString> percent() const { return m_percent; }
    RowMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    // The name and the second line, in the room between the avatar and the share (or the menu).
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the share's pill ends on the right, and where the text column ends.
    qreal pillRight() const;
    qreal textRight() const;

private:
    PelmarPerson m_person;
    bool m_former;
    std::optional<QString> m_percent;
    bool m_lineAbove = false;
    QString m_initials;
    QString m_second;
    RowMenu* m_menu = nullptr;
};
