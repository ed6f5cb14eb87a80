/*
 * Turns filing records, the optional rule book and the typed forms into what the filings tab shows
 * and what its sheets send. The tab splits a company's filings with toFile and filed, then words
 * each row with kindLabel and draftLine or filedLine. For a new pack, kindGroups lays out the
 * choice, kindReady decides whether the form may go, and prepareBody builds the request from the
 * same form. Blank input is judged after trimming in both, so they agree on what counts as filled.
 */
#include "companies/filings/FilingTexts.h"

#include "book/CompanyDayTexts.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace filings {

QString kindLabel(const QString& kind, const std::optional<PelmarJurisdiction>& rules)
{
    // "annual_return" becomes "annual return" without a rule book, and "Annual Return" when the
    // rule book has no such entry.
    QString spaced = kind;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!rules)
        return spaced;
    for (const PelmarJurisdiction::FilingKind& entry : rules->filingKinds) {
        if (entry.id == kind)
            return entry.label;
    }
    QStringList words = spaced.split(QLatin1Char(' '));
    for (QString& word : words) {
        // A doubled underscore leaves an empty word, which is kept as it is.
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

QString registryName(const std::optional<PelmarJurisdiction>& rules, const QString& fallback)
{
    return rules ? rules->registry : fallback;
}

QList<PelmarFiling> toFile(const QList<PelmarFiling>& all)
{
    QList<PelmarFiling> out;
    for (const PelmarFiling& filing : all) {
        if (filing.status == QLatin1String("draft"))
            out.append(filing);
    }
    // Dates are compared as text, which follows the calendar for year-first dates: "2025-03-05"
    // sorts before "2025-11-01", and both before "9999". The stable sort keeps equal dates in the
    // record's order.
    const auto key = [](const PelmarFiling& f) { return f.dueDate.value_or(QStringLiteral("9999")); };
    std::stable_sort(out.begin(), out.end(), [&](const PelmarFiling& a, const PelmarFiling& b) { return key(a) < key(b); });
    return out;
}

QList<PelmarFiling> filed(const QList<PelmarFiling>& all)
{
    QList<PelmarFiling> out;
    for (const PelmarFiling& filing : all) {
        if (filing.status == QLatin1String("filed"))
            out.append(filing);
    }
    return out;
}

DraftLine draftLine(const PelmarFiling& filing, const Clock& clock)
{
    // The empty due text tells the row that there is no second part to show.
    if (!filing.dueDate)
        return {QStringLiteral("Prepared ") + company::dayMonthYearText(filing.createdAt), QString(), false};
    const QString due = company::dueText(*filing.dueDate, clock);
    // The flag is read from the wording of dueText, so a change to the word "overdue" there must
    // be matched here.
    return {QStringLiteral("File by ") + company::dayMonthYearText(filing.dueDate) + QStringLiteral(" \u00B7 "), due,
            due.contains(QStringLiteral("overdue"))};
}

QString filedLine(const PelmarFiling& filing)
{
    QString line = QStringLiteral("Filed ") + company::dayMonthYearText(filing.filedOn) + QStringLiteral(" by ")
                   + filing.filedBy.value_or(QString());
    if (filing.cacReference)
        line += QStringLiteral(" \u00B7 Ref ") + *filing.cacReference;
    return line;
}

std::optional<QUrl> portalUrl(const std::optional<PelmarJurisdiction>& rules)
{
    if (!rules)
        return std::nullopt;
    const QUrl url(rules->portal.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QList<QPair<QString, QList<PelmarJurisdiction::FilingKind>>> kindGroups(const std::optional<PelmarJurisdiction>& rules)
{
    QList<QPair<QString, QList<PelmarJurisdiction::FilingKind>>> out;
    if (!rules)
        return out;
    for (const PelmarJurisdiction::FilingKind& kind : rules->filingKinds) {
        // Kinds of one group need not stand together: groups A, B, A give A with two kinds, then B
        // with one.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& group) { return group.first == kind.group; });
        if (it == out.end())
            out.append({kind.group, {kind}});
        else
            it->second.append(kind);
    }
    return out;
}

bool kindReady(const PelmarJurisdiction::FilingKind& kind, const PrepareForm& form)
{
    // "change" is not checked, since the form starts with a value for it.
    for (const QString& need : kind.needs) {
        if (need == QLatin1String("person") && trimSpacesAndTabs(form.person).isEmpty())
            return false;
        if (need == QLatin1String("detail") && trimSpacesTabsAndLines(form.detail).isEmpty())
            return false;
        if (need == QLatin1String("effective") && form.effective.isEmpty())
            return false;
    }
    return true;
}

pelmar::FilingBody prepareBody(const PelmarJurisdiction::FilingKind& kind, const PrepareForm& form)
{
    pelmar::FilingBody body{kind.id, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (const QString person = trimSpacesAndTabs(form.person); !person.isEmpty())
        body.person = person;
    // The form holds "appointed" from the start, so a filled value does not show that it applies;
    // the kind's needs decide.
    if (kind.needs.contains(QStringLiteral("change")))
        body.change = form.change;
    if (!form.effective.isEmpty())
        body.effective = form.effective;
    if (const QString detail = trimSpacesTabsAndLines(form.detail); !detail.isEmpty())
        body.detail = detail;
    return body;
}

pelmar::MarkFiledBody markFiledBody(const QString& by, const QString& on, const QString& ref)
{
    pelmar::MarkFiledBody body{trimSpacesAndTabs(by), on, std::nullopt};
    // A blank reference stays unset rather than being sent as empty text.
    if (const QString r = trimSpacesAndTabs(ref); !r.isEmpty())
        body.cacReference = r;
    return body;
}

} // namespace filings
