#include "companies/ImportModels.h"

#include "book/PelmarJurisdictions.h"
#include "book/RegistryCalls.h"
#include "companies/AddCompanyModels.h"
#include "net/PelmarAPI.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"

#include <QFileInfo>
#include <QPointer>

namespace {
QString failureText(const std::exception& e)
{
    if (const auto* user = dynamic_cast<const UserError*>(&e))
        return user->text();
    return QStringLiteral("Something went wrong. Try again.");
}
} // namespace

// ---- ImportModel ----

ImportModel::ImportModel(PelmarAPI& api, AppEvents& events, QObject* parent)
    : QObject(parent), m_api(api), m_events(events)
{
}

void ImportModel::setCountry(const QString& code)
{
    m_country = code;
    Q_EMIT changed();
}

void ImportModel::setVerify(bool verify)
{
    m_verify = verify;
    Q_EMIT changed();
}

QList<PelmarImportRow> ImportModel::importableRows() const
{
    QList<PelmarImportRow> rows;
    if (!m_rows)
        return rows;
    for (const PelmarImportRow& row : *m_rows) {
        if (!row.name.isEmpty() && row.duplicate != true)
            rows.append(row);
    }
    return rows;
}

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
    const auto add = [&parts](const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            parts.append(*value);
    };
    add(row.country);
    add(row.number);
    add(row.companyType ? std::optional<QString>(QString(*row.companyType).replace(QLatin1Char('_'), QLatin1Char(' ')))
                        : std::nullopt);
    add(row.incorporationDate);
    return parts.join(QStringLiteral(" · "));
}

QString ImportModel::rowRemark(const PelmarImportRow& row)
{
    if (row.duplicate == true)
        return QStringLiteral("Already on your book — skipped");
    return row.issues.join(QStringLiteral("; "));
}

QString ImportModel::importTitle() const
{
    if (m_busy)
        return QStringLiteral("Adding…");
    const qsizetype n = importableRows().size();
    return QStringLiteral("Add ") + QString::number(n) + (n == 1 ? QStringLiteral(" company") : QStringLiteral(" companies"));
}

QString ImportModel::resultLine() const
{
    if (!m_done)
        return {};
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
    QPointer<ImportModel> self(this);
    const Generation::Ticket ticket = m_previews.next();
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    PelmarAPI& api = m_api;
    try {
        MultipartFile file = Multipart::filePartFromDisk(path);
        auto request = pelmar::importPreview(api, std::move(file), country);
        pelmar::ImportPreviewOut out = co_await std::move(request);
        // A preview of a file chosen before the current one is dropped, busy flag and all.
        if (!self || !self->m_previews.isCurrent(ticket))
            co_return;
        self->m_rows = std::move(out.rows);
    } catch (const std::exception& e) {
        if (!self || !self->m_previews.isCurrent(ticket))
            co_return;
        self->m_error = failureText(e);
    }
    self->m_busy = false;
    Q_EMIT self->changed();
}

void ImportModel::importRows()
{
    if (!canImport())
        return;
    detached(this, runImport(), "client list import");
}

QCoro::Task<> ImportModel::runImport()
{
    QPointer<ImportModel> self(this);
    // An import also supersedes a preview still in flight, so it cannot change the rows under the result.
    m_previews.invalidate();
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    PelmarAPI& api = m_api;
    AppEvents& events = m_events; // outlives the sheet: the book reloads even when the sheet was closed meanwhile
    try {
        auto request = pelmar::importCompanies(api, pelmar::ImportBody{importableRows(), m_verify});
        pelmar::ImportOut out = co_await std::move(request);
        events.post(AppEventName::pelmarChanged);
        if (!self)
            co_return;
        self->m_done = Done{out.added.size(), out.skipped.size()};
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        self->m_error = failureText(e);
    }
    self->m_busy = false;
    Q_EMIT self->changed();
}

// ---- IncorporationModel ----

IncorporationModel::IncorporationModel(PelmarAPI& api, PelmarJurisdictions& jurisdictions, QObject* parent)
    : QObject(parent), m_api(api), m_jurisdictions(jurisdictions)
{
    connect(&jurisdictions, &PelmarJurisdictions::listChanged, this, &IncorporationModel::changed);
}

std::optional<PelmarJurisdiction> IncorporationModel::jurisdiction() const
{
    return m_jurisdictions.jurisdiction(m_country);
}

QString IncorporationModel::subtitle() const
{
    const std::optional<PelmarJurisdiction> j = jurisdiction();
    return QStringLiteral("A step-by-step ") + (j ? j->registry : QStringLiteral("registry"))
        + QStringLiteral(" checklist for a company that isn't registered yet.");
}

bool IncorporationModel::canPrepare() const
{
    return !m_busy && !trimSpacesAndTabs(m_name).isEmpty();
}

void IncorporationModel::setName(const QString& name)
{
    m_name = name;
    Q_EMIT changed();
}

void IncorporationModel::setCapital(const QString& capital)
{
    m_capital = capital;
    Q_EMIT changed();
}

void IncorporationModel::setType(const QString& type)
{
    m_type = type;
    Q_EMIT changed();
}

void IncorporationModel::selectCountry(const QString& code)
{
    m_country = code;
    const std::optional<PelmarJurisdiction> j = m_jurisdictions.jurisdiction(code);
    m_type = j && !j->companyTypes.isEmpty() ? j->companyTypes.first().id : QStringLiteral("private");
    Q_EMIT changed();
}

QCoro::Task<> IncorporationModel::open()
{
    QPointer<IncorporationModel> self(this);
    auto load = m_jurisdictions.load();
    co_await std::move(load);
    if (self && self->m_country.isEmpty())
        self->selectCountry(self->m_jurisdictions.initialCountry());
}

void IncorporationModel::prepare()
{
    if (!canPrepare())
        return;
    detached(this, runPrepare(), "incorporation checklist");
}

QCoro::Task<> IncorporationModel::runPrepare()
{
    QPointer<IncorporationModel> self(this);
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    pelmar::IncorporationBody body;
    body.proposedName = trimSpacesAndTabs(m_name);
    body.companyType = m_type;
    if (!trimSpacesAndTabs(m_capital).isEmpty())
        body.shareCapital = m_capital;
    body.country = m_country;
    PelmarAPI& api = m_api;
    try {
        auto request = pelmar::incorporationChecklist(api, std::move(body));
        pelmar::ChecklistOut out = co_await std::move(request);
        if (!self)
            co_return;
        self->m_checklist = std::move(out.checklist);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        self->m_error = failureText(e);
    }
    self->m_busy = false;
    Q_EMIT self->changed();
}
