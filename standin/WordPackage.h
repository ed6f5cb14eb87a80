#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace standin {

// The parts of a Word package (.docx: a zip), read with libarchive, by their names inside the package; none when the
// bytes are not a zip or hold no "word/document.xml", as with any file that is not a Word document.
std::optional<QHash<QString, QByteArray>> wordPackageParts(const QByteArray& bytes);

// What a WordprocessingML part (document, header, footer) says: its paragraphs' texts, in order, empty ones kept.
struct WordText {
    QStringList paragraphs;
    bool drawing = false;  // a picture (a logo) somewhere in the part
    bool numbered = false; // a paragraph with list numbering
    QString firstAlign;    // the first non-empty paragraph's justification ("center", "left", …), "" when not set
};
WordText wordText(const QByteArray& xml);

// The document default font of a styles part ("w:docDefaults"), "" when it sets none.
QString wordDefaultFont(const QByteArray& stylesXml);

} // namespace standin
