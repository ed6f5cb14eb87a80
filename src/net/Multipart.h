#pragma once
#include "net/HttpExchange.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>


// A multipart/form-data body: text parts in the given order, then an optional part named "file", then the closing
// delimiter. Names, values and the content type go as UTF-8 unchanged; the file name loses double quotes,
// backslashes and control characters (CR and LF among them), so it cannot end or break out of its quoted value;
// a name with nothing left goes as "file" (see partFileName).
//
// A file part either holds its bytes (small parts made in memory) or names a local file, which is then read from
// disk while the request is sent and never held in memory whole.
struct MultipartFile {
    QByteArray bytes;
    QString fileName;
    QString contentType;
    QString path; // when set, the part's bytes are this file's and `bytes` is unused

    bool operator==(const MultipartFile&) const = default;
};

struct MultipartBody {
    QByteArray boundary;
    QByteArray head;      // everything before the file's bytes (the whole body but the tail when there is no file)
    QByteArray fileBytes; // an in-memory file part
    QString filePath;     // a streamed file part
    qint64 fileSize = 0;  // of the streamed file, taken when the body was built
    QByteArray tail;      // after the file's bytes: its line end and the closing delimiter

    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary; }
    qint64 size() const { return head.size() + fileBytes.size() + fileSize + tail.size(); }
    // A fresh reader of the whole body, positioned at its start; throws FileReadError when the file does not open.
    std::unique_ptr<QIODevice> open() const;
    // The whole body in memory: for small bodies and tests only.
    QByteArray bytes() const;
};

namespace Multipart {

// `prefix` followed by a new random UUID in upper case: 43 characters in all with the "pelmar-" of the service.
QByteArray newBoundary(QByteArrayView prefix = "pelmar-");

MultipartBody build(const QList<QPair<QString, QString>>& fields, const std::optional<MultipartFile>& file,
                    QByteArray boundary = newBoundary());

// The file name without the characters that may not travel in the part header.
QString cleanFileName(const QString& fileName);
// The name the file part is sent under: the cleaned name, or "file" with the suffix of its content type when nothing
// of the name is left.
QString partFileName(const MultipartFile& file);

// A file part for bytes in memory: the name's last component and the MIME type its extension gives.
MultipartFile filePart(QByteArray bytes, const QString& fileName);
// A file part streamed from the local file at `path`, named and typed after it. Throws FileReadError when the file
// cannot be read (checked now, before anything is sent).
MultipartFile filePartFromDisk(const QString& path);

// The body as a request body, read part by part while it is sent.
HttpBody httpBody(const MultipartBody& body);

} // namespace Multipart
