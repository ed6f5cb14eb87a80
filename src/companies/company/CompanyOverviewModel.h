#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class AppEvents;
class PelmarAPI;

// What each deadline's button does: move the page to a tab (with an optional intent), or have the service prepare
// an annual-return pack. Kinds the app does not know only open the filings tab: a button must never create a filing
// of a kind the deadline is not.
struct DeadlineAction {
    enum class Kind { GoTab, PrepareAnnualReturn };
    Kind kind;
    QString label;
    QString tab; // for GoTab: "meetings/agm", "meetings" or "filings"
};
DeadlineAction deadlineAction(const QString& deadlineKind);

// Texts and counts of the overview that follow from the record alone.
namespace overview {
QList<PelmarStandingReason> openReasons(const PelmarStanding& standing);
int attentionCount(const PelmarStanding& standing);
QString headline(const QString& status);
// "No CAC deadline is overdue or due in the next 30 days." for a clear company, else "2 things to look at.".
QString summary(const PelmarStanding& standing, const std::optional<PelmarJurisdiction>& rules);
// The first year the questions offer: the incorporation year, else 1990.
int minYear(const std::optional<PelmarFacts>& facts);
// The deadlines card's line when there are no deadlines.
QString noDeadlinesText(const std::optional<PelmarFacts>& facts, const std::optional<PelmarJurisdiction>& rules);
// "R174 on time · R349 late" (whole rand, the fraction dropped).
QString feeText(const PelmarZA::Fee& fee);
// A figure's whole part ("27" for 27.8); "—" for none. Figures beyond the 64-bit range are written in full.
QString wholeText(std::optional<double> value);
QString assuranceText(const std::optional<QString>& assurance);
// "Tell us the employees and annual turnover to see the rest".
QString missingObligationsText(const QList<QString>& missing);
// "From the CAC register, checked 3 Nov 2025"; none when no fact came from the registry.
std::optional<QString> registryLineText(const std::optional<PelmarFacts>& facts,
                                        const std::optional<PelmarJurisdiction>& rules);
// The label of a fact row on the details card.
QString factRowLabel(const QString& key, const std::optional<PelmarJurisdiction>& rules);
// The year menu of the last annual return: "none" and the years from this year down to max(minYear, year − 24).
QList<int> returnYears(int minYear, int currentYear);
} // namespace overview

// The overview's own actions: saving answered facts and preparing an annual return. error() is the text of the last
// failed action, busy() is true while a pack is prepared. `reload` is the page's reload of the record, awaited after
// every change.
class CompanyOverviewModel : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    CompanyOverviewModel(PelmarAPI& api, AppEvents& events, QString companyId, Reload reload,
                         QObject* parent = nullptr);

    bool busy() const { return m_prepare.busy(); }
    const QString& error() const { return m_prepare.error(); }
    const Reload& reload() const { return m_reload; }

    // PATCHes the facts (nothing for an empty map), then reloads and posts "pelmarChanged", also when this model
    // has gone meanwhile. Gives the failure's text, none on success; the caller shows it where the save was asked for.
    QCoro::Task<std::optional<QString>> saveFacts(PelmarFacts facts);
    // saveFacts for an answered question: a failure goes to error().
    QCoro::Task<> answerFacts(PelmarFacts facts);
    QCoro::Task<> prepareAnnualReturn(std::function<void(QString)> goTab);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> requestThenReload();

    PelmarAPI& m_api;
    AppEvents& m_events;
    QString m_id;
    Reload m_reload;
    LatestAction m_prepare;
};
