#include "assistant/MarkdownText.h"

#include <QHash>

namespace Markdown {
namespace {

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// Inline parsing in one pass. What a search for a mark or a closer found (or did not find) from some point is kept
// for its range, and a later search from inside the stretch already read takes that answer: a line full of marks
// that never close, or many openers sharing one far closer, stays linear.
class InlineParser {
public:
    explicit InlineParser(QStringView text) : m_text(text) {}

    QList<Run> parse()
    {
        parseRange(0, m_text.size(), 0);
        flush();
        return std::move(m_runs);
    }

private:
    enum Delim { StarStar, UnderUnder, Star, Under, Tilde, Tick, Bracket, Paren, DelimCount };
    static constexpr int kKeptScan = 4;

    // A search made from `from` up to some end, and its answer: -1 for none.
    struct Scan {
        qsizetype from = 0;
        qsizetype at = -1;
        // The answer holds for a search from `start` up to the same end: nothing was found between `from` and `at`.
        bool answers(qsizetype start) const { return start >= from && (at < 0 || start < at); }
    };

    void parseRange(qsizetype from, qsizetype to, unsigned marks)
    {
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_text[i];
            if (c == u'\\' && i + 1 < to && m_text[i + 1].isPunct()) {
                append(m_text[i + 1], marks);
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype close = find(Tick, QStringView(u"`"), i + 1, to);
                if (close > i + 1) {
                    switchMarks(marks | Run::Code);
                    m_pending += m_text.mid(i + 1, close - i - 1);
                    i = close + 1;
                    continue;
                }
            } else if ((c == u'*' || c == u'_') && i + 1 < to && m_text[i + 1] == c) {
                const bool under = c == u'_';
                if (opens(i, 2, to, under)) {
                    const qsizetype close = findCloser(under ? UnderUnder : StarStar, c, 2, i + 2, to, under);
                    if (close >= 0) {
                        parseRange(i + 2, close, marks | Run::Strong);
                        i = close + 2;
                        continue;
                    }
                }
            } else if (c == u'*' || c == u'_') {
                const bool under = c == u'_';
                if (opens(i, 1, to, under)) {
                    const qsizetype close = findCloser(under ? Under : Star, c, 1, i + 1, to, under);
                    if (close >= 0) {
                        parseRange(i + 1, close, marks | Run::Emphasis);
                        i = close + 1;
                        continue;
                    }
                }
            } else if (c == u'~' && i + 1 < to && m_text[i + 1] == u'~') {
                const qsizetype close = find(Tilde, QStringView(u"~~"), i + 2, to);
                if (close > i + 2) {
                    parseRange(i + 2, close, marks | Run::Strike);
                    i = close + 2;
                    continue;
                }
            } else if (c == u'[') {
                if (const qsizetype end = link(i, to, marks); end > 0) {
                    i = end;
                    continue;
                }
            }
            append(c, marks);
            ++i;
        }
    }

    // An opener is followed by a non-space; "_" also must not stand inside a word.
    bool opens(qsizetype at, int width, qsizetype to, bool under) const
    {
        if (at + width >= to || m_text[at + width].isSpace())
            return false;
        return !under || at == 0 || !isWordChar(m_text[at - 1]);
    }

    qsizetype findCloser(Delim d, QChar c, int width, qsizetype from, qsizetype to, bool under)
    {
        // A search from a later point meets the same marks, unless single marks are stepped through in pairs from a
        // different first one.
        if (!m_closers[d].isEmpty()) {
            const auto known = m_closers[d].constFind(to);
            if (known != m_closers[d].cend() && known->answers(from)
                && (width == 2 || from == known->from || m_text[from] != c))
                return known->at;
        }
        const QChar marks[2] = {c, c};
        const QStringView needle(marks, width);
        qsizetype at = from;
        int passed = 0;
        while (true) {
            at = find(d, needle, at, to);
            if (at < 0)
                break;
            const bool afterSpace = m_text[at - 1].isSpace();
            const bool inWord = under && at + width < to && isWordChar(m_text[at + width]);
            // "**a***" closes at the last pair; a lone mark of another width is not this closer.
            const bool longer = at + width < to && m_text[at + width] == c && width == 1;
            if (!afterSpace && !inWord && !longer && at > from)
                break;
            at += longer ? 2 : 1;
            ++passed;
        }
        // Only a search that passed marks is worth keeping: one that found its closer at once costs nothing again.
        if (passed >= kKeptScan)
            m_closers[d].insert(to, Scan{from, at});
        return at;
    }

