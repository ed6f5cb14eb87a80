#pragma once
#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a temporary file renamed into place, so the previous file stays whole until the
// new one is complete. Returns an empty text on success, otherwise the system's reason, or `fallback` where it gives
// none. Blocking: call it off the GUI thread.
QString saveWholeFile(const QString& path, const QByteArray& bytes,
                      const QString& fallback = QStringLiteral("Couldn\u2019t write the file."));
