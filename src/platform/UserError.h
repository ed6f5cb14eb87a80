#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// Base of every error a service call or workflow throws: text() holds the words the user sees, unchanged.
class UserError : public std::exception {
public:
    explicit UserError(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_what.constData(); }
    // The words for a failure that brings none of its own.
    static QString somethingWentWrong() { return QStringLiteral("Something went wrong. Try again."); }

private:
    QString m_text;
    QByteArray m_what;
};

// What the clients say when no reply arrived. The sign-in, general and company clients write the apostrophe plain.
inline const QString kServiceUnreachable =
    QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");
inline const QString kServiceUnreachablePlain =
    QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
inline const QString kRequestTimedOut = QStringLiteral("The request timed out.");

// A reply that does not have the shape its record needs, or a body that cannot be written as JSON (a non-finite
// number). Used where a client passes the coder's failure on rather than a text of its own.
class DataFormatError : public UserError {
public:
    enum class Direction { Reading, Writing };
    explicit DataFormatError(Direction direction)
        : UserError(direction == Direction::Reading
                        ? QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.")
                        : QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format."))
        , m_direction(direction)
    {
    }
    Direction direction() const { return m_direction; }

private:
    Direction m_direction;
};

// A local file that could not be read for an upload.
class FileReadError : public UserError {
public:
    explicit FileReadError(const QString& fileName)
        : UserError(QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.").arg(fileName))
    {
    }
};
