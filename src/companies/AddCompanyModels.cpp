/*
 * Carries a new company from the choice of a country to its creation on the service. One model
 * holds the country, the current step and the registry record found; another searches the registry
 * by text or number; the third gathers the details, fills them from a document if one is given,
 * and posts the company. They don't call each other: they report through the signals changed,
 * found and added. Requests are coroutines run through action objects, whose callbacks store the
 * reply, and results are used further only when the action yields true.
 */
#include "companies/AddCompanyModels.h"

#include "book/CompanyCalls.h"
#include "book/PelmarJurisdictions.h"
#include "book/RegistryCalls.h"
#include "net/ApiPath.h"
#include "net/PelmarAPI.h"
#include "platform/UserError.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

PelmarFact valueFact(PelmarFactValue value)
{
    PelmarFact fact;
    fact.value = std::move(value);
    return fact;
}

// Records the people read from a document on the new company. The reply is not read, so any 2xx is success: a 201
// or 204 without a body must not count as a failure.
QCoro::Task<> keepDocument(PelmarAPI& api, QString companyId, pelmar::KeepBody body)
{
    const QString path = QStringLiteral("/pelmar/companies/") + ApiPath::segment(companyId) + QStringLiteral("/keep-document");
    HttpBody payload(PelmarAPI::encodeBody(body));
    const QByteArray method("POST");
    const QByteArray contentType("application/json");
    co_await api.perform(method, path, std::move(payload), contentType);
}

// Creates the company from its registry record; yields its id.
QCoro::Task<QString> addFromRegistry(PelmarAPI& api, pelmar::FromRegistryBody body)
{
    auto request = pelmar::addCompanyFromRegistry(api, std::move(body));
    PelmarCompanyResponse reply = co_await std::move(request);
    co_return reply.company.id;
}

// Creates a company entered by hand, then records the people read from its document; yields its id.
QCoro::Task<QString> addByHand(PelmarAPI& api, pelmar::NewCompanyBody body, QList<PelmarPersonIn> people)
{
    auto request = pelmar::addCompany(api, std::move(body));
    PelmarCompanyResponse reply = co_await std::move(request);
    // The people are posted under the new id, so the company has to be created first.
    const QString id = reply.company.id;
    if (!people.isEmpty()) {
        // A failure here must not leave the coroutine: the caller would take the whole creation as
        // failed, and another try would post the same company again.
        try {
            auto keep = keepDocument(api, id, pelmar::KeepBody{people, {}});
            co_await std::move(keep);
        } catch (const std::exception& e) {
            // The company exists; the people can be added on its page.
            qCInfo(lcBook) << "people of the document not kept:" << e.what();
        }
    }
    co_return id;
}

// A registry document read by the service, with the name of the file it came from.
struct ReadOut {
    PelmarStandingCheck reply;
    QString fileName;
};

QCoro::Task<ReadOut> readStandingCheck(PelmarAPI& api, QString path)
{
    MultipartFile file = Multipart::filePartFromDisk(path);
    // Copied now because the file is moved into the request on the next line, after which its name
    // can no longer be relied on.
    const QString fileName = file.fileName;
    auto request = pelmar::standingCheck(api, std::move(file));
    PelmarStandingCheck reply = co_await std::move(request);
    co_return ReadOut{std::move(reply), fileName};
}

} // namespace

// ---- AddCompanyFlowModel ----

AddCompanyFlowModel::AddCompanyFlowModel(PelmarJurisdictions& jurisdictions, Preferences& preferences,
                                         AppEvents& events, QObject* parent)
    : QObject(parent), m_jurisdictions(jurisdictions), m_preferences(preferences), m_events(events)
{
    connect(&jurisdictions, &PelmarJurisdictions::listChanged, this, &AddCompanyFlowModel::changed);
}

std::optional<PelmarJurisdiction> AddCompanyFlowModel::jurisdiction() const
{
    return m_jurisdictions.jurisdiction(m_country);
}

// Tells apart the same step in two countries and two steps in one country. For the country "ZA"
// the find step gives "ZA" and the manual step "ZA-manual".
QString AddCompanyFlowModel::stepIdentity() const
{
    if (m_step == QLatin1String("find"))
        return m_country;
    return m_country + QLatin1Char('-') + m_step;
}