    qsizetype find(Delim d, QStringView needle, qsizetype from, qsizetype to)
    {
        if (m_found[d].to == to && m_found[d].scan.answers(from))
            return m_found[d].scan.at;
        if (m_exhausted[d] >= 0 && from >= m_exhausted[d] && to <= m_exhaustedTo[d])
            return -1;
        const qsizetype at = m_text.first(to).indexOf(needle, from);
        if (at < 0) {
            m_exhausted[d] = from;
            m_exhaustedTo[d] = to;
        }
        m_found[d] = {to, Scan{from, at}};
        return at;
    }

    // "[text](address)": the text parsed inline, the address kept for the run.
    qsizetype link(qsizetype at, qsizetype to, unsigned marks)
    {
        const qsizetype close = find(Bracket, QStringView(u"]"), at + 1, to);
        if (close < 0 || close + 1 >= to || m_text[close + 1] != u'(')
            return -1;
        const qsizetype end = find(Paren, QStringView(u")"), close + 2, to);
        if (end < 0)
            return -1;
        const QString href = m_text.mid(close + 2, end - close - 2).trimmed().toString();
        switchMarks(marks | Run::Link, href);
        parseRange(at + 1, close, marks | Run::Link);
        m_href = href;
        return end + 1;
    }

    void append(QChar c, unsigned marks)
    {
        switchMarks(marks, (marks & Run::Link) ? m_href : QString());
        m_pending += c;
    }

    void switchMarks(unsigned marks, const QString& href = {})
    {
        if (marks == m_marks && href == m_href)
            return;
        flush();
        m_marks = marks;
        m_href = href;
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        m_runs.append(Run{m_pending, m_marks, (m_marks & Run::Link) ? m_href : QString()});
        m_pending.clear();
    }

    QStringView m_text;
    QList<Run> m_runs;
    QString m_pending;
    unsigned m_marks = 0;
    QString m_href;
    // The last search for each mark as such, by its end, and every failed one by the widest range.
    struct Found {
        qsizetype to = -1;
        Scan scan;
    };
    Found m_found[DelimCount];
    qsizetype m_exhausted[DelimCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    qsizetype m_exhaustedTo[DelimCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The closers searched for, by the end of the range searched.
    QHash<qsizetype, Scan> m_closers[DelimCount];
};

} // namespace

std::optional<Block> parseLine(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlankChar(line[begin]))
        ++begin;
    while (end > begin && isBlankChar(line[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    const QStringView trimmed = line.sliced(begin, end - begin);

    // The rest after a marker and at least one white-space character; none when no white space follows.
    const auto afterSpace = [&](qsizetype at) -> std::optional<QString> {
        if (at >= trimmed.size() || !trimmed[at].isSpace())
            return std::nullopt;
        while (at < trimmed.size() && trimmed[at].isSpace())
            ++at;
        return trimmed.sliced(at).toString();
    };

    qsizetype hashes = 0;
    while (hashes < trimmed.size() && trimmed[hashes] == u'#')
        ++hashes;
    if (hashes >= 1 && hashes <= 6) {
        if (std::optional<QString> text = afterSpace(hashes))
            return Block{Block::Kind::Heading, *text, int(hashes)};
    }
    const QChar first = trimmed[0];
    if (first == u'-' || first == u'*' || first == QChar(0x2022)) {
        if (std::optional<QString> text = afterSpace(1))
            return Block{Block::Kind::Bullet, *text, 0};
    }
    return Block{Block::Kind::Para, trimmed.toString(), 0};
}

QList<Block> blocks(const QString& source)
{
    QList<Block> out;
    qsizetype start = 0;
    while (start <= source.size()) {
        qsizetype end = source.indexOf(u'\n', start);
        if (end < 0)
            end = source.size();
        if (std::optional<Block> block = parseLine(QStringView(source).sliced(start, end - start)))
            out.append(std::move(*block));
        start = end + 1;
    }
    return out;
}

QList<Run> inlineRuns(QStringView text)
{
    return InlineParser(text).parse();
}

} // namespace Markdown
