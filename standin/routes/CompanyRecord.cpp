/*
 * Turns a company's stored JSON record into registers, deadlines, a standing and attention items.
 * The functions keep no state between calls: they read the JSON they are given and return new
 * values. Filings still to file become deadline rows, allDeadlines adds the stored rows, and the
 * deadline list, the standing and the attention items are all drawn from that one set, so a
 * changed row field reaches all three. The registers take a separate path, working each member's
 * past holdings back from the transfers. Levels depend on the `today` passed in, while returnYear
 * can fall back on the system clock.
 */
#include "routes/CompanyRecord.h"

#include "routes/Routes.h"

#include "StandinDocuments.h"

#include <QLocale>
#include <algorithm>

namespace standin {

namespace {

// A missing key or a value that is not a string reads as empty text, so callers compare and test
// without checking the type first.
QString recordText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The count sits under "meta" and may be stored as text or as a number. Missing or unreadable text
// counts as 0, which holdingsOf takes as no holding.
double sharesHeld(const QJsonObject& person)
{
    const QJsonValue shares = person.value(QStringLiteral("meta")).toObject().value(QStringLiteral("shares"));
    return shares.isString() ? shares.toString().toDouble() : shares.toDouble();
}

// The key's presence decides, not its value: even a null or a future "ceased_on" makes the person
// past. Code that reinstates someone must remove the key, as holdingEntry does.
bool isCurrent(const QJsonObject& person)
{
    return !person.contains(QStringLiteral("ceased_on"));
}

// Splits without sorting, so both halves keep the order of `entries`; members therefore stay
// latest holding first.
QJsonObject registerOf(const QJsonArray& entries)
{
    QJsonArray current;
    QJsonArray past;
    for (const QJsonValue& value : entries)
        (isCurrent(value.toObject()) ? current : past).append(value);
    return QJsonObject{{QStringLiteral("current"), current}, {QStringLiteral("past"), past}};
}

QJsonArray withRole(const QJsonArray& people, const char* role)
{
    QJsonArray out;
    for (const QJsonValue& value : people) {
        if (recordText(value.toObject(), "role") == QLatin1String(role))
            out.append(value);
    }
    return out;
}

// One line of the register of members: the holder with the holding of one period.
QJsonObject holdingEntry(QJsonObject person, double shares, const QString& from, const QString& to, int period)
{
    // `person` is a copy, so these edits leave the member's own entry alone; "meta" has to be put
    // back because toObject() gives a copy too.
    QJsonObject meta = person.value(QStringLiteral("meta")).toObject();
    meta.insert(QStringLiteral("shares"), shares);
    person.insert(QStringLiteral("meta"), meta);
    if (!from.isEmpty())
        person.insert(QStringLiteral("appointed_on"), from);
    // The member's own end day belongs to the latest holding only, so it is cleared before this
    // period's end is set. With no end the key stays absent, which is what isCurrent looks for.
    person.remove(QStringLiteral("ceased_on"));
    if (!to.isEmpty())
        person.insert(QStringLiteral("ceased_on"), to);
    // The latest entry, period 0, keeps the bare id, and earlier ones get a suffix so that ids
    // stay distinct: "m1", then "m1@1", "m1@2".
    if (period > 0)
        person.insert(QStringLiteral("id"), recordText(person, "id") + QStringLiteral("@") + QString::number(period));
    return person;
}

// A member's holdings over time, latest first: each transfer ends one holding and starts the next.
QJsonArray holdingsOf(const QJsonObject& member, const QJsonArray& transfers)
{
    // The record stores only today's count, so the history is worked backwards from it. With 100
    // shares now and 40 received on 2026-03-01, the first entry is 100 from that day and the
    // second is 60 from the appointment until that day.
    QList<QJsonObject> changes;
    for (const QJsonValue& value : transfers) {
        const QJsonObject transfer = value.toObject();
        if (recordText(transfer, "from_id") == recordText(member, "id") || recordText(transfer, "to_id") == recordText(member, "id"))
            changes.append(transfer);
    }
    // The newest transfer must come first because each step undoes one transfer. The days are
    // compared as text, which gives date order for ISO days.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return recordText(a, "on") > recordText(b, "on"); });
    QJsonArray entries;
    double holding = sharesHeld(member);
    QString until = recordText(member, "ceased_on");
    for (const QJsonObject& change : std::as_const(changes)) {
        // A period with no shares gets no entry and uses up no number. A member who gave away all
        // 50 shares has 0 now, so the only entry is the 50 that ended on the day of the transfer.
        if (holding > 0)
            entries.append(holdingEntry(member, holding, recordText(change, "on"), until, int(entries.size())));
        // The day this holding began is the day the one before it ended. It is set even when no
        // entry was added, so the older holding still gets its end.
        until = recordText(change, "on");
        const double moved = change.value(QStringLiteral("shares")).toDouble();
        // The signs are reversed because the walk goes back in time: shares given away are added
        // again, and shares received are taken off.
        holding += recordText(change, "from_id") == recordText(member, "id") ? moved : -moved;
    }
    // What is left after the last step is the first holding, dated from the appointment. A member
    // with no transfers gets just this entry, and one with neither shares nor transfers is left
    // out of the register.
    if (holding > 0)
        entries.append(holdingEntry(member, holding, recordText(member, "appointed_on"), until, int(entries.size())));
    return entries;
}

// Both ends of the 30 days count as "due": with today 2026-06-01, a due day of 2026-06-01 or
// 2026-07-01 is "due", 2026-07-02 is "review" and 2026-05-31 is "exposed". Callers check that the
// day is valid first.
QString dueLevel(const QDate& due, const QDate& today)
{
    if (due < today)
        return QStringLiteral("exposed");
    if (due <= today.addDays(30))
        return QStringLiteral("due");
    return QStringLiteral("review");
}

// Makes a readable title for a filing that has none: "annual_return" would become "Annual return".
QString kindTitle(const QString& kind)
{
    QString title = kind;
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!title.isEmpty())
        title[0] = title.at(0).toUpper();
    return title;
}

// The deadlines of the filings still to file, each naming its filing.
QJsonArray filingDeadlines(const QJsonObject& extras, const QDate& today)
{
    QJsonArray rows;
    for (const QJsonValue& value : extras.value(QStringLiteral("filings")).toArray()) {
        const QJsonObject filing = value.toObject();
        const QDate due = QDate::fromString(recordText(filing, "due_date"), Qt::ISODate);
        // A filing without a readable due day cannot be given a level, so it yields no row, just
        // like one already filed.
        if (recordText(filing, "status") == QLatin1String("filed") || !due.isValid())
            continue;
        // The filing's own title wins whenever the key is there. Otherwise an annual return is
        // named by its year, so one due 2026-01-31 with no "year" is the "2025 annual return", and
        // other kinds are named from the kind.
        const QString title = filing.contains(QStringLiteral("title")) ? recordText(filing, "title")
            : recordText(filing, "kind") == QLatin1String("annual_return")
            ? QStringLiteral("%1 annual return").arg(returnYear(filing))
            : kindTitle(recordText(filing, "kind"));
        QJsonObject row{{QStringLiteral("kind"), filing.value(QStringLiteral("kind"))},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("due_date"), filing.value(QStringLiteral("due_date"))},
                        {QStringLiteral("level"), dueLevel(due, today)},
                        {QStringLiteral("filing_id"), filing.value(QStringLiteral("id"))}};
        // Copied only when present, because reasonFor tests for the "source" key and would
        // otherwise pass on an empty one.
        for (const char* key : {"source", "detail", "penalty"}) {
            if (filing.contains(QLatin1String(key)))
                row.insert(QLatin1String(key), filing.value(QLatin1String(key)));
        }
        rows.append(row);
    }
    return rows;
}

