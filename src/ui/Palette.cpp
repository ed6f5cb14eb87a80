#include "ui/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
constexpr const char* kAppearanceProperty = "boardlynAppearance";

Appearance appearanceOfPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}
} // namespace

QColor AdaptiveColor::resolve(const QWidget* widget) const { return resolve(appearanceOf(widget)); }

Appearance appearanceOf(const QWidget* widget)
{
    // Up the parent chain, across pop-up windows to the window that owns them: the nearest forced appearance wins;
    // else the first window that brings its own palette decides (the main window sets a light one whatever the
    // desktop's scheme); a window without one follows the system.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant forced = w->property(kAppearanceProperty);
        if (forced.isValid())
            return forced.toInt() == int(Appearance::Dark) ? Appearance::Dark : Appearance::Light;
        if (w->isWindow() && w->testAttribute(Qt::WA_SetPalette))
            return appearanceOfPalette(w->palette());
    }
    // Qt 6.4 has no colour-scheme hint: the system palette's window colour tells light from dark.
    return appearanceOfPalette(QApplication::palette());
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
