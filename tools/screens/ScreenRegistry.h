#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

// Screens that scripts/screens renders to PNG. Each area adds a <Area>Screens.cpp with BOARDLYN_SCREEN lines; those
// files are compiled into the boardlyn-screens tool only.
namespace Screens {
// Where a screen lives, for the layout check (--layout), which shows in the program's real window every screen that
// lives there, at the window's sizes:
// - window: the screen is that window (a MainView, or the RootView showing one);
// - page: a page the window shows through its page seam (MainPages), as that page's screen composes it, with any
//   sheet it opens through its own dialog layer; the check takes it into a real MainView, and the layer onto it;
// - sheet: a sheet or dialog the window shows through its dialog layer, made on its own (or on a backdrop, see
//   onBackdrop): the check opens it on the window's own layer, over an empty page;
// - alone (the rest): kit samples and parts, the sign-in screens and the settings window, which the window never
//   shows as they stand. A screen that repeats another at one more size or dock state is left to that one, which the
//   check shows at every size.
enum class Host { alone, window, page, sheet };
struct Entry {
    QString name;
    std::function<QWidget*()> make;
    QSize size; // empty: the widget's own size
    bool webView = false; // shows a web view: rendered only in the X-server pass (QT_QPA_PLATFORM=xcb)
    Host host = Host::alone;
};
QList<Entry>& registry();
// The stand-in's address (BOARDLYN_API_URL) that screens talking to the service use.
QUrl apiBase();
struct Registrar {
    Registrar(const QString& name, std::function<QWidget*()> make, QSize size = {}, bool webView = false)
    {
        registry().append({name, std::move(make), size, webView});
    }
    Registrar(Host host, const QString& name, std::function<QWidget*()> make, QSize size = {})
    {
        registry().append({name, std::move(make), size, false, host});
    }
};
} // namespace Screens

#define BOARDLYN_SCREEN_CAT2(a, b) a##b
#define BOARDLYN_SCREEN_CAT(a, b) BOARDLYN_SCREEN_CAT2(a, b)
#define BOARDLYN_SCREEN_WEBVIEW(name, make, size) \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(QStringLiteral(name), make, size, true);
#define BOARDLYN_SCREEN(name, ...) \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(QStringLiteral(name), __VA_ARGS__);
// A screen that is the main window itself, a sheet over it, and a page of it (see Screens::Host).
#define BOARDLYN_WINDOW_SCREEN(name, ...)                                                                              \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(Screens::Host::window,                \
                                                                                 QStringLiteral(name), __VA_ARGS__);
#define BOARDLYN_SHEET_SCREEN(name, ...)                                                                               \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(Screens::Host::sheet,                 \
                                                                                 QStringLiteral(name), __VA_ARGS__);
#define BOARDLYN_PAGE_SCREEN(name, ...)                                                                                \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(Screens::Host::page,                  \
                                                                                 QStringLiteral(name), __VA_ARGS__);