QCoro::Task<> AddCompanyFlowModel::open()
{
    // This object may be destroyed while the list loads, so the guarded pointer is tested before a
    // member is touched again. The test for an empty country keeps a choice that was made during
    // the wait or before it.
    QPointer<AddCompanyFlowModel> self(this);
    auto load = m_jurisdictions.load();
    co_await std::move(load);
    if (self && self->m_country.isEmpty())
        self->chooseCountry(self->m_jurisdictions.initialCountry());
}

void AddCompanyFlowModel::chooseCountry(const QString& code)
{
    m_country = code;
    m_preferences.setValue(PelmarJurisdictions::lastKey, code);
    // A record found earlier belongs to the country chosen then, so it is dropped with the change.
    m_record.reset();
    const std::optional<PelmarJurisdiction> j = m_jurisdictions.jurisdiction(code);
    // A country that is not in the list is treated like one without a lookup and starts with
    // manual entry.
    m_step = j && j->lookup ? QStringLiteral("find") : QStringLiteral("manual");
    Q_EMIT changed();
}

void AddCompanyFlowModel::found(const PelmarRegistryRecord& record, const QString& number)
{
    m_record = record;
    // The number is kept beside the record because the service creates the company from the
    // number, not from the record's contents.
    m_rc = number;
    m_step = QStringLiteral("confirm");
    Q_EMIT changed();
}

void AddCompanyFlowModel::enterManually()
{
    m_step = QStringLiteral("manual");
    Q_EMIT changed();
}

void AddCompanyFlowModel::backToFind()
{
    m_step = QStringLiteral("find");
    Q_EMIT changed();
}

void AddCompanyFlowModel::finished(const QString& id)
{
    // Posted before added is emitted: a slot on added may tear this model down, and no member may
    // be used after that.
    m_events.post(AppEventName::pelmarChanged);
    Q_EMIT added(id);
}

// ---- FindStepModel ----

FindStepModel::FindStepModel(PelmarAPI& api, QObject* parent)
    : QObject(parent), m_api(api), m_action({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(), {}})
{
}

void FindStepModel::setMode(const QString& mode)
{
    // Picking the mode already chosen keeps what was typed and found.
    if (!setIfChanged(m_mode, mode))
        return;
    // Text, hits and error all belong to the mode just left.
    m_term.clear();
    m_hits.reset();
    m_action.clearError();
    Q_EMIT changed();
}

// Hits are not cleared while typing: the last results stay until another search replaces them or
// the mode changes.
void FindStepModel::setTerm(const QString& term)
{
    if (!setIfChanged(m_term, term))
        return;
    Q_EMIT changed();
}

void FindStepModel::search()
{
    const QString query = trimSpacesAndTabs(m_term);
    if (query.isEmpty())
        return;
    // "rc" takes the text as a number and leads straight to the found signal; other modes fill
    // m_hits. Either way the text is trimmed, so " 1234 " is sent as "1234", and blank text has
    // already returned without a request.
    if (m_mode == QLatin1String("rc")) {
        lookup(query);
        return;
    }
    detached(this, runSearch(query), "registry search");
}

void FindStepModel::lookup(const QString& number)
{
    detached(this, runLookup(number), "registry lookup");
}

// The text comes by value because the coroutine goes on after its caller has returned; a reference
// could dangle by then.
QCoro::Task<> FindStepModel::runSearch(QString query)
{
    QCoro::Task<pelmar::FindOut> call = pelmar::searchRegistry(m_api, pelmar::SearchBody{query});
    QCoro::Task<bool> running =
        m_action.run(this, std::move(call), [this](pelmar::FindOut out) { m_hits = std::move(out.results); });
    co_await running;
}

QCoro::Task<> FindStepModel::runLookup(QString number)
{
    // Lives in the coroutine's frame, which lasts through the wait, so the callback can write to
    // it by reference. It is filled only by that callback, hence the dereference below only after
    // the action yields true.
    std::optional<PelmarRegistryRecord> record;
    QCoro::Task<PelmarRegistryRecord> call = pelmar::lookupRegistry(m_api, pelmar::LookupBody{number});
    QCoro::Task<bool> running =
        m_action.run(this, std::move(call), [&record](PelmarRegistryRecord found) { record = std::move(found); });
    if (co_await running)
        Q_EMIT found(*record, number);
}

// ---- DetailsStepModel ----

const QStringList DetailsStepModel::flagQuestionKeys{QStringLiteral("is_small"), QStringLiteral("single_member"),
                                                     QStringLiteral("moi_agm")};
