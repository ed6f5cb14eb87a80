#include "ui/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
constexpr const char* kAppearanceProperty = "boardlynAppearance";
}

QColor AdaptiveColor::resolve(const QWidget* widget) const { return resolve(appearanceOf(widget)); }

Appearance appearanceOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant forced = w->property(kAppearanceProperty);
        if (forced.isValid())
            return forced.toInt() == int(Appearance::Dark) ? Appearance::Dark : Appearance::Light;
    }
    // Qt 6.4 has no colour-scheme hint: the system palette's window colour tells light from dark.
    const QColor window = QApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

void setAppearance(QWidget* widget, Appearance appearance)
{
    if (!widget)
        return;
    widget->setProperty(kAppearanceProperty, int(appearance));
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->update();
}
