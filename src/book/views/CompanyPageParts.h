#pragma once
#include "ui/FormMenu.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"

#include <QColor>
#include <QWidget>

// Small pieces of the company page: the header's registry refresh, the
// tab row's tabs, count badges and the tinted outcome lines.

// "Check CAC": the registry refresh, the kit's plain company button whose busy ring stands in for its symbol while
// it runs.
PmButton* registryRefreshButton(const QString& registry, QWidget* parent = nullptr);

// One tab of the page's tab row: its label, an optional count badge (amber for drafts) and the chosen bar.
class CompanyTabButton : public PlainPress {
    Q_OBJECT
public:
    CompanyTabButton(const QString& id, const QString& label, int count, bool amber, bool chosen,
                     QWidget* parent = nullptr);
    const QString& id() const { return m_id; }
    int count() const { return m_count; }
    bool isChosen() const { return m_chosen; }
    // A tab that stays takes a new count or choice (its width follows); the focus stays on it.
    void setCount(int count);
    void setChosen(bool chosen);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    void refit();
    QFont labelFont() const;
    // Where the label and the count badge are drawn.
    QRectF labelRect() const;
    QRectF badgeRect() const;

    QString m_id;
    QString m_label;
    int m_count;
    bool m_amber;
    bool m_chosen;
};

// A rounded, tinted box around one line of wrapping text (the refresh outcome, a pill).
class TintedBox : public QWidget {
    Q_OBJECT
public:
    TintedBox(QWidget* content, const QColor& fill, qreal radius, const QMargins& padding, QWidget* parent = nullptr);
    void setFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    qreal m_radius;
};

// The amber note of a sheet: a caution that does not block (short notice, a preview that could not be read).
TintedBox* warningNote(const QString& text, QWidget* parent = nullptr);

