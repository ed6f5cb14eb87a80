#pragma once
#include "ui/FormMenu.h"
#include "ui/PlainPress.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

// Small painted pieces of the company page: the header's standing pill and registry refresh, the
// tab row's tabs, count badges and the tinted outcome lines.

// "Check CAC": the registry refresh, with a turning ring in place of its symbol while it runs. The ring turns only
// while the button is busy and on screen (and animations are on); each tick turns it a twelfth.
class RegistryRefreshButton : public PlainPress {
    Q_OBJECT
public:
    static constexpr int kSpinTickMs = 80; // a turn a second, near enough

    RegistryRefreshButton(const QString& registry, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    // Tests shorten the tick.
    void setSpinInterval(int ms);
    bool isSpinning() const;
    int spinAngle() const { return m_angle; }

protected:
    void paintContent(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followSpin();

    QString m_title;
    bool m_busy = false;
    QTimer* m_spin = nullptr;
    int m_angle = 0; // degrees
};

// One tab of the page's tab row: its label, an optional count badge (amber for drafts) and the chosen bar.
class CompanyTabButton : public PlainPress {
    Q_OBJECT
public:
    CompanyTabButton(const QString& id, const QString& label, int count, bool amber, bool chosen,
                     QWidget* parent = nullptr);
    const QString& id() const { return m_id; }
    int count() const { return m_count; }
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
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

