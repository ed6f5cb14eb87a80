#pragma once
#include "ui/Palette.h"

#include <QWidget>

class QTimer;

// A waiting ring, for pages that load lists.

// A quiet ring with a short running arc; it stands still while animations are off (tests, screenshots).
class QuietSpinner : public QWidget {
    Q_OBJECT
public:
    explicit QuietSpinner(qreal side, QColor track, QColor arc, QWidget* parent = nullptr);
    // In colours that follow the appearance of the page it is on.
    QuietSpinner(qreal side, AdaptiveColor track, AdaptiveColor arc, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AdaptiveColor m_track;
    AdaptiveColor m_arc;
    int m_angle = 0;
    QTimer* m_timer;
};
