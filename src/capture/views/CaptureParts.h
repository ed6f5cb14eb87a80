#pragma once
#include "ui/Palette.h"

#include <QWidget>

class KitText;
class QLineEdit;
class QuietSpinner;

// Small pieces the meeting capture cards share.
namespace CaptureParts {
inline constexpr qreal kSectionLabelSize = 11; // "TODAY", "SCHEDULED BY LINK", "HOW CAPTURE WORKS"
inline constexpr qreal kSectionLetterSpacing = 0.6;

// One line of text in the Outfit face and an appearance-following colour.
KitText* line(const QString& text, qreal size, QFont::Weight weight, const AdaptiveColor& color,
              QWidget* parent = nullptr);
// The same, wrapping onto as many lines as it needs.
KitText* wrapped(const QString& text, qreal size, QFont::Weight weight, const AdaptiveColor& color,
                 QWidget* parent = nullptr);
// A section label: capitals, Outfit 11 semibold, letter-spaced, tertiary text.
KitText* sectionLabel(const QString& text, QWidget* parent = nullptr);
// The kit's quiet spinner, `side` points across, in the secondary text colour on a faint track of it.
QuietSpinner* busyRing(qreal side, QWidget* parent);
} // namespace CaptureParts

// A system symbol as a widget of `points` size in an appearance-following colour.
class SymbolMark : public QWidget {
    Q_OBJECT
public:
    SymbolMark(const QString& name, qreal points, const AdaptiveColor& color, QWidget* parent = nullptr);
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_points;
    AdaptiveColor m_color;
};

// A filled dot of `side` points: the live marks of the capture cards.
class DotMark : public QWidget {
    Q_OBJECT
public:
    DotMark(qreal side, const AdaptiveColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AdaptiveColor m_color;
};

// The capture cards' single-line text field: Outfit 13 on the alternate surface with a hairline border, 34 high.
class CaptureField : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 34;
    static constexpr qreal kRadius = 9;
    static constexpr qreal kPadding = 12;

    explicit CaptureField(const QString& placeholder, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    QLineEdit* m_edit;
};
