#pragma once
#include <QString>
#include <QStringList>

class QMimeType;

namespace MimeTypes {
// The MIME type for a file name's extension from the shared MIME database, "application/octet-stream" when the
// extension is unknown or missing. Only the name is looked at, never the file's contents.
QString forFileName(const QString& fileName);

// The usual file-name suffix of a MIME type ("pdf" for "application/pdf"), empty for an unknown type and for
// "application/octet-stream".
QString preferredSuffix(const QString& mimeType);

// An audio or video type: "audio/…" or "video/…", itself or through a type it inherits from.
bool isAudioOrVideo(const QMimeType& type);

// Whether the file at `path` is audio or video as the shared MIME database decides it: by its name where the name
// settles it, else by its contents. May read the file: keep it off the GUI thread.
bool isAudioOrVideoFile(const QString& path);

// The file-name patterns of every audio and video type the database knows ("*.mp3", "*.mkv", …), for a file picker.
QStringList audioAndVideoPatterns();
} // namespace MimeTypes
