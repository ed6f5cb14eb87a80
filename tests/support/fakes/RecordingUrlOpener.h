#pragma once
#include "platform/UrlOpener.h"

#include <QList>

// Records what would have opened in the browser.
class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool hasBrowser = true; // false: every launch fails, as on a machine with no browser

protected:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        return hasBrowser;
    }
};
