/*
 * Backs two forms: adding companies from a client list file, and preparing a checklist for a
 * company not yet registered. For a file, the chosen path is previewed by the service, takeRows()
 * adds its own checks to the returned rows, and only the rows that pass are sent on to be
 * imported. Preview and import share one action, so starting either supersedes the one before. The
 * checklist form needs a country, which open() picks once the jurisdictions have loaded, and
 * checks name and capital before it sends a request.
 */
#include "companies/ImportModels.h"

#include "book/PelmarJurisdictions.h"
#include "book/RegistryCalls.h"
#include "companies/AddCompanyModels.h"
#include "companies/CompanyText.h"
#include "net/PelmarAPI.h"
#include "platform/UserError.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
// A share capital the file gave: a figure above 0, or text that reads as one. An empty cell (null, blanks) passes.
bool shareCapitalReads(const PelmarFactValue& capital)
{
    // A numeric cell is judged directly; NaN and infinity are refused along with 0 and negative
    // figures.
    if (const double* amount = capital.number())
        return std::isfinite(*amount) && *amount > 0;
    if (const QString* text = capital.textValue())
        return !companies::shareCapitalProblem(*text);
    return capital.isNone();
}

// Path and country are taken by value because a coroutine outlives the call that started it, and a
// reference could dangle once it suspends.
QCoro::Task<pelmar::ImportPreviewOut> preview(PelmarAPI& api, QString path, QString country)
{
    MultipartFile file = Multipart::filePartFromDisk(path);
    auto request = pelmar::importPreview(api, std::move(file), country);
    pelmar::ImportPreviewOut out = co_await std::move(request);
    co_return out;
}

// The import, then the book told: it reloads even when the sheet was closed meanwhile.
QCoro::Task<pelmar::ImportOut> import(PelmarAPI& api, AppEvents& events, pelmar::ImportBody body)
{
    auto request = pelmar::importCompanies(api, std::move(body));
    pelmar::ImportOut out = co_await std::move(request);
    // Reached only when the request succeeded: a failure leaves the coroutine at the co_await, so
    // the book is not told of an import that did not happen.
    events.post(AppEventName::pelmarChanged);
    co_return out;
}
} // namespace

// ---- ImportModel ----

ImportModel::ImportModel(PelmarAPI& api, AppEvents& events, QObject* parent)
    : QObject(parent), m_api(api), m_events(events),
      m_action({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(), {}})
{
}

void ImportModel::setCountry(const QString& code)
{
    if (setIfChanged(m_country, code))
        Q_EMIT changed();
}

void ImportModel::setVerify(bool verify)
{
    if (setIfChanged(m_verify, verify))
        Q_EMIT changed();
}

QList<PelmarImportRow> ImportModel::importableRows() const
{
    QList<PelmarImportRow> rows;
    if (!m_rows)
        return rows;
    for (qsizetype i = 0; i < m_rows->size(); ++i) {
        const PelmarImportRow& row = m_rows->at(i);
        // m_refusedRows runs parallel to m_rows, so the flag is looked up by position and not by
        // anything in the row. A row with issues but no refusal is still imported.
        if (!row.name.isEmpty() && row.duplicate != true && !m_refusedRows.value(i))
            rows.append(row);
    }
    return rows;
}

// Wider than what importableRows() leaves out: an issue the service reported flags a row without
// keeping it from being added.
bool ImportModel::isFlagged(const PelmarImportRow& row)
{
    return !row.issues.isEmpty() || row.duplicate == true;
}

QString ImportModel::rowTitle(const PelmarImportRow& row)
{
    return row.name.isEmpty() ? QStringLiteral("—") : row.name;
}

QString ImportModel::rowDetails(const PelmarImportRow& row)
{
    QStringList parts;
    // Absent and empty values are both passed over, so no separator is left standing without text
    // beside it.
    const auto add = [&parts](const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            parts.append(*value);
    };
    add(row.country);
    add(row.number);
    // The replacement works on a copy, as the row must keep the type with its underscores for the
    // import; "private_company" is only shown as "private company".
    add(row.companyType ? std::optional<QString>(QString(*row.companyType).replace(QLatin1Char('_'), QLatin1Char(' ')))
                        : std::nullopt);
    add(row.incorporationDate);
    return parts.join(QStringLiteral(" · "));
}

