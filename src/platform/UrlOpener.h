#pragma once
#include <QUrl>

// Opens links in the default browser or mail program. Only absolute http and https addresses, mailto links that
// only fill in a message (recipients, subject, body), and tel links holding only a number are opened; anything else (file:, javascript:, custom schemes,
// a mailto that asks to attach a file) is refused and logged.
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
