#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

#include <optional>

class BusySpin;

// The company screens' button in three looks: primary (white on ink; wins over ghost), ghost (muted, no fill) and
// plain (ink on white with a hairline border); and the one destructive look (white on red) for deletes and discards. Disabled (setEnabled(false)) it is drawn at half opacity and ignores
// clicks.
class PmButton : public PlainPress {
    Q_OBJECT
public:
    enum class Look { Primary, Ghost, Plain, Destructive };
    enum class Size { Small, Normal, Large };
    struct Metrics {
        qreal fontSize;
        qreal padding;  // leading and trailing
        qreal height;
        qreal radius;
    };
    static constexpr qreal kIconSize = 16;
    static constexpr qreal kGap = 7;                  // icon to title
    static constexpr qreal kDisabledOpacity = 0.5;

    static Look lookFor(bool primary, bool ghost) { return primary ? Look::Primary : ghost ? Look::Ghost : Look::Plain; }
    static Metrics metricsFor(Size size);

    PmButton(const QString& title, std::optional<DSIconName> icon = std::nullopt, bool primary = false,
             bool ghost = false, bool large = false, QWidget* parent = nullptr);
    // The confirming button of an action that cannot be undone.
    static PmButton* destructive(const QString& title, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<DSIconName> icon() const { return m_icon; }
    void setIcon(std::optional<DSIconName> icon);
    // A system symbol in the icon's place (empty: none).
    void setSymbol(const QString& systemName);
    // While busy the kit's turning ring stands in the icon's place and the button ignores clicks, undimmed.
    void setBusy(bool busy);
    bool isBusy() const;
    const BusySpin& spin() const { return *m_spin; }
    BusySpin& spin() { return *m_spin; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    PmButton(const QString& title, Look look, Size size, bool dimsWhenDisabled, QWidget* parent);
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    std::optional<DSIconName> m_icon;
    QString m_symbol;
    BusySpin* m_spin;
    Look m_look;
    Size m_size;
    bool m_dims = true;
};

// The compact button of cards and rows, in the same three looks; it has no disabled look of its own.
class PmSmallButton : public PmButton {
    Q_OBJECT
public:
    PmSmallButton(const QString& title, bool primary = false, bool ghost = false, QWidget* parent = nullptr);
};
