#pragma once
#include "ui/Card.h"

#include <QWidget>
#include <optional>

class KitText;
class QHBoxLayout;
class QVBoxLayout;

// The heading line at the top of a card: the title, a trailing view right after it, and a note at the far end.
class PmCardHead : public QWidget {
    Q_OBJECT
public:
    explicit PmCardHead(const QString& title, const std::optional<QString>& note = std::nullopt,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);
};

// A card whose title sits in a bar of its own, with an optional count badge and note, and a trailing view at the
// bar's end. Content goes into body().
class BarCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 14;
    BarCard(const QString& title, std::optional<qint64> count = std::nullopt,
            const std::optional<QString>& note = std::nullopt, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }
    void addContent(QWidget* widget);
    // The count badge, when there is one.
    QWidget* badge() const { return m_badge; }
    // A new count for its badge; a card made without a badge stays without.
    void setCount(qint64 count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_bar;
    QWidget* m_badge = nullptr;
    QVBoxLayout* m_body;
};

// The count badge of a BarCard: a 20-point circle for one digit, a pill padded 6 on each side from 10 up.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(qint64 count, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setCount(qint64 count);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_count;
    QString m_text;
};

// An explanatory line with buttons at its end, set above a group of cards.
class SectionHeadRow : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeadRow(const QString& text, const QList<QWidget*>& actions = {}, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

private:
    KitText* m_text;
};

// The empty state of a tab, drawn as a card: a symbol on a pale tile, a title, a sentence and action buttons.
class PmEmpty : public QWidget {
    Q_OBJECT
public:
    PmEmpty(const QString& symbol, const QString& title, const QString& text, const QList<QWidget*>& actions = {},
            QWidget* parent = nullptr);
    // The sentence under the title.
    void setText(const QString& text);

private:
    KitText* m_sentence;
};
