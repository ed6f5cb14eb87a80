#pragma once
#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;

// A plain rounded block behind other widgets (cards, panels, placeholders, notices, chips, capsules, record panels,
// row rules): a fill, an optional 1-pixel hairline border, a corner radius in points.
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
        // A capsule: the corners are half the block's height (or width, where narrower) whatever its size, and
        // `radius` is not used.
        bool capsule = false;
    };

    // Plain corners, the outline inset.
    RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent);
    // Continuous corners with a border are drawn as a card's background: the fill to the outline, the border stroked
    // inside it.
    RoundedBlock(const Look& look, QWidget* parent);

    // Paints the block that `look` gives into `edge`, as a block of that size shows it: for controls that draw it
    // behind content of their own (a press control, whose children fade while it is held down, but not its block).
    static void paint(QPainter& painter, const QRectF& edge, const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
