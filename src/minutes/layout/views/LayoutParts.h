#pragma once
#include "minutes/layout/views/LayoutViewContext.h"
#include "ui/LineButton.h"
#include "ui/PlainPress.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class DSCheck;
struct DSDialogOptions;
class KitText;
class LayoutPagePreview;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// The layout views' own parts: the rows, the drop zone and the lines their pages and dialogs are built from.

// The layout pages' plain outlined button, 40 points high.
LineButtonStyle plainLineStyle(std::optional<DSIconName> icon = std::nullopt);
// The filled navy button of the same size.
LineButtonStyle navyLineStyle(std::optional<DSIconName> icon = std::nullopt);

// A titled part of a page; `subText`, when asked for, gets the line under the title to follow the page with (hidden
// while empty).
QWidget* titledSection(const QString& title, const QString& sub, QWidget* content, KitText** subText = nullptr);
// A layout page's title over its line, taking the row's room, and `trail` (the page's buttons) at its right; where
// the title would be narrower than kLeastTitle the buttons go under it. `subText` gets the line when the page
// changes it later.
inline constexpr qreal kLeastTitle = 260;
QWidget* pageHeader(const QString& title, const QString& sub, QWidget* trail, KitText** subText = nullptr,
                    qreal titleSize = 24, qreal subSize = 14);
// The frame of a page opened from another: a back link above the page's body.
QVBoxLayout* backLinkedBody(QWidget* page, const QString& backTitle, std::function<void()> onBack);
// A layout dialog's frame around its content.
QWidget* dialogFrame(const QString& title, DSDialogOptions options, QWidget* content);
// Closes the dialog `inside` belongs to, when it is still the one shown.
void closeOwnDialog(QWidget* inside);

// A selectable row: radio mark, content, rounded frame that turns cobalt when on.
class OptionRow : public PlainPress {
    Q_OBJECT
public:
    OptionRow(QWidget* content, qreal minHeight, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return m_on; }

protected:
    void paintContent(QPainter& painter) override;

private:
    bool m_on = false;
};

// A check box and its label as one pressable row; its owner flips it.
class LayoutCheckRow : public PlainPress {
    Q_OBJECT
public:
    LayoutCheckRow(const QString& text, bool on, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const;

private:
    DSCheck* m_check;
};

// The drop target with a file chooser. A dropped file (the first of several) or a chosen one goes to picked().
class FileDrop : public QWidget {
    Q_OBJECT
public:
    FileDrop(QString title, QString hint, QString button, QStringList nameFilters, qreal height, FilePanels& panels,
             QWidget* parent = nullptr);
    void setBusy(bool busy);
    LineButton* chooseButton() const { return m_button; }
    QString shownTitle() const;

Q_SIGNALS:
    void picked(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString m_title;
    QStringList m_filters;
    FilePanels& m_panels;
    KitText* m_titleText;
    LineButton* m_button;
    bool m_over = false;
};

// One finding, with a check mark.
QWidget* foundLine(const QString& text);
// A template's sample page on its soft card, added to `row` at the top; returns the card's column.
QVBoxLayout* addPageCard(QBoxLayout* row, LayoutPagePreview* page);
// A line of danger text; hidden while empty.
KitText* errorLine();
// The "or" between a drop zone and its other way: a line-coloured rule, the word, another rule.
QHBoxLayout* orDivider();

// Whether `widget` shows once `ancestor` does: nothing between them was hidden (parts a page keeps but hides).
bool shownWithin(const QWidget* widget, const QWidget* ancestor);

// Upload flows share these texts and filters.
namespace LayoutTexts {
extern const QStringList wordFilters;
extern const QStringList letterheadFilters;
extern const QStringList logoFilters;
} // namespace LayoutTexts