QString ImportModel::rowRemark(const PelmarImportRow& row)
{
    // For a duplicate the issues are not shown, since the row is skipped whatever they say.
    if (row.duplicate == true)
        return QStringLiteral("Already on your book — skipped");
    return row.issues.join(QStringLiteral("; "));
}

QString ImportModel::importTitle() const
{
    if (busy())
        return QStringLiteral("Adding…");
    // Counts what would really be sent: of four rows with one nameless, one duplicate and one
    // refused, the title reads "Add 1 company".
    const qsizetype n = importableRows().size();
    return QStringLiteral("Add ") + QString::number(n) + (n == 1 ? QStringLiteral(" company") : QStringLiteral(" companies"));
}

QString ImportModel::resultLine() const
{
    if (!m_done)
        return {};
    // The figures are those of the service's reply, which may skip rows that the preview let
    // through.
    QString line = QStringLiteral("Added ") + QString::number(m_done->added) + QStringLiteral(". ");
    if (m_done->skipped >= 1)
        line += QStringLiteral("Skipped ") + QString::number(m_done->skipped)
            + QStringLiteral(" already on your book or without a name.");
    return line;
}

void ImportModel::choose(const QString& path)
{
    m_fileName = QFileInfo(path).fileName();
    detached(this, runPreview(path, m_country), "client list preview");
}

QCoro::Task<> ImportModel::runPreview(QString path, QString country)
{
    // A preview of a file chosen before the current one is dropped, busy flag and all.
    QCoro::Task<pelmar::ImportPreviewOut> call = preview(m_api, std::move(path), std::move(country));
    QCoro::Task<bool> running =
        m_action.run(this, std::move(call), [this](pelmar::ImportPreviewOut out) { takeRows(std::move(out.rows)); });
    co_await running;
}

void ImportModel::takeRows(QList<PelmarImportRow> rows)
{
    // The flags are rebuilt in step with the rows, one for each, because importableRows() pairs
    // them by index.
    m_refusedRows.clear();
    for (PelmarImportRow& row : rows) {
        // Every registry's numbers have digits: one without any would go on the record as nonsense.
        const QString number = trimSpacesAndTabs(row.number.value_or(QString()));
        // A missing or blank number is allowed; "ABC" is refused, while "2019/123456/07" passes,
        // as one digit is enough.
        const bool unreadable = !number.isEmpty() && std::none_of(number.cbegin(), number.cend(), [](QChar c) {
            return c.isDigit();
        });
        if (unreadable)
            row.issues.append(QStringLiteral("\u201C") + number
                              + QStringLiteral("\u201D is not a registration number: fix it in the file to add this company"));
        // The checks do not stop at the first failure, so a row can gather up to three remarks and
        // they can all be fixed in the file at once.
        const bool badCapital = row.shareCapital && !shareCapitalReads(*row.shareCapital);
        if (badCapital)
            row.issues.append(
                QStringLiteral("Share capital \u201C") + trimSpacesAndTabs(row.shareCapital->text())
                + QStringLiteral("\u201D is not an amount above 0: fix it in the file to add this company"));
        // A year below 0 would go on the record as the company's last return.
        const bool badYear = row.lastReturnYear && *row.lastReturnYear < 0;
        if (badYear)
            row.issues.append(QStringLiteral("Last annual return \u201C") + QString::number(*row.lastReturnYear)
                              + QStringLiteral("\u201D is not a year: fix it in the file to add this company"));
        m_refusedRows.append(unreadable || badCapital || badYear);
    }
    // Stored last, with the added issues in them. An empty preview still sets m_rows, which
    // differs from having no preview at all.
    m_rows = std::move(rows);
}

void ImportModel::importRows()
{
    if (!canImport())
        return;
    detached(this, runImport(), "client list import");
}