// These facts of a document are carried over as they are. Its name, number, incorporation date and
// type go into the form's own fields instead, where they can be edited.
const QStringList DetailsStepModel::documentFactKeys{QStringLiteral("registered_office"),
                                                     QStringLiteral("financial_year_end"),
                                                     QStringLiteral("last_return_year"), QStringLiteral("last_agm_date")};

// Adding and reading run through separate actions but write their failures to the same m_error, so
// a later message replaces an earlier one.
DetailsStepModel::DetailsStepModel(PelmarAPI& api, const Clock& clock, PelmarJurisdiction j,
                                   std::optional<PelmarRegistryRecord> record, QString rc, QObject* parent)
    : QObject(parent), m_api(api), m_clock(clock), m_j(std::move(j)), m_record(std::move(record)), m_rc(std::move(rc)),
      m_adding({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                [this](const QString& text) { m_error = text; }}),
      m_reading({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                 [this](const QString& text) { m_error = text; }})
{
    // Only the copy can be edited; m_rc stays the number that the record was found under.
    m_rcManual = m_rc;
    m_type = m_j.companyTypes.isEmpty() ? QStringLiteral("private") : m_j.companyTypes.first().id;
}

void DetailsStepModel::setName(const QString& value)
{
    if (setIfChanged(m_name, value))
        Q_EMIT changed();
}

void DetailsStepModel::setRcManual(const QString& value)
{
    if (setIfChanged(m_rcManual, value))
        Q_EMIT changed();
}

void DetailsStepModel::setRegistered(const QString& value)
{
    if (setIfChanged(m_registered, value))
        Q_EMIT changed();
}

void DetailsStepModel::setType(const QString& value)
{
    if (setIfChanged(m_type, value))
        Q_EMIT changed();
}

// Any text is accepted and signalled, even an unchanged one. Whether it makes a usable fact is
// decided in answerFacts.
void DetailsStepModel::setAnswer(const QString& key, const QString& value)
{
    m_answers.insert(key, value);
    Q_EMIT changed();
}

void DetailsStepModel::setNoAgm(bool value)
{
    if (setIfChanged(m_noAgm, value))
        Q_EMIT changed();
}

