#pragma once
#include "ui/Palette.h"

#include <QWidget>

class QPlainTextEdit;

// How a text area is drawn and sized when it is not the form default.
struct PmTextAreaLook {
    qreal textSize = 14;
    qreal radius = 10;
    qreal side = 7;      // padding left and right
    qreal topBottom = 8; // padding above and below
    QColor border = Palette::line;
    // The area is as tall as its text, from minLines to maxLines lines; beyond maxLines it scrolls.
    int minLines = 2;
    int maxLines = 4;
};

// A multi-line text area on a white rounded box, in Figtree or, when serif, in Georgia. Every edit the user makes is
// reported through textEdited(); setText() from the caller is not. Tab and Shift+Tab leave it, as they leave a line.
class PmTextArea : public QWidget {
    Q_OBJECT
public:
    explicit PmTextArea(qreal minHeight = 90, bool serif = false, QWidget* parent = nullptr);
    // A growing area in its own look.
    explicit PmTextArea(const PmTextAreaLook& look, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* editor() const { return m_editor; }
    QSize sizeHint() const override;
    // Lines of text the area shows without scrolling (growing areas).
    int shownLines() const { return m_shownLines; }

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(bool serif);
    void fitLines();

    QPlainTextEdit* m_editor = nullptr;
    qreal m_minHeight;
    PmTextAreaLook m_look;
    bool m_grows = false;
    int m_shownLines = 0;
    bool m_settingText = false;
};