// The "filing." prefix of the rule id is relied on elsewhere: companyFromRecord drops stored
// reasons that carry it before adding new ones. A level other than "exposed" reads as "is due
// soon", so callers pass only rows that are pressing.
QJsonObject reasonFor(const QJsonObject& row)
{
    const bool overdue = recordText(row, "level") == QLatin1String("exposed");
    const QString rule = row.contains(QStringLiteral("filing_id")) ? QStringLiteral("filing.") + recordText(row, "filing_id")
                                                                   : QStringLiteral("deadline.") + recordText(row, "kind");
    QJsonObject reason{{QStringLiteral("rule_id"), rule},
                       {QStringLiteral("level"), row.value(QStringLiteral("level"))},
                       {QStringLiteral("text"), recordText(row, "title") + (overdue ? QStringLiteral(" is overdue")
                                                                              : QStringLiteral(" is due soon"))},
                       {QStringLiteral("due_date"), row.value(QStringLiteral("due_date"))}};
    if (row.contains(QStringLiteral("source")))
        reason.insert(QStringLiteral("source"), row.value(QStringLiteral("source")));
    return reason;
}

// Keeps "review" rows out of the reasons and the attention items, though they still show in the
// deadline list.
bool pressing(const QJsonObject& row)
{
    return recordText(row, "level") == QLatin1String("exposed") || recordText(row, "level") == QLatin1String("due");
}

