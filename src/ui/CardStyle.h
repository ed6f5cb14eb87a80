#pragma once
#include "ui/Card.h"
#include "ui/Palette.h"

#include <QScrollArea>
#include <QWidget>
#include <optional>

class KitText;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// The page and card styles of the meetings screen and the screens of its look. They draw with the appearance-
// dependent colours and the Outfit face, resolved at each paint for the widget's appearance.

// A page's title, an optional subtitle (absent or empty: no line) and a trailing view at the row's end.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);
    bool hasSubtitle() const;
    // In place: the title and the trailing control stay the widgets they are, the focus with them.
    void setSubtitle(const std::optional<QString>& subtitle);

private:
    class QVBoxLayout* m_column;
    KitText* m_subtitle = nullptr;
};

// A symbol centred on a rounded tile: the symbol is 0.42 of the side, the corners 0.28.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(const QString& systemName, qreal size, const AdaptiveColor& tint, const AdaptiveColor& background,
             QWidget* parent = nullptr);
    qreal symbolSize() const { return 0.42 * m_size; }
    qreal cornerRadius() const { return 0.28 * m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    AdaptiveColor m_tint;
    AdaptiveColor m_background;
};

// A card's title row: an optional symbol tile, the title, and a trailing view at the end.
class CardTitle : public QWidget {
    Q_OBJECT
public:
    explicit CardTitle(const QString& title, const std::optional<QString>& systemImage = std::nullopt,
                       QWidget* trailing = nullptr, QWidget* parent = nullptr);
    IconTile* tile() const { return m_tile; }

private:
    IconTile* m_tile = nullptr;
};

// The empty state of a list: a light symbol, a title and, when given (even empty), a detail line.
class EmptyMessage : public QWidget {
    Q_OBJECT
public:
    EmptyMessage(const QString& systemImage, const QString& title, const std::optional<QString>& detail = std::nullopt,
                 QWidget* parent = nullptr);
    bool hasDetail() const { return m_detail != nullptr; }

private:
    KitText* m_detail = nullptr;
};

// An error line with its symbol; long messages wrap and are never cut.
class ErrorText : public QWidget {
    Q_OBJECT
public:
    explicit ErrorText(const QString& message, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitText* m_text;
};

// A scrolling page: a column (20 apart) padded 32 at the sides, 8 on top and 80 below, at most maxWidth wide and
// centred, on the page background.
class Page : public QScrollArea {
    Q_OBJECT
public:
    explicit Page(qreal maxWidth = 1180, QWidget* parent = nullptr);
    void addContent(QWidget* widget);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QWidget* m_sheet;
    QVBoxLayout* m_column;
};

// Two columns side by side when wide (the side one exactly sideWidth), else one column: main, then side.
class Columns : public QWidget {
    Q_OBJECT
public:
    Columns(bool wide, qreal sideWidth = 340, qreal spacing = 20, QWidget* parent = nullptr);
    void addMain(QWidget* widget);
    void addSide(QWidget* widget);
    bool isWide() const { return m_wide; }

private:
    bool m_wide;
    QVBoxLayout* m_main;
    QVBoxLayout* m_side;
};
