#pragma once
#include "ui/PaintedTexts.h"
#include "ui/PlainPress.h"

// The buttons of the page and card styles: primary (white on the primary fill, 85 % while pressed), secondary (text
// on the card fill with a border, the fill colour while pressed) and link (accent text, 60 % while pressed). Primary
// and secondary come compact (30 high) or regular (36); disabled they are drawn at 45 %.
class StyleButton : public PlainPress, public PaintedTexts {
    Q_OBJECT
public:
    enum class Kind { Primary, Secondary, Link };
    static constexpr qreal kDisabledOpacity = 0.45;

    StyleButton(const QString& title, Kind kind, bool compact = false, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isCompact() const { return m_compact; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // A system symbol before the title (empty: none).
    void setSymbol(const QString& systemName);
    // While busy a small spinning ring shows before the title (primary buttons draw it white).
    void setBusy(bool busy);
    bool isBusy() const;
    // On: narrower than its one-line title, the title takes more lines (broken between words) and the button grows.
    void setWrapsTitle(bool wraps);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    qreal leadingWidth() const;
    qreal padding() const;
    // The room the title is laid in at `width`: inside the padding, after the symbol or busy ring.
    qreal titleRoom(qreal width) const;
    // The title's lines when the button is `width` wide (one unless it wraps).
    QStringList linesAt(qreal width) const;

    QString m_title;
    Kind m_kind;
    bool m_compact;
    bool m_wraps = false;
    QString m_symbol;
    class BusySpin* m_spin;
};
