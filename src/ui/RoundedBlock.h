#pragma once
#include <QColor>
#include <QWidget>
#include <optional>

// A plain rounded block behind other widgets (placeholders, notices, chips, record panels, row rules): a fill, an
// optional hairline border, a corner radius in points.
class RoundedBlock : public QWidget {
public:
    RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    std::optional<QColor> m_border;
    qreal m_radius;
};
