#pragma once
#include <QColor>
#include <QWidget>
#include <optional>

// A plain rounded block behind other widgets (cards, panels, placeholders, notices, chips, record panels, row rules):
// a fill, an optional 1-pixel hairline border, a corner radius in points.
class RoundedBlock : public QWidget {
public:
    enum class Corners {
        plain,      // circular arcs
        continuous, // eased into the edges, as cards draw them
    };
    struct Look {
        QColor fill;
        std::optional<QColor> border;
        qreal radius = 0; // points
        Corners corners = Corners::plain;
    };

    // Plain corners: the fill and the border share one outline half a pixel inside the edge, so the border's stroke
    // lies within the block (blocks made this way keep that outline without a border too).
    RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent);
    // Without a border the fill reaches the edge. With one, plain corners share the outline above; continuous corners
    // are drawn as a card's background (the fill to the edge, the border stroked inside it).
    RoundedBlock(const Look& look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    bool m_insetFill = false;
};
