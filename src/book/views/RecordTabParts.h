#pragma once
#include "book/views/CompanyTabContext.h"
#include "platform/LatestAction.h"
#include "ui/PlainPress.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVBoxLayout;

// Small pieces the company's record tabs share.

// A record tab's content: a fresh content widget of `tab`, whose column (returned) has no margins and `spacing` points
// between its parts.
QVBoxLayout* newTabContent(QWidget* tab, qreal spacing);

// Removals of a record tab's entries, each once the user confirms it. One action per entry: removals of two entries
// may run at once, and each puts its own failure where `failed` shows it (while the tab is there).
class EntryRemovals {
public:
    explicit EntryRemovals(std::function<void(const QString&)> failed) : m_failed(std::move(failed)) {}

    // Asks `message` with a "Remove" button; confirmed, runs `remove` and then `reload`, which go through even when
    // `tab`, which holds `removals`, was redrawn or closed meanwhile. The reload belongs to the removal: the entry's
    // action lasts until the record shown is without it.
    static QCoro::Task<> confirmThenRemove(QPointer<QWidget> tab, EntryRemovals* removals,
                                           CompanyTabContext::Confirm confirm, QString message, QString entryId,
                                           std::function<QCoro::Task<>()> remove, CompanyTabContext::Reload reload);

private:
    std::function<void(const QString&)> m_failed;
    QHash<QString, std::shared_ptr<LatestAction>> m_actions; // by entry id
};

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
    QRectF titleRect() const;
    QString m_title;
};

// A header that opens and closes the list under it: the chevron (down while open) and its title.
class DisclosureHeader : public PlainPress {
    Q_OBJECT
public:
    explicit DisclosureHeader(const QString& title, bool open, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRectF titleRect() const;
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
