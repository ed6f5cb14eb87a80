#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A multipart/form-data body: text parts in the given order, then an optional part named "file", then the closing
// delimiter. Names, values and the content type go as UTF-8 unchanged; the file name loses double quotes and
// control characters (CR and LF among them), so it cannot break out of its header line.
struct MultipartFile {
    QByteArray bytes;
    QString fileName;
    QString contentType;
};

struct MultipartBody {
    QByteArray boundary;
    QByteArray bytes;
    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary; }
};

namespace Multipart {

// "pelmar-" followed by a new random UUID in upper case, 43 characters in all.
QByteArray newBoundary();

MultipartBody build(const QList<QPair<QString, QString>>& fields, const std::optional<MultipartFile>& file,
                    QByteArray boundary = newBoundary());

// The file name as it travels in the part header.
QString cleanFileName(const QString& fileName);

// A file part for a local file: the name's last component and the MIME type its extension gives.
MultipartFile filePart(QByteArray bytes, const QString& fileName);

} // namespace Multipart

#include <QCoro/QCoroTask>
namespace Multipart {
// Reads a local file on a worker thread into a file part; throws FileReadError.
QCoro::Task<MultipartFile> readFilePart(QString path);
} // namespace Multipart
