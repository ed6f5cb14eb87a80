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
        // The block's outline runs half a pixel inside its edge (always so for plain corners with a border: the
        // fill and the border share it, and the border's stroke lies within the block).
        bool inset = false;
    };

    // Plain corners, the outline inset.
    RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent);
    // Continuous corners with a border are drawn as a card's background: the fill to the outline, the border stroked
    // inside it.
    RoundedBlock(const Look& look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