QCoro::Task<> ImportModel::runImport()
{
    // Also supersedes a preview still in flight, so it cannot change the rows under the result.
    QCoro::Task<pelmar::ImportOut> call = import(m_api, m_events, pelmar::ImportBody{importableRows(), m_verify});
    QCoro::Task<bool> running = m_action.run(this, std::move(call), [this](pelmar::ImportOut out) {
        m_done = Done{out.added.size(), out.skipped.size()};
    });
    co_await running;
}

// ---- IncorporationModel ----

IncorporationModel::IncorporationModel(PelmarAPI& api, PelmarJurisdictions& jurisdictions, QObject* parent)
    : QObject(parent), m_api(api), m_jurisdictions(jurisdictions),
      m_action({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(), {}})
{
    // The jurisdiction and the subtitle are looked up in the shared list on each call, so a change
    // of that list changes what this form shows.
    connect(&jurisdictions, &PelmarJurisdictions::listChanged, this, &IncorporationModel::changed);
}

std::optional<PelmarJurisdiction> IncorporationModel::jurisdiction() const
{
    return m_jurisdictions.jurisdiction(m_country);
}

QString IncorporationModel::subtitle() const
{
    const std::optional<PelmarJurisdiction> j = jurisdiction();
    // Until the country is known in the list, the general word "registry" takes the place of the
    // registry's name.
    return QStringLiteral("A step-by-step ") + (j ? j->registry : QStringLiteral("registry"))
        + QStringLiteral(" checklist for a company that isn't registered yet.");
}

bool IncorporationModel::canPrepare() const
{
    return !busy() && !trimSpacesAndTabs(m_name).isEmpty();
}

void IncorporationModel::setName(const QString& name)
{
    if (setIfChanged(m_name, name))
        Q_EMIT changed();
}

void IncorporationModel::setCapital(const QString& capital)
{
    if (!setIfChanged(m_capital, capital))
        return;
    // The remark belonged to the old text. Setting the same text again returns above and leaves it
    // in place.
    m_capitalProblem.reset();
    Q_EMIT changed();
}

void IncorporationModel::setType(const QString& type)
{
    if (setIfChanged(m_type, type))
        Q_EMIT changed();
}

void IncorporationModel::selectCountry(const QString& code)
{
    m_country = code;
    const std::optional<PelmarJurisdiction> j = m_jurisdictions.jurisdiction(code);
    // Company types belong to a country, so the earlier choice is replaced by the new country's
    // first type, or by "private" when the country is unknown or lists none.
    m_type = j && !j->companyTypes.isEmpty() ? j->companyTypes.first().id : QStringLiteral("private");
    Q_EMIT changed();
}

QCoro::Task<> IncorporationModel::open()
{
    // The form may be closed while the list loads, so the model is reached only through this
    // guarded pointer after the wait.
    QPointer<IncorporationModel> self(this);
    auto load = m_jurisdictions.load();
    co_await std::move(load);
    // A country chosen during the load is kept; the initial one only fills an empty choice.
    if (self && self->m_country.isEmpty())
        self->selectCountry(self->m_jurisdictions.initialCountry());
}

void IncorporationModel::prepare()
{
    if (!canPrepare())
        return;
    // A capital that does not read stops here with its remark and no request is sent; a blank one
    // passes, since capital is optional.
    if (const std::optional<QString> problem = companies::shareCapitalProblem(m_capital)) {
        m_capitalProblem = problem;
        Q_EMIT changed();
        return;
    }
    detached(this, runPrepare(), "incorporation checklist");
}

QCoro::Task<> IncorporationModel::runPrepare()
{
    pelmar::IncorporationBody body;
    body.proposedName = trimSpacesAndTabs(m_name);
    body.companyType = m_type;
    // A blank capital is left out of the body instead of being sent as an empty text; any other
    // goes as typed, with its currency and commas.
    if (!trimSpacesAndTabs(m_capital).isEmpty())
        body.shareCapital = m_capital;
    body.country = m_country;
    QCoro::Task<pelmar::ChecklistOut> call = pelmar::incorporationChecklist(m_api, std::move(body));
    // The checklist is replaced only when a reply arrives, so one already shown stays if the
    // request fails.
    QCoro::Task<bool> running =
        m_action.run(this, std::move(call), [this](pelmar::ChecklistOut out) { m_checklist = std::move(out.checklist); });
    co_await running;
}
