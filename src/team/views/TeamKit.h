#pragma once
#include "ui/PlainPress.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;

// The small painted pieces only the team's pages use.
namespace TeamKit {
// The cover's pale bars, scaled to cover `frame` (clipped by the caller).
void paintCover(QPainter& painter, const QRectF& frame);
// A capsule chip: its size for `text`, and its painting at `at` (top-left).
enum class Tone { Grey, Cobalt, Teal, Orange };
QSizeF chipSize(const QString& text);
void paintChip(QPainter& painter, const QPointF& at, const QString& text, Tone tone);
// The little bar chart beside a member's count, bottom-aligned in an 18-point-high frame at `at`.
inline const QList<qreal> kSparkHeights{6, 10, 8, 14, 12, 18};
qreal sparkWidth(qint64 n);
void paintSpark(QPainter& painter, const QPointF& at, qint64 n);
} // namespace TeamKit

// The team pages' button in four looks; disabled it is drawn at 60 % and ignores clicks.
class TeamButton : public PlainPress {
    Q_OBJECT
public:
    enum class Kind { Ink, Ghost, Danger, DangerSolid };
    TeamButton(const QString& title, Kind kind, qreal height, bool full, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    Kind m_kind;
    qreal m_height;
    bool m_full;
};

// The decorative band at the top of the team page.
class TeamCover : public QWidget {
    Q_OBJECT
public:
    explicit TeamCover(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A line picture from SVG path data, in a colour given by its user.
class TeamGlyph : public QWidget {
    Q_OBJECT
public:
    TeamGlyph(QStringList paths, qreal size, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_paths;
    QColor m_color;
};
