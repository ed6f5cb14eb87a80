#pragma once
#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;

// A word on a rounded chip in its own colours (a status, a count, a purpose, a standing): Figtree semibold on one
// line, `side` points in from the left and right and 3 from the top and bottom unless the look fixes its height.
// Takes its natural size.
class TextChip : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor ink;
        QColor fill;
        qreal side = 10;
        qreal size = 12; // text size, points
        std::optional<qreal> height; // points; none: the text's height and 3 above and below it
        bool capsule = false; // ends as round as the chip is high, in place of the small corners
        bool dot = false; // a dot in the ink before the text (a standing)
        bool operator==(const Look&) const = default;
    };

    // The size a chip of `look` takes for `text`, as the widget and the painted rows of lists draw it.
    static QSizeF sizeFor(const QString& text, const Look& look);

    TextChip(const QString& text, const Look& look, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    const Look& look() const { return m_look; }
    // New words or colours for a chip that stays; its size follows the words.
    void set(const QString& text, const Look& look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Look m_look;
};

// The same chip drawn in `chip` by a control that paints its own rows (a member's access, a company's standing).
void paintTextChip(QPainter& painter, const QRectF& chip, const QString& text, const TextChip::Look& look);

// The capsule of a filter that can be chosen (the history's kinds, the companies' standings) filling `rect`: inked when
// chosen, outlined on white when not. Leaves the painter antialiased and returns the frame drawn, for the focus ring.
QRectF paintChoiceCapsule(QPainter& painter, const QRect& rect, bool chosen);
