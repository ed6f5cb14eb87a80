#pragma once
#include <QUrl>

// Opens links in the default browser. Only absolute http and https addresses are opened; anything else
// (file:, javascript:, custom schemes) is refused and logged.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    bool open(const QUrl& url);
    static bool isOpenable(const QUrl& url);

protected:
    virtual bool launch(const QUrl& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
protected:
    bool launch(const QUrl& url) override;
};
