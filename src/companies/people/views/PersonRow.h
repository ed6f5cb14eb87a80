#pragma once
#include "book/records/PeopleRecords.h"
#include "ui/PaintedTexts.h"
#include "ui/RowMenu.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

// One person of the people tab, painted in one piece so long registers stay light: the initials in a circle, the
// name over the detail line, the share of the company for a shareholder and, for a current person, the row menu.
// A former person is drawn dimmed, with the role before the detail and no menu. A line above separates it from the
// row before (none above the first).
// A narrow row grows rather than cut a text: the detail line puts each of its parts on a line of its own, a text wraps
// between words, and a share that leaves the texts too little room goes under them. A word wider than the row is
// elided, the whole name and line then in the row's tooltip.
class PersonRow : public QWidget, public PaintedTexts {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 60;

    PersonRow(const PelmarPerson& person, bool former, std::optional<QString> percent, bool lineAbove,
              QList<RowMenu::Item> items = {}, QWidget* parent = nullptr);
    ~PersonRow() override;

    // Shows the person anew, in place: a kept row keeps its menu button and the focus on it.
    void setPerson(const PelmarPerson& person, std::optional<QString> percent, bool lineAbove,
                   QList<RowMenu::Item> items = {});
    const PelmarPerson& person() const { return m_person; }
    QString initials() const { return m_initials; }
    QString secondLine() const { return m_second; }
    std::optional<QString> percent() const { return m_percent; }
    RowMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The name, the second line and the share, where the row lays them at its width.
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Laid;
    struct Measured;
    static constexpr size_t kLaidWidths = 4;
    const Measured& measured() const;
    const Laid& laidAt(int width) const;
    // The whole name and line while the row elides either.
    void updateToolTip();

private:
    PelmarPerson m_person;
    bool m_former;
    std::optional<QString> m_percent;
    bool m_lineAbove = false;
    QString m_initials;
    QString m_second;
    RowMenu* m_menu = nullptr;
    // Made again when the person changes.
    mutable std::unique_ptr<Measured> m_measured;
    mutable std::vector<Laid> m_laid;
};
