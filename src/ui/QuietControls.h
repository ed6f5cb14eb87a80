#pragma once
#include "ui/PlainPress.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QTimer;

// A waiting ring and a text button, for pages that load lists.

// A quiet ring with a short running arc; it stands still while animations are off (tests, screenshots).
class QuietSpinner : public QWidget {
    Q_OBJECT
public:
    explicit QuietSpinner(qreal side, QColor track, QColor arc, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_track;
    QColor m_arc;
    int m_angle = 0;
    QTimer* m_timer;
};

// A text that acts as a button ("Try again", "Show all", "See all").
class QuietLink : public PlainPress {
    Q_OBJECT
public:
    QuietLink(const QString& text, const QFont& font, QColor color, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
};
