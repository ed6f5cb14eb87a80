#include "net/Multipart.h"

#include "platform/MimeTypes.h"

#include <QFileInfo>
#include <QUuid>

namespace Multipart {

QByteArray newBoundary()
{
    return "pelmar-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

QString cleanFileName(const QString& fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (const QChar c : fileName) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    return out;
}

MultipartBody build(const QList<QPair<QString, QString>>& fields, const std::optional<MultipartFile>& file,
                    QByteArray boundary)
{
    static const QByteArray crlf = "\r\n";
    MultipartBody body;
    body.boundary = std::move(boundary);
    QByteArray& out = body.bytes;
    qsizetype size = 64 + body.boundary.size();
    for (const auto& [name, value] : fields)
        size += 96 + body.boundary.size() + name.size() * 3 + value.size() * 3;
    if (file)
        size += 160 + body.boundary.size() + file->bytes.size() + file->fileName.size() * 3;
    out.reserve(size);

    for (const auto& [name, value] : fields) {
        out += "--" + body.boundary + crlf;
        out += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"" + crlf;
        out += crlf;
        out += value.toUtf8() + crlf;
    }
    if (file) {
        out += "--" + body.boundary + crlf;
        out += "Content-Disposition: form-data; name=\"file\"; filename=\"" + cleanFileName(file->fileName).toUtf8()
            + "\"" + crlf;
        out += "Content-Type: " + file->contentType.toUtf8() + crlf;
        out += crlf;
        out += file->bytes;
        out += crlf;
    }
    out += "--" + body.boundary + "--" + crlf;
    return body;
}

MultipartFile filePart(QByteArray bytes, const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return {std::move(bytes), name, MimeTypes::forFileName(name)};
}

} // namespace Multipart

#include "net/UserError.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace Multipart {

QCoro::Task<MultipartFile> readFilePart(QString path)
{
    struct Read {
        bool ok = false;
        QByteArray bytes;
    };
    QFuture<Read> reading = QtConcurrent::run([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Read{};
        Read r;
        r.bytes = file.readAll();
        r.ok = file.error() == QFileDevice::NoError;
        return r;
    });
    const Read read = co_await reading;
    const QString name = QFileInfo(path).fileName();
    if (!read.ok)
        throw FileReadError(name);
    co_return filePart(read.bytes, name);
}

} // namespace Multipart
