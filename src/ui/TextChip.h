#pragma once
#include <QColor>
#include <QWidget>

// A word on a rounded chip in its own colours (a status, a count, a purpose): Figtree 12 semibold on one line,
// `side` points in from the left and right and 3 from the top and bottom. Takes its natural size.
class TextChip : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor ink;
        QColor fill;
        qreal side = 10;
    };

    TextChip(const QString& text, const Look& look, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    const Look& look() const { return m_look; }
    // New words or colours for a chip that stays; its size follows the words.
    void set(const QString& text, const Look& look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Look m_look;
};
