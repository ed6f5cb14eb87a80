// The documents the service renders from what the user sees: a company document (POST /pelmar/documents/render), a
// meeting's transcript (POST /export) and a board pack's book (GET /pelmar/board-packs/<id>/book), each a real PDF
// or Word package on the practice letterhead.
#include "routes/Routes.h"

#include "StandIn.h"
#include "StandinDocuments.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace standin {

namespace {

// Blank lines are dropped, so a header made up of blanks gives an empty list and
// documentLetterhead can tell that nothing was set.
QStringList lettersheadLines(const QJsonObject& part)
{
    QStringList lines;
    for (const QJsonValue& line : part.value(QStringLiteral("lines")).toArray()) {
        if (!line.toString().trimmed().isEmpty())
            lines.append(line.toString().trimmed());
    }
    return lines;
}

// Looks only in the given owner's book. An unknown owner or id gives an empty object, from which
// callers read an empty name.
QJsonObject bookCompany(StandIn& server, const QString& owner, const QString& id)
{
    const QJsonObject book = server.data().value(kBooksKey).toObject().value(owner).toObject();
    for (const QJsonValue& value : book.value(QStringLiteral("companies")).toArray()) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

// The pack's company: the one whose board lists it.
QString packCompanyName(StandIn& server, const QString& packId)
{
    // Searches every owner's book, since only the pack's id is known here. It loads the board of
    // each company in turn until one lists the pack, and gives an empty name if none does.
    const QJsonObject books = server.data().value(kBooksKey).toObject();
    for (const QJsonValue& book : books) {
        for (const QJsonValue& value : book.toObject().value(QStringLiteral("companies")).toArray()) {
            const QJsonObject company = value.toObject();
            for (const QJsonValue& pack : board(server, company.value(QStringLiteral("id")).toString())
                                              .value(QStringLiteral("packs"))
                                              .toArray()) {
                if (pack.toObject().value(QStringLiteral("id")).toString() == packId)
                    return company.value(QStringLiteral("name")).toString();
            }
        }
    }
    return {};
}

// "2026-11-20T09:30:00Z" as "Friday, 20 November 2026 at 9:30 am".
QString writtenMoment(const QString& iso)
{
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    // Text that is not a date and time is shown as it was given, rather than lost.
    if (!at.isValid())
        return iso;
    // Day and time are taken as written in the value, without conversion to local time, so a
    // meeting stored as 09:30 UTC reads 9:30 am on any machine.
    return writtenDay(at.date().toString(Qt::ISODate)) + QStringLiteral(" at ")
        + writtenTime(at.time().toString(QStringLiteral("HH:mm")));
}

// A purpose outside these three is printed as it stands.
QString purposeText(const QString& purpose)
{
    if (purpose == QLatin1String("decision"))
        return QStringLiteral("for decision");
    if (purpose == QLatin1String("discussion"))
        return QStringLiteral("for discussion");
    if (purpose == QLatin1String("noting"))
        return QStringLiteral("for noting");
    return purpose;
}

// Any format but "pdf" is labelled as Word, so callers must pass knownFormat first.
Reply renderReply(const QString& format, const DocumentSource& source)
{
    return Reply::text(renderedDocument(format, source), 200, format == QLatin1String("pdf") ? kPdfType : kWordType);
}

// The match is exact, so "PDF" in capitals is refused.
bool knownFormat(const QString& format)
{
    return format == QLatin1String("pdf") || format == QLatin1String("docx");
}

} // namespace

// Escapes user text so that the renderer prints its marks instead of acting on them: "a*b" becomes
// "a\*b" and "# Plan" becomes "\# Plan". Use it for single values put into a line, not for whole
// texts whose marks should work.
QString literalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A line break or a tab would start a block or a table of its own.
        if (c == u'\n' || c == u'\t' || c == u'\r') {
            out += u' ';
            continue;
        }
        // The backslash is escaped as well, or one in the text would act on the character after
        // it. The signs #, - and + matter only at the start, hence the test for empty output.
        if (c == u'\\' || c == u'*' || c == u'_' || (out.isEmpty() && QStringLiteral("#-+").contains(c)))
            out += u'\\';
        out += c;
    }
    // "1. " at the start would number the line.
    static const QRegularExpression numbered(QStringLiteral("^\\d+([.)])"));
    // The backslash goes between the digits and the point or bracket: in "1. Budget" the captured
    // mark is at position 1, which gives "1\. Budget".
    if (const QRegularExpressionMatch m = numbered.match(out); m.hasMatch())
        out.insert(m.capturedStart(1), u'\\');
    return out;
}

