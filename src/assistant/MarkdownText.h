#pragma once
#include <QList>
#include <QString>
#include <optional>

// The small Markdown of the assistant's answers: one block per line (a heading of one to six "#" and white space,
// a bullet "-", "*" or "•" and white space, else a paragraph) with inline Markdown inside a block. Nothing spans
// lines: a numbered item, a code fence or a table row is a paragraph, and the inline step never makes a block.
namespace Markdown {

struct Block {
    enum class Kind { Heading, Bullet, Para };
    Kind kind = Kind::Para;
    QString text;
    int level = 0; // headings: 1 to 6
    bool operator==(const Block&) const = default;
};

// A run of inline text with its marks.
struct Run {
    enum Mark : unsigned { Strong = 1, Emphasis = 2, Code = 4, Strike = 8, Link = 16 };
    QString text;
    unsigned marks = 0;
    QString href; // links only; shown, never followed
    bool operator==(const Run&) const = default;
};

// None for a blank line (spaces, tabs or a carriage return only).
std::optional<Block> parseLine(QStringView line);
// The blocks of the lines split at line feeds, blank lines left out.
QList<Block> blocks(const QString& source);
// Strong (** or __), emphasis (* or _), code (`), strike-through (~~), links ([text](address)) and backslash
// escapes. Never fails: a mark without its closing partner is text.
QList<Run> inlineRuns(QStringView text);

} // namespace Markdown
