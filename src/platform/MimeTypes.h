#pragma once
#include <QString>

// The MIME type for a file name's extension from the shared MIME database, "application/octet-stream" when the
// extension is unknown or missing. Only the name is looked at, never the file's contents.
namespace MimeTypes {
QString forFileName(const QString& fileName);
}