// An empty `owner` tries the letterhead chosen for the minutes before the practice details; a
// named owner goes straight to that owner's practice details.
Letterhead documentLetterhead(StandIn& server, const QString& owner)
{
    if (owner.isEmpty()) {
        const QJsonObject preview = minutesLetterhead(server).value(QStringLiteral("preview")).toObject();
        Letterhead chosen{lettersheadLines(preview.value(QStringLiteral("header")).toObject()),
                          lettersheadLines(preview.value(QStringLiteral("footer")).toObject())};
        if (!chosen.isEmpty())
            return chosen;
    }
    // No letterhead chosen for the minutes: the practice's details head its documents.
    const QJsonObject practice = practiceProfile(server, owner);
    const QString firm = practice.value(QStringLiteral("firm_name")).toString().trimmed();
    // The firm's name is what makes a letterhead: without it the document has none, even if an
    // address or phone is stored.
    if (firm.isEmpty())
        return {};
    Letterhead letterhead{{firm}, {}};
    if (const QString address = practice.value(QStringLiteral("address")).toString().trimmed(); !address.isEmpty())
        letterhead.header.append(address);
    QStringList contact;
    // Email and phone share one line, and joining only the values present leaves no stray dot when
    // one is missing.
    for (const char* key : {"email", "phone"}) {
        const QString value = practice.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            contact.append(value);
    }
    if (!contact.isEmpty())
        letterhead.header.append(contact.join(QStringLiteral(" \u00B7 ")));
    return letterhead;
}

// Writes the pack in the renderer's plain text marks: capitals for section headings, "- " and "1.
// " for lists, tabs for table cells. Sections with nothing to say are left out, apart from the
// agenda, which says that it has no items.
QString boardBookText(const QJsonObject& pack)
{
    QString text;
    const QString at = pack.value(QStringLiteral("meeting_at")).toString();
    if (!at.isEmpty())
        text += QStringLiteral("Meeting: ") + literalText(writtenMoment(at)) + u'\n';
    if (const QString venue = pack.value(QStringLiteral("venue")).toString(); !venue.isEmpty())
        text += QStringLiteral("Venue: ") + literalText(venue) + u'\n';
    if (const QString note = pack.value(QStringLiteral("note")).toString(); !note.isEmpty())
        text += u'\n' + literalText(note) + u'\n';
    const QJsonArray board = pack.value(QStringLiteral("board")).toArray();
    if (!board.isEmpty()) {
        text += QStringLiteral("\nBOARD\n");
        for (const QJsonValue& name : board)
            text += QStringLiteral("- ") + literalText(name.toString()) + u'\n';
    }
    text += QStringLiteral("\nAGENDA\n");
    const QJsonArray items = pack.value(QStringLiteral("items")).toArray();
    if (items.isEmpty())
        text += QStringLiteral("No agenda items yet.\n");
    // Filled while the agenda is written and read by the papers table below, so the agenda must
    // come first.
    QHash<QString, QString> itemTitles;
    int n = 0;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        itemTitles.insert(item.value(QStringLiteral("id")).toString(), item.value(QStringLiteral("title")).toString());
        QStringList more;
        if (const QString presenter = item.value(QStringLiteral("presenter")).toString(); !presenter.isEmpty())
            more.append(QStringLiteral("presented by ") + presenter);
        if (const QString purpose = item.value(QStringLiteral("purpose")).toString(); !purpose.isEmpty())
            more.append(purposeText(purpose));
        // The title is put in by the last arg call, so a "%1" inside it is not taken for a
        // placeholder. A full line reads "2. Accounts (presented by the chair, for noting)".
        text += QStringLiteral("%1. %2").arg(++n).arg(literalText(item.value(QStringLiteral("title")).toString()));
        if (!more.isEmpty())
            text += QStringLiteral(" (") + literalText(more.join(QStringLiteral(", "))) + u')';
        text += u'\n';
    }
    const QJsonArray papers = pack.value(QStringLiteral("documents")).toArray();
    if (!papers.isEmpty()) {
        // The heading row and each paper's row need the same three cells, separated by tabs.
        text += QStringLiteral("\nPAPERS\nPaper\tAgenda item\tVersion\n");
        for (const QJsonValue& value : papers) {
            const QJsonObject paper = value.toObject();
            // A paper tied to no item, or to one not on the agenda, finds no title here and is
            // listed as "General".
            const QString item = itemTitles.value(paper.value(QStringLiteral("item_id")).toString());
            // simplified() turns tabs and line breaks in a name into single spaces, which would
            // otherwise split the row. A paper without a version number counts as version 1.
            text += QStringLiteral("%1\t%2\t%3\n")
                        .arg(paper.value(QStringLiteral("name")).toString().simplified(),
                             item.isEmpty() ? QStringLiteral("General") : item.simplified())
                        .arg(paper.value(QStringLiteral("version")).toInt(1));
        }
    }
    // Also removes the blank line at the start when the pack has no meeting time, venue or note.
    return text.trimmed();
}