bool DetailsStepModel::numberIsValid() const
{
    const QString number = trimSpacesAndTabs(m_rcManual);
    // An empty number passes because the number is optional; manualBody then leaves it out.
    if (number.isEmpty() || !m_j.number.pattern)
        return true;
    const QRegularExpression pattern(*m_j.number.pattern, QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return true; // a pattern that does not compile checks nothing
    // A match anywhere in the text is enough, so a pattern must carry its own anchors: "[0-9]{6}"
    // would accept "x1234567", while "^[0-9]{6}$" would not.
    return pattern.match(number).hasMatch();
}

bool DetailsStepModel::canAdd() const
{
    // A record that already has a company on the service can't be added again. The dereference
    // relies on Confirm mode meaning that a record is held.
    if (mode() == Mode::Confirm)
        return !m_record->existingCompanyId;
    return !trimSpacesAndTabs(m_name).isEmpty() && numberIsValid();
}

QString DetailsStepModel::companyType() const
{
    if (mode() == Mode::Confirm)
        return recordFact(QStringLiteral("company_type"));
    return m_type;
}

QStringList DetailsStepModel::visibleQuestions() const
{
    QStringList keys;
    const QString type = companyType();
    for (const QString& key : m_j.questions) {
        // The AGM date is skipped only when the country lists the types it applies to and this
        // type is not among them; without a list it is asked for every type. As answerFacts walks
        // the same keys, an answer given before the type changed stays stored but is not sent.
        if (key == QLatin1String("last_agm_date") && m_j.agmTypes && !m_j.agmTypes->contains(type))
            continue;
        keys.append(key);
    }
    return keys;
}

QList<int> DetailsStepModel::returnYears() const
{
    // The year is that of the clock's own time zone, so around New Year it can differ from the
    // machine's.
    const int y = m_clock.now().toTimeZone(m_clock.timeZone()).date().year();
    const QString date = mode() == Mode::Confirm ? recordFact(QStringLiteral("incorporation_date")) : m_registered;
    bool ok = false;
    const QString head = date.left(4);
    int s = 1990;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // toInt alone would also take a sign, as in "-201". A date that does not start with digits,
    // such as "12/05/2015" with its head "12/0", leaves the start at 1990.
    if (digits.match(head).hasMatch()) {
        const int read = head.toInt(&ok);
        if (ok)
            s = read;
    }
    QList<int> years;
    // Newest first, and 26 years at most. In 2024 a company of 2015 gets 2024 down to 2015, while
    // one of 1980 stops at 1999. A start year after the current one gives an empty list.
    for (int year = y; year >= std::max(s, y - 25); --year)
        years.append(year);
    return years;
}

// Builds the facts from the visible questions only. An unanswered or unusable answer adds no fact,
// so an open question is not sent as a "no".
PelmarFacts DetailsStepModel::answerFacts() const
{
    PelmarFacts facts;
    facts.insert(QStringLiteral("country"), valueFact(m_j.code));
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    for (const QString& key : visibleQuestions()) {
        const QString a = m_answers.value(key);
        if (key == QLatin1String("last_agm_date")) {
            // The tick for no AGM wins over a date entered earlier, which stays stored but is not
            // sent.
            if (m_noAgm)
                facts.insert(QStringLiteral("no_agm_held"), valueFact(true));
            else if (!a.isEmpty())
                facts.insert(key, valueFact(a));
        } else if (key == QLatin1String("last_return_year")) {
            // "None filed yet" goes as the oldest year the menu offers (1990 when it offers none).
            if (a == QLatin1String("none")) {
                // The list runs from newest to oldest, so its last entry is the oldest: 2015 for a
                // company incorporated that year.
                const QList<int> years = returnYears();
                facts.insert(key, valueFact(years.isEmpty() ? 1990 : years.last()));
            } else if (wholeNumber.match(a).hasMatch()) {
                facts.insert(key, valueFact(a.toDouble()));
            }
        } else if (flagQuestionKeys.contains(key)) {
            if (a == QLatin1String("yes"))
                facts.insert(key, valueFact(true));
            else if (a == QLatin1String("no"))
                facts.insert(key, valueFact(false));
        } else {
            const QString trimmed = trimSpacesAndTabs(a);
            if (!trimmed.isEmpty())
                facts.insert(key, valueFact(trimmed));
        }
    }
    return facts;
}

// The country's own wording comes first, then the default, and last the key itself with spaces, so
// "registered_office" reads "registered office" and no question is left without a label.
QString DetailsStepModel::questionLabel(const QString& key) const
{
    const auto field = m_j.fields.constFind(key);
    if (field != m_j.fields.constEnd() && field->label)
        return *field->label;
    static const QMap<QString, QString> defaults{
        {QStringLiteral("is_small"), QStringLiteral("Is it a small company?")},
        {QStringLiteral("single_member"), QStringLiteral("Does it have only one shareholder?")},
        {QStringLiteral("moi_agm"), QStringLiteral("Does its constitution require an AGM?")},
        {QStringLiteral("last_agm_date"), QStringLiteral("When was the last AGM held?")},
        {QStringLiteral("last_return_year"), QStringLiteral("Latest annual return filed")},
        {QStringLiteral("financial_year_end"), QStringLiteral("Financial year end")},
    };
    if (defaults.contains(key))
        return defaults.value(key);
    return QString(key).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// An empty m_docName means that no document has been read. With "extract.pdf" and two people the
// line is "Read extract.pdf — 2 people will be added. Check the details below."; with no people
// the middle part drops out.
QString DetailsStepModel::documentLine() const
{
    if (m_docName.isEmpty())
        return QStringLiteral("Upload the ") + m_j.documents.officers + QStringLiteral(" and we'll fill this in, with the directors.");
    QString line = QStringLiteral("Read ") + m_docName;
    const qsizetype n = m_docPeople.size();
    if (n >= 1)
        line += QStringLiteral(" — ") + QString::number(n) + (n == 1 ? QStringLiteral(" person") : QStringLiteral(" people"))
            + QStringLiteral(" will be added");
    return line + QStringLiteral(". Check the details below.");
}

// Gives empty text both without a record and for a fact the record lacks; recordHas tells a
// missing fact from an empty one.
QString DetailsStepModel::recordFact(const QString& key) const
{
    if (!m_record)
        return {};
    const auto fact = m_record->facts.constFind(key);
    return fact == m_record->facts.constEnd() ? QString() : fact->value.text();
}

bool DetailsStepModel::recordHas(const QString& key) const
{
    return m_record && m_record->facts.contains(key);
}

bool DetailsStepModel::recordInactive() const
{
    return recordFact(QStringLiteral("registry_status")) == QLatin1String("inactive");
}

QString DetailsStepModel::recordTitle() const
{
    if (recordHas(QStringLiteral("company_name")))
        return recordFact(QStringLiteral("company_name"));
    return m_j.number.shortName + QLatin1Char(' ') + m_rc;
}

void DetailsStepModel::addCompany()
{
    // Checked here as well as through canAdd, so a second press during a running request does not
    // create the company twice.
    if (busy() || !canAdd())
        return;
    detached(this, runAdd(), "company add");
}

QCoro::Task<> DetailsStepModel::runAdd()
{
    // Adding clears the error of an earlier read as well: it is the one line under the form.
    m_error.clear();
    // Confirming posts m_rc, never the editable copy. Both coroutines take their contents by
    // value, so changes to the form during the request do not alter what is being sent.
    QCoro::Task<QString> call = mode() == Mode::Confirm ? addFromRegistry(m_api, pelmar::FromRegistryBody{m_rc, answerFacts()})
                                                        : addByHand(m_api, manualBody(), m_docPeople);
    QString id;
    QCoro::Task<bool> running = m_adding.run(this, std::move(call), [&id](QString made) { id = std::move(made); });
    // id is filled only by the callback, so it means something only after the action yields true.
    if (co_await running)
        Q_EMIT added(id);
}

// Later inserts replace earlier ones: facts of the document first, then the answers, then the
// form's type, number and date. If the document says 2021 for the last return and the answer is
// "2022", 2022 is sent; without an answer 2021 stays.
pelmar::NewCompanyBody DetailsStepModel::manualBody() const
{
    PelmarFacts facts = m_docFacts;
    const PelmarFacts answers = answerFacts();
    for (auto it = answers.begin(); it != answers.end(); ++it)
        facts.insert(it.key(), it.value());
    facts.insert(QStringLiteral("company_type"), valueFact(m_type));
    if (const QString number = trimSpacesAndTabs(m_rcManual); !number.isEmpty())
        facts.insert(QStringLiteral("rc_number"), valueFact(number));
    if (!m_registered.isEmpty())
        facts.insert(QStringLiteral("incorporation_date"), valueFact(m_registered));
    return pelmar::NewCompanyBody{trimSpacesAndTabs(m_name), std::move(facts)};
}

void DetailsStepModel::readDocument(const QString& path)
{
    // One read at a time: a file given during a running read is ignored, not queued.
    if (reading())
        return;
    detached(this, runRead(path), "registry document read");
}

QCoro::Task<> DetailsStepModel::runRead(QString path)
{
    m_error.clear();
    QCoro::Task<ReadOut> call = readStandingCheck(m_api, path);
    QCoro::Task<bool> running = m_reading.run(this, std::move(call), [this](ReadOut read) {
        PelmarStandingCheck& reply = read.reply;
        const auto text = [&reply](const char* key) {
            const auto fact = reply.facts.constFind(QString::fromLatin1(key));
            return fact == reply.facts.constEnd() ? QString() : fact->value.text();
        };
        // A value found in the document replaces what was typed; a missing or empty one leaves the
        // field as it is.
        if (const QString name = text("company_name"); !name.isEmpty())
            m_name = name;
        if (const QString number = text("rc_number"); !number.isEmpty())
            m_rcManual = number;
        // Keeps the date part alone: "2015-03-09T00:00:00" becomes "2015-03-09".
        if (const QString date = text("incorporation_date"); !date.isEmpty())
            m_registered = date.left(10);
        const QString type = text("company_type");
        // Only a type that the country lists is taken over. With an unknown one m_type keeps its
        // value, so it doesn't leave the choices on offer.
        for (const auto& known : std::as_const(m_j.companyTypes)) {
            if (known.id == type) {
                m_type = type;
                break;
            }
        }
        // Cleared first, so facts from a document read earlier are not mixed with those of this
        // one.
        m_docFacts.clear();
        for (const QString& key : documentFactKeys) {
            if (reply.facts.contains(key))
                m_docFacts.insert(key, reply.facts.value(key));
        }
        // Replaces the people of an earlier document instead of adding to them, so reading the
        // same file twice does not double the list.
        m_docPeople = std::move(reply.people);
        m_docName = read.fileName;
    });
    co_await running;
}
