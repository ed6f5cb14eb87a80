/*
 * Passes text to and from the application's clipboard; without one, writes are dropped and reads
 * are empty.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::setText(const QString& text)
{
    if (auto* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString SystemClipboard::text() const
{
    auto* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}
