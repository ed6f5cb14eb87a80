#pragma once
#include <QStringList>
#include <QWidget>

class KitText;
class QScrollArea;
class QVBoxLayout;

// The dark product pane on the left of every sign-in screen: brand, headline, subtitle and feature lines.
class AuthShowcase : public QWidget {
    Q_OBJECT
public:
    static const QStringList& features();
    explicit AuthShowcase(QWidget* parent = nullptr);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    qreal padding() const;
    qreal headlineSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumn();
    QVBoxLayout* m_outer;
    QWidget* m_column;
    KitText* m_headline;
    bool m_wide = false;
};

// The two-pane layout of the sign-in screens and gates: the showcase, and a white form pane 520 points wide from a
// window width of 1200 up (else 480) holding the screen 96 points narrower than the pane. The centred arrangement
// keeps the screen in the middle and scrolls only when it does not fit; the scrolling one starts at the top.
class AuthSplit : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWideFrom = 1200;
    AuthSplit(QWidget* content, bool centered, qreal topPad = 0, qreal bottomPad = 0, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    AuthShowcase* showcase() const { return m_showcase; }
    QWidget* formPane() const { return m_pane; }
    QScrollArea* scrollArea() const { return m_scroll; }
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth();
    QWidget* m_content;
    AuthShowcase* m_showcase;
    QWidget* m_pane;
    QScrollArea* m_scroll;
    bool m_wide = false;
};
