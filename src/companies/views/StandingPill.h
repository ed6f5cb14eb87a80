#pragma once
#include <QWidget>

class QPainter;
namespace companies {
enum class Tone;
}

// The colours of a standing tone: the pill's text and dot, its fill, and the dot beside a company row's line.
struct StandingColours {
    QColor text;
    QColor fill;
    QColor dot;
};
StandingColours standingColours(companies::Tone tone);

// A standing bucket as a small coloured capsule: a dot and the bucket's label, never truncated. The large form is the
// company page header's.
class StandingPill : public QWidget {
    Q_OBJECT
public:
    explicit StandingPill(const QString& status = {}, bool large = false, QWidget* parent = nullptr);

    void setStatus(const QString& status);
    QString status() const { return m_status; }

    static QSizeF sizeFor(const QString& status, bool large);
    // Paints the pill with its top-left corner at `topLeft`.
    static void paint(QPainter& painter, const QPointF& topLeft, const QString& status, bool large);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_status;
    bool m_large;
};
