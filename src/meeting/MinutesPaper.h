#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The minutes as blocks of a printed page, from Markdown-like text or an HTML document. Pure text processing.
namespace paper {

struct Block {
    enum class Kind { title, heading, list, para };
    Kind kind = Kind::para;
    QString text;      // title, heading, para
    QStringList items; // list
    bool operator==(const Block&) const = default;
};

QList<Block> blocks(const QString& source);
QString htmlToMarkdown(const QString& html);
QString decodeEntities(const QString& text);
// Block 1 is the subtitle when block 0 is a title and block 1 a paragraph of at most 79 characters.
bool isSubtitle(const QList<Block>& blocks, int index);

} // namespace paper
