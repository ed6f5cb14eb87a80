#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

// A short text (initials, a number) centred in a filled circle `side` points across.
class TextDisc : public QWidget {
public:
    struct Look {
        qreal side = 24;
        QFont font;
        QColor fill;
        QColor ink;
    };
    TextDisc(const QString& text, const Look& look, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Look m_look;
};

// The same disc drawn in `disc` by a control that paints its own rows (a person row, the sidebar's account).
void paintTextDisc(QPainter& painter, const QRectF& disc, const QString& text, const TextDisc::Look& look);