// Whole units with English grouping whatever the system locale, so 1500 gives "1,500". The
// currency is not part of the text.
QString penaltyAmount(const QJsonObject& penalty)
{
    return QLocale(QLocale::English).toString(penalty.value(QStringLiteral("amount")).toDouble(), 'f', 0);
}

// A kept row with a due day takes its level from the day, as a filing's does.
QJsonObject keptRowAsOf(QJsonObject row, const QDate& today)
{
    // A row without a readable day keeps the level it was stored with.
    const QDate due = QDate::fromString(recordText(row, "due_date"), Qt::ISODate);
    if (due.isValid())
        row.insert(QStringLiteral("level"), dueLevel(due, today));
    return row;
}

// The filing deadlines and the kept rows not naming a filing the record holds, each with its level of `today`.
QJsonArray allDeadlines(const QJsonObject& extras, const QDate& today)
{
    // Holds the ids of filed filings too, so a stored row about a filing goes away once that
    // filing is filed and does not come back as a deadline.
    QSet<QString> filings;
    for (const QJsonValue& value : extras.value(QStringLiteral("filings")).toArray())
        filings.insert(recordText(value.toObject(), "id"));
    QJsonArray rows = filingDeadlines(extras, today);
    // With no filings in the record, the stored rows pass through with their stored levels;
    // otherwise their levels are worked out again from `today`.
    for (const QJsonValue& value : extras.value(QStringLiteral("deadlines")).toArray()) {
        // A kept row of a filing the record holds is that filing's: it went with the filing's own row or filing.
        if (!filings.contains(recordText(value.toObject(), "filing_id")))
            rows.append(filings.isEmpty() ? value : keptRowAsOf(value.toObject(), today));
    }
    return rows;
}

} // namespace

int returnYear(const QJsonObject& filing)
{
    // A "year" stored as text is not used, and the due day decides instead.
    if (filing.value(QStringLiteral("year")).isDouble())
        return filing.value(QStringLiteral("year")).toInt();
    const QDate due = QDate::fromString(recordText(filing, "due_date"), Qt::ISODate);
    // An annual return covers the year before it falls due, so a due day in 2026 gives 2025. With
    // no readable day the year before the current one is taken, by the system clock.
    return due.isValid() ? due.year() - 1 : QDate::currentDate().year() - 1;
}

QJsonObject derivedRegisters(const QJsonObject& extras)
{
    const QJsonArray people = extras.value(QStringLiteral("people")).toArray();
    const QJsonArray transfers = extras.value(QStringLiteral("transfers")).toArray();
    QJsonArray members;
    QHash<QString, QJsonObject> holdingByName; // a current holder's name, lower case -> its current entry
    // Each member may turn into several entries, one for each period held, and current ones are
    // also indexed by name for the directors below.
    for (const QJsonValue& value : withRole(people, "member")) {
        for (const QJsonValue& entry : holdingsOf(value.toObject(), transfers)) {
            members.append(entry);
            if (isCurrent(entry.toObject()))
                holdingByName.insert(recordText(entry.toObject(), "name").toLower(), entry.toObject());
        }
    }
    QJsonArray shareholdings;
    for (const QJsonValue& value : withRole(people, "director")) {
        QJsonObject director = value.toObject();
        // Directors and members are separate entries in "people", so the two are matched by name,
        // ignoring case, and not by id.
        const QJsonObject holding = holdingByName.value(recordText(director, "name").toLower());
        // A director with no matching holding is still listed, with the "meta" the record gave.
        if (!holding.isEmpty()) {
            QJsonObject meta = director.value(QStringLiteral("meta")).toObject();
            const QJsonObject held = holding.value(QStringLiteral("meta")).toObject();
            meta.insert(QStringLiteral("shares"), held.value(QStringLiteral("shares")));
            if (held.contains(QStringLiteral("share_class")))
                meta.insert(QStringLiteral("share_class"), held.value(QStringLiteral("share_class")));
            director.insert(QStringLiteral("meta"), meta);
        }
        // Where the entry lands, current or past, follows the director's own "ceased_on", not the
        // end of the holding.
        shareholdings.append(director);
    }
    QJsonArray charges = extras.value(QStringLiteral("charges")).toArray();
    QJsonArray chargesNow;
    QJsonArray chargesPast;
    // A charge is past as soon as it has a "satisfied_on" key, whatever its value.
    for (const QJsonValue& value : charges)
        (value.toObject().contains(QStringLiteral("satisfied_on")) ? chargesPast : chargesNow).append(value);
    QJsonObject registers{{QStringLiteral("directors"), registerOf(withRole(people, "director"))},
                          {QStringLiteral("secretaries"), registerOf(withRole(people, "secretary"))},
                          {QStringLiteral("members"), registerOf(members)},
                          {QStringLiteral("pscs"), registerOf(withRole(people, "psc"))},
                          {QStringLiteral("directors_shareholdings"), registerOf(shareholdings)},
                          {QStringLiteral("charges"),
                           QJsonObject{{QStringLiteral("current"), chargesNow}, {QStringLiteral("past"), chargesPast}}}};
    // Must come last, since the text is written from the finished registers.
    registers.insert(QStringLiteral("text"), registersText(registers, transfers));
    return registers;
}

