#pragma once
#include <QWidget>

class QPainter;

// The round face of one person: initials on a disc in one of four tones (white on cobalt for the meeting's owner),
// a white 2-point ring just outside the disc, and a green dot while the person edits the minutes.
class ShareFace : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString name;
        int tone = 0;
        bool owner = false;
        bool editing = false;
        qreal size = 30; // disc diameter, points
        bool operator==(const Look&) const = default;
    };

    explicit ShareFace(Look look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;

    // Paints a face whose disc fills `disc`; the ring and the dot reach outside it.
    static void paint(QPainter& painter, const Look& look, const QRectF& disc);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
