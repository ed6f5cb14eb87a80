#pragma once
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"

#include <optional>
#include <QColor>
#include <QFont>
#include <QWidget>

// A run of text drawn in one font and colour, with the design's line spacing: every line is `lineSpacing` points
// taller than the font's own line, half of it above and half below. Wrapping texts take as many lines as the width
// needs unless maxLines limits them, in which case the last shown line ends in an ellipsis.
class KitText : public QWidget, public PaintedTexts {
    Q_OBJECT
public:
    explicit KitText(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextFont(const QFont& font);
    void setColor(const QColor& color);
    // A colour with light and dark values, resolved for this widget's appearance at each paint.
    void setAdaptiveColor(const AdaptiveColor& color);
    QColor color() const { return m_color; }
    void setLineSpacing(qreal spacing);
    void setWrap(bool wrap);                  // off: one line, elided when too narrow; sets the size policy
    void setMaxLines(int lines);              // 0: no limit
    void setAlignment(Qt::Alignment align);   // Qt::AlignLeft or Qt::AlignHCenter
    // Text laid out at `width`: the lines it takes (capped by maxLines).
    int lineCountForWidth(qreal width) const;
    QStringList linesForWidth(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // Its text in its whole frame; cut short on purpose only when its tooltip holds the whole of it.
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid {
        QStringList lines;
        qreal lineHeight = 0;
    };
    Laid layoutFor(qreal width) const;
    qreal naturalWidth() const;
    void applySizePolicy();
    void relayout();

    QString m_text;
    QString m_kept; // the text with the spaces no line may break at made non-breaking
    QColor m_color{0, 0, 0};
    std::optional<AdaptiveColor> m_adaptive;
    qreal m_lineSpacing = 0;
    bool m_wrap = true;
    int m_maxLines = 0;
    Qt::Alignment m_align = Qt::AlignLeft;
};

// A text that never wraps (titles, labels).
KitText* kitLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// A text that wraps onto as many lines as it needs.
KitText* kitWrapped(const QString& text, const QFont& font, const QColor& color, qreal lineSpacing = 0,
                    QWidget* parent = nullptr);
// `text` as a line breaker must read it: the spaces a line must not break at made non-breaking, inside a date ("8
// Feb 2026", "February 2026"), after a house number that begins an address or a part of one ("14 Bishop Street")
// and in a section reference ("s. 417"), and a word joiner after the full stop of one written "s.417". The joiners
// are the only characters it adds: keptPart reads a run of it back as `text` holds it.
QString keptTogether(const QString& text);
inline constexpr QChar kWordJoiner{0x2060};
// The part of `text` that the characters of `kept` (its keptTogether) from `start`, `length` long stand for.
QString keptPart(const QString& text, const QString& kept, qsizetype start, qsizetype length);
// Where in `kept` the character at `at` of `text` went.
qsizetype keptPlace(const QString& text, const QString& kept, qsizetype at);
// `text` broken between words into lines no wider than `width` (a word wider than that keeps a line of its own), each
// of its paragraphs ('\n') starting a new line; the lines are trimmed.
QStringList wordWrappedLines(const QString& text, const QFont& font, qreal width);
// `text` on at most `most` such lines (on one, unbroken, when `most` is 1), the last holding the rest; a line still
// wider than `width` is elided, and `cut` (when given) set.
QStringList wrappedLinesAtMost(const QString& text, const QFont& font, qreal width, int most, bool* cut);
// A one-pixel rule across its parent's width, in `color` (the hairline colour by default).
QWidget* kitRule(QWidget* parent = nullptr, const QColor& color = Palette::line);
// Shows `text` in a message line, or hides the line while there is none.
void showMessageLine(KitText* line, const QString& text);