QJsonArray recordDeadlines(const QJsonObject& extras, const QDate& today)
{
    const QJsonArray rows = allDeadlines(extras, today);
    if (extras.value(QStringLiteral("filings")).toArray().isEmpty())
        return rows; // the kept rows alone stay in the order they were kept
    QList<QJsonValue> sorted(rows.begin(), rows.end());
    // ISO days compare correctly as text. The sort is stable, so on the same day filings stay
    // ahead of stored rows, the order allDeadlines gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue& a, const QJsonValue& b) {
        return recordText(a.toObject(), "due_date") < recordText(b.toObject(), "due_date");
    });
    QJsonArray out;
    for (const QJsonValue& row : std::as_const(sorted)) {
        QJsonObject shown = row.toObject();
        shown.remove(QStringLiteral("penalty")); // the filing's own, said in the standing's exposure
        out.append(shown);
    }
    return out;
}

QJsonObject companyFromRecord(const QJsonObject& company, const QJsonObject& extras, const QDate& today)
{
    QJsonObject out = company;
    const QJsonArray people = extras.value(QStringLiteral("people")).toArray();
    // With no people in the record the stored director count stands, rather than turning into 0.
    if (!people.isEmpty()) {
        int directors = 0;
        for (const QJsonValue& value : withRole(people, "director"))
            directors += isCurrent(value.toObject()) ? 1 : 0;
        out.insert(QStringLiteral("directors"), directors);
    }
    QSet<QString> filingDays; // the due days of every filing the record holds, filed or not
    for (const QJsonValue& value : extras.value(QStringLiteral("filings")).toArray()) {
        if (value.toObject().contains(QStringLiteral("due_date")))
            filingDays.insert(recordText(value.toObject(), "due_date"));
    }
    // Without a dated filing the stored standing and next deadline stay untouched.
    if (filingDays.isEmpty())
        return out;
    QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
    QJsonArray reasons;
    for (const QJsonValue& value : standing.value(QStringLiteral("reasons")).toArray()) {
        const QJsonObject reason = value.toObject();
        // A stored reason goes if its rule id names a filing or if its day is a filing's due day.
        // Since filed filings count here, an old "overdue" reason disappears once its filing is
        // filed.
        if (!recordText(reason, "rule_id").startsWith(QLatin1String("filing.")) && !filingDays.contains(recordText(reason, "due_date")))
            reasons.append(reason);
    }
    // Exposure and next actions are the overdue filings': what was stored of them before is theirs to say now.
    standing.remove(QStringLiteral("exposure"));
    standing.remove(QStringLiteral("next_actions"));
    QJsonArray actions;
    for (const QJsonValue& value : allDeadlines(extras, today)) {
        const QJsonObject row = value.toObject();
        if (!pressing(row))
            continue;
        reasons.append(reasonFor(row));
        // Stored rows and filings merely due soon add a reason but no action; from here on the row
        // is an overdue filing.
        if (recordText(row, "level") != QLatin1String("exposed") || !row.contains(QStringLiteral("filing_id")))
            continue;
        actions.append(QStringLiteral("Prepare the ") + recordText(row, "title"));
        const QJsonObject penalty = row.value(QStringLiteral("penalty")).toObject();
        if (penalty.isEmpty())
            continue;
        actions.append(QStringLiteral("Pay the late filing fee"));
        // The first overdue filing with a penalty, in the record's order, sets the exposure.
        // Amounts are not added up: penalties of 500 and 300 give 500.
        if (!standing.contains(QStringLiteral("exposure")))
            standing.insert(QStringLiteral("exposure"),
                            QJsonObject{{QStringLiteral("currency"), penalty.value(QStringLiteral("currency"))},
                                        {QStringLiteral("amount"), penalty.value(QStringLiteral("amount"))},
                                        {QStringLiteral("text"),
                                         QStringLiteral("Late filing penalty of about ") + penaltyAmount(penalty)},
                                        {QStringLiteral("source"), QStringLiteral("Penalty schedule")}});
    }
    if (!actions.isEmpty())
        standing.insert(QStringLiteral("next_actions"), actions);
    // Looks at `reasons` by reference, so it must be called after the loop has filled it. Stored
    // reasons that were kept count as much as new ones.
    const auto any = [&reasons](const char* level) {
        return std::any_of(reasons.begin(), reasons.end(),
                           [level](const QJsonValue& r) { return recordText(r.toObject(), "level") == QLatin1String(level); });
    };
    // The worst level wins: one "exposed" reason outranks several "due" ones. Lesser reasons or
    // missing facts give "review", and "clear" needs both lists to be empty.
    const QString status = any("exposed")                                                              ? QStringLiteral("exposed")
        : any("due")                                                                                   ? QStringLiteral("due")
        : !reasons.isEmpty() || !standing.value(QStringLiteral("missing_facts")).toArray().isEmpty() ? QStringLiteral("review")
                                                                                                       : QStringLiteral("clear");
    standing.insert(QStringLiteral("reasons"), reasons);
    standing.insert(QStringLiteral("status"), status);
    out.insert(QStringLiteral("standing"), standing);
    const QJsonArray deadlines = recordDeadlines(extras, today);
    // A stored next deadline must not outlive the rows, so the key is removed when nothing is left
    // to file or show.
    if (deadlines.isEmpty())
        out.remove(QStringLiteral("next_deadline"));
    else
        out.insert(QStringLiteral("next_deadline"), deadlines.first());
    return out;
}