// The empty owner makes documentLetterhead try the minutes' letterhead first, so a board book
// looks like the minutes.
QByteArray boardBookPdf(StandIn& server, const QJsonObject& pack)
{
    return pdfDocument(DocumentSource{pack.value(QStringLiteral("title")).toString(),
                                      packCompanyName(server, pack.value(QStringLiteral("id")).toString()),
                                      boardBookText(pack), documentLetterhead(server, QString())});
}

QString companyNameIn(StandIn& server, const QString& owner, const QString& companyId)
{
    return bookCompany(server, owner, companyId).value(QStringLiteral("name")).toString();
}

// Writes the notices afresh from the meeting, the company's name and the current secretary,
// replacing whatever notice text was stored.
void draftDemoNotices(StandIn& server)
{
    QJsonObject all = server.data().value(kCompanyExtrasKey).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QJsonObject extras = it.value().toObject();
        QJsonArray meetings = extras.value(QStringLiteral("meetings")).toArray();
        const QString company = companyNameIn(server, QString(), it.key());
        const QString secretary = currentSecretary(extras.value(QStringLiteral("people")).toArray());
        for (qsizetype i = 0; i < meetings.size(); ++i) {
            QJsonObject meeting = meetings.at(i).toObject();
            // A "notice" key marks a meeting whose notice is to be written; the others stay
            // without one.
            if (!meeting.contains(QStringLiteral("notice")))
                continue;
            meeting.insert(QStringLiteral("notice"), noticeText(company, meeting, secretary));
            // JSON values are copies, so each change has to be put back level by level: the
            // meeting into its list, the list into the extras, the extras into `all`, and `all`
            // into the server's data at the end.
            meetings.replace(i, meeting);
        }
        extras.insert(QStringLiteral("meetings"), meetings);
        it.value() = extras;
    }
    server.data().insert(kCompanyExtrasKey, all);
}

Reply companyDocumentReply(StandIn& server, const Request& request)
{
    // Sign-in is checked before the body is read, so a signed-out caller gets 401 whatever the
    // format.
    if (!signedIn(request))
        return Reply::detail(401, QStringLiteral("Not authenticated"));
    const QJsonObject body = request.json().toObject();
    const QString format = body.value(QStringLiteral("format")).toString();
    if (!knownFormat(format))
        return Reply::detail(422, QStringLiteral("Unknown format"));
    // The owner picks both the book searched for the company and the practice on the letterhead. A
    // company id not in that book gives an empty name, and the document is still made.
    const QString owner = bookOwner(request);
    // The text goes in unescaped, so the marks in it format the document.
    return renderReply(format, DocumentSource{body.value(QStringLiteral("title")).toString(),
                                              companyNameIn(server, owner, body.value(QStringLiteral("company_id")).toString()),
                                              body.value(QStringLiteral("text")).toString(),
                                              documentLetterhead(server, owner)});
}

Reply transcriptExportReply(StandIn& server, const Request& request)
{
    const QJsonObject body = request.json().toObject();
    const QString format = body.value(QLatin1String("format")).toString();
    if (!knownFormat(format))
        return Reply::detail(422, QStringLiteral("Unknown format"));
    QString text;
    const QString minutes = body.value(QLatin1String("minutes")).toString();
    // The minutes keep their marks and so are not escaped. The two headings come only when there
    // are minutes to set apart; a transcript alone starts with its first segment.
    if (!minutes.trimmed().isEmpty())
        text += QStringLiteral("# Minutes\n") + minutes + QStringLiteral("\n# Transcript\n");
    for (const QJsonValue& value : body.value(QLatin1String("segments")).toArray()) {
        const QJsonObject segment = value.toObject();
        const QString speaker = segment.value(QLatin1String("speaker")).toString().trimmed();
        const QString timestamp = segment.value(QLatin1String("timestamp")).toString().trimmed();
        // Speaker and time are both optional: "**Chair** *00:12*: Welcome" with both, and just the
        // words, without a colon, when neither is given.
        QString line;
        if (!speaker.isEmpty())
            line += QStringLiteral("**") + literalText(speaker) + QStringLiteral("**");
        if (!timestamp.isEmpty())
            line += QStringLiteral(" *") + literalText(timestamp) + u'*';
        if (!line.isEmpty())
            line += QStringLiteral(": ");
        // The words are kept as said: no mark in them formats anything.
        text += line + literalText(segment.value(QLatin1String("text")).toString()) + u'\n';
    }
    // The subtitle place that holds a company's name in the other documents says "Transcript"
    // here.
    return renderReply(format, DocumentSource{body.value(QLatin1String("title")).toString(), QStringLiteral("Transcript"),
                                              text, documentLetterhead(server, QString())});
}

} // namespace standin
