/*
 * Cuts minutes text into titles, headings, lists and paragraphs, one line at a time. blocks() is
 * the entry: input whose first non-blank character is '<' goes through htmlToMarkdown(), which
 * rewrites tags as line breaks and markers and then calls decodeEntities(), so both kinds of input
 * meet the same line rules. isSubtitle() reads the finished list by position. Nothing is kept
 * between calls but constant patterns and tables, built on first use.
 */
#include "meeting/MinutesPaper.h"

#include "platform/TextTrim.h"

#include <QRegularExpression>

namespace paper {
namespace {
QRegularExpression pattern(const QString& text, bool caseless = false)
{
    // Lets \s match Unicode spaces too, so a bullet mark followed by a no-break space still starts
    // a list item.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(text, options);
}
} // namespace

QList<Block> blocks(const QString& source)
{
    static const QRegularExpression heading = pattern(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    // The mark needs white space after it: "* item" is a bullet, while "**Note** text" stays a
    // paragraph with its asterisks.
    static const QRegularExpression bullet = pattern(QStringLiteral("^[-*\u2022]\\s+(.*)$"));

    const QString trimmed = source.trimmed();
    const QString working = trimmed.startsWith(u'<') ? htmlToMarkdown(source) : source;
    QList<Block> out;
    QStringList pending;
    // Closes the list being gathered; with none pending it does nothing, so any line that is not a
    // bullet can call it.
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        out.append(Block{Block::Kind::list, {}, pending});
        pending.clear();
    };
    const QStringList lines = working.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = trimSpacesAndTabs(raw);
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (const auto match = heading.match(line); match.hasMatch()) {
            // Must precede the title test: with "- a" then "# B", the list has to be in out first,
            // or B would become the title and stand before the list.
            flush();
            const bool title = out.isEmpty() && match.capturedLength(1) == 1;
            out.append(Block{title ? Block::Kind::title : Block::Kind::heading, match.captured(2), {}});
            continue;
        }
        if (const auto match = bullet.match(line); match.hasMatch()) {
            pending.append(match.captured(1));
            continue;
        }
        flush();
        out.append(Block{Block::Kind::para, line, {}});
    }
    // Text that ends on a bullet has no later line to close its list.
    flush();
    return out;
}

QString htmlToMarkdown(const QString& html)
{
    struct Step {
        QRegularExpression re;
        QString with;
    };
    // The order matters: scripts and styles go with their content while their tags still mark
    // them, and leftover tags are dropped only after the rules that read them. Spaces inside bold
    // or italic tags move outside the marks: "<b> x </b>" becomes " **x** ". Bold closed and
    // reopened at once leaves four asterisks, which vanish: "<b>a</b><b>c</b>" gives "**ac**".
    static const QList<Step> steps{
        {pattern(QStringLiteral("<(script|style)\\b[^>]*>[\\s\\S]*?</\\1>"), true), QString()},
        {pattern(QStringLiteral("<h1\\b[^>]*>"), true), QStringLiteral("\n# ")},
        {pattern(QStringLiteral("<h[2-6]\\b[^>]*>"), true), QStringLiteral("\n## ")},
        {pattern(QStringLiteral("<li\\b[^>]*>"), true), QStringLiteral("\n- ")},
        {pattern(QStringLiteral("<br\\s*/?>"), true), QStringLiteral("\n")},
        {pattern(QStringLiteral("</?(p|div|ul|ol|table|tr|blockquote)\\b[^>]*>|</(h[1-6]|li)>"), true),
         QStringLiteral("\n")},
        {pattern(QStringLiteral("</t[dh]>"), true), QStringLiteral("  ")},
        {pattern(QStringLiteral("<(strong|b)\\b[^>]*>(\\s*)"), true), QStringLiteral("\\2**")},
        {pattern(QStringLiteral("(\\s*)</(strong|b)>"), true), QStringLiteral("**\\1")},
        {pattern(QStringLiteral("<(em|i)\\b[^>]*>(\\s*)"), true), QStringLiteral("\\2*")},
        {pattern(QStringLiteral("(\\s*)</(em|i)>"), true), QStringLiteral("*\\1")},
        {pattern(QStringLiteral("<[^>]+>"), true), QString()},
        {pattern(QStringLiteral("\\*\\*\\*\\*"), true), QString()},
        {pattern(QStringLiteral("[ \\t]*\\n\\s*"), true), QStringLiteral("\n")},
    };
    QString text = html;
    for (const Step& step : steps)
        text.replace(step.re, step.with);
    // Decoded only after the tags are gone, so "&lt;b&gt;" ends as visible text instead of being
    // dropped as a tag.
    return decodeEntities(text).trimmed();
}

QString decodeEntities(const QString& input)
{
    if (!input.contains(u'&'))
        return input;
    static const QList<std::pair<QString, QString>> named{
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},       {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},         {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#39;"), QStringLiteral("'")},        {QStringLiteral("&apos;"), QStringLiteral("'")},
        {QStringLiteral("&rsquo;"), QStringLiteral("\u2019")}, {QStringLiteral("&lsquo;"), QStringLiteral("\u2018")},
        {QStringLiteral("&rdquo;"), QStringLiteral("\u201D")}, {QStringLiteral("&ldquo;"), QStringLiteral("\u201C")},
        {QStringLiteral("&ndash;"), QStringLiteral("\u2013")}, {QStringLiteral("&mdash;"), QStringLiteral("\u2014")},
    };
    QString text = input;
    for (const auto& [entity, with] : named)
        text.replace(entity, with);

    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString body = match.captured(1);
        bool ok = false;
        // A number too big for 32 bits clears ok, so its reference is kept as written.
        const uint value = body.startsWith(u'x') ? body.mid(1).toUInt(&ok, 16) : body.toUInt(&ok, 10);
        // NUL and lone surrogates are no characters a document can hold: left as written, like other bad ones.
        if (!ok || value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000) {
            out += match.captured(0);
            continue;
        }
        const char32_t code = value;
        // A code point above U+FFFF becomes two QChars: 128512 gives a surrogate pair.
        out += QString::fromUcs4(&code, 1);
    }
    out += QStringView(text).mid(last);
    // Comes last so that "&amp;lt;" ends as "&lt;" and is not decoded a second time to "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

bool isSubtitle(const QList<Block>& list, int index)
{
    // The size test guards at(1). The length counts UTF-16 units, so a character above U+FFFF
    // counts as two.
    return index == 1 && list.size() > 1 && list.at(0).kind == Block::Kind::title
        && list.at(1).kind == Block::Kind::para && list.at(1).text.size() <= 79;
}

} // namespace paper