QJsonArray recordAttention(const QJsonObject& company, const QJsonObject& extras, const QDate& today)
{
    QJsonArray items;
    // Works for records without filings too, where the stored rows are judged by their stored
    // levels.
    for (const QJsonValue& value : allDeadlines(extras, today)) {
        const QJsonObject row = value.toObject();
        if (!pressing(row))
            continue;
        // The text is taken from reasonFor, so the attention list and the standing word the same
        // deadline alike.
        QJsonObject item{{QStringLiteral("kind"), row.value(QStringLiteral("kind"))},
                         {QStringLiteral("level"), row.value(QStringLiteral("level"))},
                         {QStringLiteral("text"), recordText(reasonFor(row), "text")},
                         {QStringLiteral("due_date"), row.value(QStringLiteral("due_date"))},
                         {QStringLiteral("company_id"), company.value(QStringLiteral("id"))},
                         {QStringLiteral("company_name"), company.value(QStringLiteral("name"))}};
        if (row.contains(QStringLiteral("filing_id")))
            item.insert(QStringLiteral("filing_id"), row.value(QStringLiteral("filing_id")));
        const QJsonObject penalty = row.value(QStringLiteral("penalty")).toObject();
        // The cost is shown only once the filing is overdue, for example "1,500 penalty"; a filing
        // due soon carries none.
        if (recordText(row, "level") == QLatin1String("exposed") && !penalty.isEmpty())
            item.insert(QStringLiteral("cost"), penaltyAmount(penalty) + QStringLiteral(" penalty"));
        items.append(item);
    }
    return items;
}

QJsonArray boardPeople(const QJsonObject& extras)
{
    QJsonArray out;
    for (const QJsonValue& value : extras.value(QStringLiteral("people")).toArray()) {
        const QJsonObject person = value.toObject();
        const QString role = recordText(person, "role");
        // Roles must match exactly, and someone entered once under each role is listed twice.
        if (isCurrent(person) && (role == QLatin1String("director") || role == QLatin1String("secretary")))
            out.append(person);
    }
    return out;
}

} // namespace standin
