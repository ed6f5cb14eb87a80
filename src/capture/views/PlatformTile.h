#pragma once
#include <QWidget>
#include <optional>

class IconTile;

// The 32-point badge of an online-meeting platform: its one-letter mark in the platform's colour on a 10 % tint of
// it, or the calendar tile when the key has no style (none, empty, another case, unknown).
class PlatformTile : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kSide = 32;
    static constexpr qreal kRadius = 8;
    static constexpr qreal kTintOpacity = 0.10;

    explicit PlatformTile(const std::optional<QString>& platform, QWidget* parent = nullptr);
    // The mark drawn, empty when the calendar tile shows.
    QString mark() const { return m_mark; }
    QColor markColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_mark;
    QColor m_color;
};
