#include "ui/PmCountrySelect.h"

#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kPmCountrySelectMenuHeight = 42;
constexpr qreal kPmCountrySelectMenuRadius = 10;
constexpr qreal kMenuPadding = 6;       // leading and trailing, outside the picker's own inset
constexpr qreal kPickerInset = 8;       // picker text and chevron from the padded edge
constexpr qreal kChevron = 14;

// The pop-up picker: the chosen name and a chevron inside a hairline border, no fill.
class CountryMenu final : public QComboBox {
public:
    explicit CountryMenu(QWidget* parent)
        : QComboBox(parent)
    {
        setFixedHeight(int(pt(kPmCountrySelectMenuHeight)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFont(Fonts::figtree(14));
        setAccessibleName(QObject::tr("Country of registration"));
        // Long lists stay quick: rows have one height, so the view need not measure each.
        setMaxVisibleItems(16);
        connect(this, &QComboBox::currentIndexChanged, this, &CountryMenu::updateToolTip);
    }

    // A name too long for the box ends in an ellipsis; the whole of it is then in the tooltip.
    void updateToolTip()
    {
        const QString text = currentText();
        const bool cut = QFontMetricsF(font()).horizontalAdvance(text) > textRoom().width();
        setToolTip(cut ? plainToolTip(text) : QString());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        dsCardBackground(painter, frame, {Qt::transparent, hasFocus() ? Palette::cobalt : Palette::line,
                                          pt(kPmCountrySelectMenuRadius)});
        const qreal left = pt(kMenuPadding) + pt(kPickerInset);
        const qreal chevron = pt(kChevron);
        const qreal right = frame.width() - left - chevron;
        const QRectF room = textRoom();
        painter.setPen(Palette::ink);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        painter.drawText(QPointF(room.left(), (frame.height() - metrics.height()) / 2 + metrics.ascent()),
                         metrics.elidedText(currentText(), Qt::ElideRight, room.width()));
        paintDSIcon(painter, DSIconName::chevronDown, QPointF(right, (frame.height() - chevron) / 2), chevron, 2,
                    Palette::muted);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QComboBox::resizeEvent(event);
        updateToolTip();
    }

private:
    // Where the chosen name is drawn, before the chevron.
    QRectF textRoom() const
    {
        const qreal left = pt(kMenuPadding) + pt(kPickerInset);
        const qreal right = width() - left - pt(kChevron);
        return QRectF(left, 0, std::max<qreal>(0, right - left - pt(kPickerInset)), height());
    }
};
} // namespace

PmCountrySelect::PmCountrySelect(const QString& country, QWidget* parent)
    : PmField(tr("Country of registration"), nullptr, std::nullopt, false, parent), m_country(country)
{
    m_menu = new CountryMenu(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_menu);
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        const QString code = m_menu->itemData(index).toString();
        m_country = code;
        emit countryPicked(code);
    });
}

void PmCountrySelect::setJurisdictions(const QList<Jurisdiction>& list)
{
    const QSignalBlocker quiet(m_menu);
    m_menu->clear();
    for (const Jurisdiction& j : list)
        m_menu->addItem(optionLabel(j), j.code);
    showCountry();
}

void PmCountrySelect::setCountry(const QString& code)
{
    m_country = code;
    showCountry();
}

void PmCountrySelect::showCountry()
{
    const QSignalBlocker quiet(m_menu);
    m_menu->setCurrentIndex(m_menu->findData(m_country));
    static_cast<CountryMenu*>(m_menu)->updateToolTip();
    m_menu->update();
}
