#pragma once
#include "platform/UrlOpener.h"

#include <QList>

// Records what would have opened in the browser.
class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;

protected:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
};
