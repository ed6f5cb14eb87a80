#pragma once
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
    };
    static constexpr qreal kSide = 32;
    static constexpr qreal kMenuMinWidth = 220;
    static constexpr qreal kEntryHeight = 36;

    explicit RowMenu(QList<Item> items = {}, QWidget* parent = nullptr);

    void setItems(QList<Item> items);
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
    bool m_open = false;
    QPointer<QWidget> m_popup;
};
