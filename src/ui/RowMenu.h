#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

#include <QList>
#include <QPointer>
#include <functional>

// The vertical ellipsis at the end of a row. A click opens (or closes) a small menu below it; choosing an entry
// closes the menu first and then runs that entry's action, once. Destructive entries are red. The menu is built only
// when opened, so long lists of rows stay cheap.
class RowMenu : public PlainPress {
    Q_OBJECT
public:
    struct Item {
        QString label;
        bool danger = false;
        std::function<void()> action;
        std::optional<DSIconName> icon = std::nullopt; // drawn before the label, in the label's colour
    };
    // The sizes of the button and its menu; a page whose menu is specified larger passes its own.
    struct Style {
        qreal side = 32;          // the button's square
        qreal menuWidth = 220;    // the menu's least width
        qreal entryHeight = 36;
        qreal entrySize = 13.5;   // the entries' text
        qreal iconSize = 16;
        qreal iconGap = 10;       // icon to label
    };
    static constexpr qreal kSide = 32;
    static constexpr qreal kMenuMinWidth = 220;
    static constexpr qreal kEntryHeight = 36;

    explicit RowMenu(QList<Item> items = {}, QWidget* parent = nullptr);
    // An open menu goes with the button without a word: whoever listens may be halfway through its own teardown.
    ~RowMenu() override;

    void setItems(QList<Item> items);
    // Entries made each time the menu opens, from the state of that moment: for rows whose entries are many (one
    // per other row, say), so that a long list does not hold them all.
    void setItemSource(std::function<QList<Item>()> source);
    void setStyle(const Style& style);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // The open menu's window (null while closed).
    QWidget* popup() const { return m_popup; }

    QSize sizeHint() const override;

signals:
    void openChanged(bool open);

protected:
    void paintContent(QPainter& painter) override;

private:
    void choose(int index);

    QList<Item> m_items;
    std::function<QList<Item>()> m_source;
    Style m_style;
    bool m_open = false;
    QPointer<QWidget> m_popup;
};
