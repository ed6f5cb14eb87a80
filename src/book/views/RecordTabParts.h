#pragma once
#include "ui/PlainPress.h"

#include <QWidget>

class QVBoxLayout;

// Small pieces the company's record tabs share.

// A record tab's content is built anew from its record: a fresh content widget of `tab`, whose column (returned)
// has no margins and `spacing` points between its parts...
QVBoxLayout* newTabContent(QWidget* tab, qreal spacing);
// ...then put at the top of the tab's column in place of `current`, which goes at the next turn of the event loop
// (a press inside it may still be on the stack). `current` becomes `content`.
void swapTabContent(QVBoxLayout* tabColumn, QWidget*& current, QWidget* content);

// "+ Add" at the end of a card's title bar: the plus and the title in muted, 32 high.
class BarAddButton : public PlainPress {
    Q_OBJECT
public:
    explicit BarAddButton(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
};

// A header that opens and closes the list under it: the chevron (down while open) and its title.
class DisclosureHeader : public PlainPress {
    Q_OBJECT
public:
    explicit DisclosureHeader(const QString& title, bool open, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    bool m_open;
};

// A white card with a hairline border and 14-point corners, holding a column without spacing.
class PlainCard : public QWidget {
    Q_OBJECT
public:
    explicit PlainCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
