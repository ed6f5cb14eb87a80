#pragma once
#include <QColor>
#include <QWidget>

class QPainter;

// The brand mark: a rounded square in the tint with four white bars, on a 160-unit design grid.
void paintDSBrandMark(QPainter& painter, const QPointF& topLeft, qreal size, const QColor& tint);

class DSBrandMark : public QWidget {
    Q_OBJECT
public:
    explicit DSBrandMark(qreal size, const QColor& tint, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    qreal markSize() const { return m_size; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    QColor m_tint;
};
