#pragma once
#include "ui/DSIcon.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/TextChip.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

// Small pieces of the board pack editor's screens.
namespace BoardPackLook {
inline constexpr qreal kColumnGap = 14;   // between the page's blocks
inline constexpr qreal kIndent = 34;      // papers under an item line up with its title
inline constexpr qreal kSideWidth = 380;  // the side column
} // namespace BoardPackLook

// The content of the small plain button at the head of a card: an icon and a title in `muted`.
class CardHeadButton : public PlainPress {
    Q_OBJECT
public:
    CardHeadButton(DSIconName icon, const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRectF titleRect() const;

    DSIconName m_icon;
    QString m_title;
};

// The look of a board pack's chips: 9 in from their sides, muted on a soft fill unless given colours.
TextChip::Look packChip(QColor ink = Palette::muted, QColor fill = Palette::fillSoft);

// The kind tile of a paper: its tag in white on the kind's colour.
class KindTile : public QWidget {
    Q_OBJECT
public:
    explicit KindTile(const QString& mime, QWidget* parent = nullptr);
    QString tag() const { return m_tag; }
    QSize sizeHint() const override { return {32, 38}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_tag;
    QColor m_fill;
};

// The frame the editor's list cards share: the title with its add button, the intro shown while the list is empty,
// the rows, and the error line under them.
class KitText;
class QVBoxLayout;
struct PackListCard {
    QWidget* content;
    CardHeadButton* add;
    KitText* intro;
    QVBoxLayout* rows;
    QWidget* errorGap;
    KitText* errorLine;
};
struct PackListCardTexts {
    QString title;
    QString addLabel;
    QString addName;
    QString intro;
    QString errorName;
    int rowSpacing = 0;
};
// Builds the frame inside `card`, which holds nothing else.
PackListCard buildPackListCard(QWidget* card, const PackListCardTexts& texts);

// A link from the service that may be opened: http or https with a host, nothing else.
bool isWebLink(const QUrl& url);

class Clipboard;
class Clock;
class Confirmer;
class DeskDialogs;
class FilePanels;
class UrlOpener;

// What the editor's screens use of the window: its dialogs, the question asked before a destructive action, the
// file panels, the clipboard, the browser and the clock.
struct PackTools {
    DeskDialogs& dialogs;
    Confirmer& confirmer;
    FilePanels& panels;
    Clipboard& clipboard;
    UrlOpener& urls;
    const Clock& clock;
};

// A chevron in a 30-point square that moves an agenda item; faded when it cannot.
class ArrowButton : public PlainPress {
    Q_OBJECT
public:
    ArrowButton(bool up, QWidget* parent = nullptr);
    bool isUp() const { return m_up; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintContent(QPainter& painter) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_up;
};

// A press that holds a wrapping text: titles and names that open something.
class TextPress : public PlainPress {
    Q_OBJECT
public:
    TextPress(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    class KitText* m_text;
};
