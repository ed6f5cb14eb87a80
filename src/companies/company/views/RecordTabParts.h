#pragma once
#include "ui/PlainPress.h"

#include <QWidget>

// Small pieces the company's record tabs share.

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
