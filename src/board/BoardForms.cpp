/*
 * Computes the texts, links and list orders that the board's forms show or send. The functions
 * take their input by const reference and return new values, so they can be called in whatever
 * order. Some build on others: whatsAppAddress() wraps whatsAppText(), and meetingLabel() and
 * meetingDateTime() read the same stored meeting day, once as words and once as an instant.
 */
#include "board/BoardForms.h"

#include "book/CompanyDayTexts.h"
#include "platform/Graphemes.h"
#include "platform/TextTrim.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <algorithm>

namespace board {

int guestCodeLength(const QString& code)
{
    QString kept;
    // Working in whole code points keeps a character outside the basic plane from being judged as
    // two surrogate halves.
    for (const char32_t c : QStringView(code).toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    // "AB-12 c" is cut to "AB12c" and gives 5. The finder starts at 0 and returns -1 past the end,
    // so a text with nothing kept gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, kept);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString whatsAppText(const QString& invite)
{
    QString out;
    for (const char32_t c : QStringView(invite).toUcs4()) {
        const QChar::Category category = QChar::category(c);
        const bool kept = QChar::isLetter(c) || category == QChar::Mark_NonSpacing ||
                          category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing ||
                          category == QChar::Number_DecimalDigit;
        if (kept) {
            out.append(QString::fromUcs4(&c, 1));
            continue;
        }
        // A space becomes %20 and a dash U+2014 becomes %E2%80%94. The step through uchar matters:
        // a negative char would widen to eight hex digits instead of two.
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QUrl whatsAppAddress(const QString& invite)
{
    // Tolerant: the kept letters of other scripts are encoded by QUrl itself, the percent forms stay as they are.
    return QUrl(QString::fromLatin1(kWhatsAppBase) + QStringLiteral("/?text=") + whatsAppText(invite));
}

QString memberInitials(const QString& name)
{
    return Graphemes::initials(name, {.keepCase = true});
}

QString invitesSentence(const QList<QString>& sent, const QList<QString>& missing)
{
    QString sentence = sent.isEmpty() ? QStringLiteral("No invites sent.")
                                      : QStringLiteral("Sent to ") + QStringList(sent).join(QStringLiteral(", ")) +
                                            QLatin1Char('.');
    if (!missing.isEmpty()) {
        sentence += QStringLiteral(" No email on record for ") + QStringList(missing).join(QStringLiteral(", ")) +
                    QStringLiteral(" \u2014 add it on the People tab, or send by WhatsApp.");
    }
    return sentence;
}

QList<PelmarMeeting> plannedMeetings(const QList<PelmarMeeting>& meetings)
{
    QList<PelmarMeeting> planned;
    for (const PelmarMeeting& meeting : meetings) {
        if (meeting.kind != QLatin1String("written"))
            planned.append(meeting);
    }
    // Dates are compared as text, which gives calendar order as long as they begin with
    // yyyy-MM-dd; equal ones keep the order they came in.
    std::stable_sort(planned.begin(), planned.end(),
                     [](const PelmarMeeting& a, const PelmarMeeting& b) { return a.meetingDate > b.meetingDate; });
    return planned;
}

QString meetingLabel(const PelmarMeeting& meeting)
{
    // A kind other than these two is labelled as a board meeting.
    const QString kind = meeting.kind == QLatin1String("agm")   ? QStringLiteral("Annual General Meeting")
                         : meeting.kind == QLatin1String("egm") ? QStringLiteral("Extraordinary General Meeting")
                                                                : QStringLiteral("Board Meeting");
    return kind + QStringLiteral(" \u2014 ") + company::dayMonthYearText(meeting.meetingDate);
}

std::optional<QDateTime> meetingDateTime(const PelmarMeeting& meeting, const QTimeZone& zone)
{
    const QString text = meeting.meetingDate.left(10) + QLatin1Char(' ') +
                         meeting.meetingTime.value_or(QStringLiteral("10:00"));
    const QDateTime when = QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!when.isValid())
        return std::nullopt;
    // Rebuilds the same clock reading in the given zone instead of converting it: 10:00 in a zone
    // three hours ahead of UTC is 07:00 UTC.
    return QDateTime(when.date(), when.time(), zone);
}

QList<QString> agendaItems(const QString& agenda)
{
    static const QRegularExpression marker(QStringLiteral("^\\s*\\d+[.)]\\s*"));
    QList<QString> items;
    for (QString line : agenda.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "2) Approve accounts" becomes "Approve accounts", and a line holding just "3." ends up
        // empty and is dropped below.
        line.remove(marker);
        line = trimSpacesAndTabs(line);
        if (!line.isEmpty())
            items.append(line);
    }
    return items;
}

QString utcStamp(const QDateTime& when)
{
    // The Z is true because of toUTC() before it; 12:30:45.900 at +03:00 gives 09:30:45Z, the
    // fraction cut and not rounded.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QString policySubtitle(const PelmarPolicy& policy)
{
    if (isAdopted(policy))
        return QStringLiteral("Adopted ") + company::dayMonthYearText(policy.adoptedOn);
    QStringList names;
    for (const PelmarInstrument& instrument : policy.instruments.mid(0, 2))
        names.append(instrument.name);
    return QStringLiteral("Draft \u00B7 ") + names.join(QStringLiteral(", "));
}

QString firstDraftKind(const QList<PelmarPolicyKind>& kinds, const QList<QString>& taken)
{
    for (const PelmarPolicyKind& kind : kinds) {
        if (!taken.contains(kind.kind))
            return kind.kind;
    }
    return kinds.isEmpty() ? QString() : kinds.first().kind;
}

QString policySources(const std::optional<PelmarJurisdiction>& jurisdiction)
{
    if (jurisdiction) {
        const auto it = jurisdiction->texts.constFind(QStringLiteral("policy_sources"));
        if (it != jurisdiction->texts.cend())
            return *it;
    }
    // Used both without a jurisdiction and when its texts lack the entry.
    return QStringLiteral("the governance codes that apply");
}

QList<PelmarPolicy> putFirst(const QList<PelmarPolicy>& policies, const PelmarPolicy& policy)
{
    QList<PelmarPolicy> out{policy};
    for (const PelmarPolicy& other : policies) {
        // Matching goes by id, so an older copy of the policy gives way to the one passed in, even
        // when their other fields differ.
        if (other.id != policy.id)
            out.append(other);
    }
    return out;
}

} // namespace board
