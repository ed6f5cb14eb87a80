#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

// Screens that scripts/screens renders to PNG. Each area adds a <Area>Screens.cpp with BOARDLYN_SCREEN lines; those
// files are compiled into the boardlyn-screens tool only.
namespace Screens {
struct Entry {
    QString name;
    std::function<QWidget*()> make;
    QSize size; // empty: the widget's own size
    bool webView = false; // shows a web view: rendered only in the X-server pass (QT_QPA_PLATFORM=xcb)
};
QList<Entry>& registry();
// The stand-in's address (BOARDLYN_API_URL) that screens talking to the service use.
QUrl apiBase();
struct Registrar {
    Registrar(const QString& name, std::function<QWidget*()> make, QSize size = {}, bool webView = false)
    {
        registry().append({name, std::move(make), size, webView});
    }
};
} // namespace Screens

#define BOARDLYN_SCREEN_CAT2(a, b) a##b
#define BOARDLYN_SCREEN_CAT(a, b) BOARDLYN_SCREEN_CAT2(a, b)
#define BOARDLYN_SCREEN_WEBVIEW(name, make, size) \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(QStringLiteral(name), make, size, true);
#define BOARDLYN_SCREEN(name, ...) \
    static Screens::Registrar BOARDLYN_SCREEN_CAT(screenRegistrar_, __COUNTER__)(QStringLiteral(name), __VA_ARGS__);
