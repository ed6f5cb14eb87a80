/*
 * Builds multipart/form-data bodies and reads them back as one run of bytes. The builder writes
 * the text around an optional file into a head and a tail and keeps the file itself apart, as
 * bytes or as a path. Opening the finished body gives a device that joins the three by offset. A
 * disk file's length is fixed when the body is built, while each reader opens the file anew, so
 * one body can be read several times.
 */
#include "net/Multipart.h"

#include "platform/UserError.h"
#include "platform/MimeTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUuid>

namespace {

// The body as one random-access device: head, then the file (read in place), then the tail. Random access lets the
// network stack learn the length up front and rewind for a resend, so nothing is buffered whole.
class MultipartDevice final : public QIODevice {
public:
    MultipartDevice(QByteArray head, QByteArray fileBytes, std::unique_ptr<QFile> file, qint64 fileSize,
                    QByteArray tail)
        : m_head(std::move(head))
        , m_fileBytes(std::move(fileBytes))
        , m_file(std::move(file))
        , m_fileSize(m_file ? fileSize : m_fileBytes.size())
        , m_tail(std::move(tail))
    {
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_head.size() + m_fileSize + m_tail.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 at = pos();
        // One call can cross all three parts: with a head of 100 bytes, a file of 50 and a tail of
        // 20, a read of 4096 from 0 copies 100, 50 and 20 and stops at 170. A short read from the
        // file just leads to another round.
        while (done < maxSize && at < size()) {
            const qint64 n = readAt(at, data + done, maxSize - done);
            // Bytes already copied are handed over first; the next call starts at the failing
            // offset and reports the error then.
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            done += n;
            at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 readAt(qint64 at, char* data, qint64 maxSize)
    {
        const qint64 headEnd = m_head.size();
        const qint64 fileEnd = headEnd + m_fileSize;
        if (at < headEnd)
            return copy(m_head, at, data, maxSize);
        if (at < fileEnd) {
            // Stops at the announced end, so a file that has grown sends only its first m_fileSize
            // bytes and the tail still starts where size() counts it.
            const qint64 want = qMin(maxSize, fileEnd - at);
            if (!m_file)
                return copy(m_fileBytes, at - headEnd, data, want);
            if (m_file->pos() != at - headEnd && !m_file->seek(at - headEnd))
                return -1;
            const qint64 n = m_file->read(data, want);
            // The file shrank since the length was announced: the body cannot be completed.
            return n <= 0 ? -1 : n;
        }
        return copy(m_tail, at - fileEnd, data, maxSize);
    }

    // The offset must not lie beyond the end of `from`, or the count turns negative and becomes
    // huge as a size_t; the range checks in readAt and readData ensure this.
    static qint64 copy(const QByteArray& from, qint64 offset, char* data, qint64 maxSize)
    {
        const qint64 n = qMin(maxSize, qint64(from.size()) - offset);
        memcpy(data, from.constData() + offset, size_t(n));
        return n;
    }

    QByteArray m_head;
    QByteArray m_fileBytes;
    std::unique_ptr<QFile> m_file;
    // Must stay declared after m_fileBytes and m_file: members are initialised in declaration
    // order, and the constructor reads both to set this one.
    qint64 m_fileSize;
    QByteArray m_tail;
};

} // namespace

std::unique_ptr<QIODevice> MultipartBody::open() const
{
    std::unique_ptr<QFile> file;
    if (!filePath.isEmpty()) {
        file = std::make_unique<QFile>(filePath);
        if (!file->open(QIODevice::ReadOnly))
            throw FileReadError(QFileInfo(filePath).fileName());
    }
    auto device = std::make_unique<MultipartDevice>(head, fileBytes, std::move(file), fileSize, tail);
    device->open(QIODevice::ReadOnly);
    return device;
}

QByteArray MultipartBody::bytes() const
{
    const std::unique_ptr<QIODevice> device = open();
    return device->readAll();
}

namespace Multipart {

QByteArray newBoundary(QByteArrayView prefix)
{
    return prefix.toByteArray() + QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

QString cleanFileName(const QString& fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (const QChar c : fileName) {
        // A backslash would escape the closing quote for readers that take quoted-string escapes.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    return out;
}

QString partFileName(const MultipartFile& file)
{
    const QString cleaned = cleanFileName(file.fileName);
    if (!cleaned.isEmpty())
        return cleaned;
    // An empty name reads as "no file chosen" to form parsers.
    const QString suffix = MimeTypes::preferredSuffix(file.contentType);
    return suffix.isEmpty() ? QStringLiteral("file") : QStringLiteral("file.") + suffix;
}

MultipartBody build(const QList<QPair<QString, QString>>& fields, const std::optional<MultipartFile>& file,
                    QByteArray boundary)
{
    static const QByteArray crlf = "\r\n";
    MultipartBody body;
    body.boundary = std::move(boundary);
    QByteArray& out = body.head;
    for (const auto& [name, value] : fields) {
        out += "--" + body.boundary + crlf;
        out += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"" + crlf;
        out += crlf;
        out += value.toUtf8() + crlf;
    }
    if (file) {
        out += "--" + body.boundary + crlf;
        out += "Content-Disposition: form-data; name=\"file\"; filename=\"" + partFileName(*file).toUtf8() + "\"" + crlf;
        out += "Content-Type: " + file->contentType.toUtf8() + crlf;
        out += crlf;
        if (file->path.isEmpty()) {
            body.fileBytes = file->bytes;
        } else {
            body.filePath = file->path;
            // Only one of fileBytes and fileSize is ever filled here, so MultipartBody::size() can
            // add both.
            body.fileSize = QFileInfo(file->path).size();
        }
        // Ends the file's data before the closing delimiter. Text values carry their own line end
        // in the head, so without a file the tail is the closing delimiter alone.
        body.tail += crlf;
    }
    body.tail += "--" + body.boundary + "--" + crlf;
    return body;
}

MultipartFile filePart(QByteArray bytes, const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return {std::move(bytes), name, MimeTypes::forFileName(name), {}};
}

MultipartFile filePartFromDisk(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw FileReadError(info.fileName());
    return {{}, info.fileName(), MimeTypes::forFileName(info.fileName()), path};
}

HttpBody httpBody(const MultipartBody& body)
{
    // The lambda holds its own copy of the body, since the caller's may be gone by the time a
    // reader is opened. QByteArray shares its data, so the copy does not duplicate the bytes.
    return HttpBody::streamed([body] { return body.open(); });
}

} // namespace Multipart
