/*
 * Takes a report from file to saved record. choose() gets a path, read() uploads it through
 * m_reading, and the reply lands in showProposal(), which stores the proposal and the first ticks.
 * What is on screen is derived from m_proposal, the two pick sets and the busy state by
 * showReport(), so code that changes these calls it afterwards. The toggles edit the pick sets,
 * and keep() joins them with the proposal into one request.
 */
#include "companies/people/views/ReadReportSheet.h"

#include "book/CompanyDayTexts.h"
#include "book/PersonRoleLabels.h"
#include "book/RegistryCalls.h"
#include "companies/company/CompanyFactKeys.h"
#include "companies/people/PeopleTexts.h"
#include "companies/people/views/ReportParts.h"
#include "net/Multipart.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/UserError.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kRrReportHeadingSize = 13.5;
constexpr qreal kRrReportListGap = 6;

// A heading over a list of what was read, set apart from what is above it.
QWidget* reportHeading(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, int(pt(8)), 0, 0);
    layout->addWidget(kitLine(text, Fonts::figtree(kRrReportHeadingSize, QFont::DemiBold), Palette::ink, box));
    return box;
}

// addLayout() hands the new list to the column, so the returned pointer is not the caller's to
// delete. Lists and headings show in the order they were added.
QVBoxLayout* reportList(QVBoxLayout* column)
{
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(int(pt(kRrReportListGap)));
    column->addLayout(list);
    return list;
}

// Only 1 takes the singular: 0 gives "Keep 0 items", 1 gives "Keep 1 item", 5 gives "Keep 5
// items".
QString reportKeepTitle(int n)
{
    return QStringLiteral("Keep ") + QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}
} // namespace

// A static coroutine with its strings by value: the frame owns them, so it can go on after read()
// returns and the sheet is destroyed. The API is only a pointer and must outlive the request.
struct ReportReading {
    // Streamed from disk while it is sent: never read whole into memory. A file that cannot be opened fails here,
    // like the request.
    static QCoro::Task<PelmarStandingCheck> send(PelmarAPI* api, QString companyId, QString path)
    {
        MultipartFile file = Multipart::filePartFromDisk(path);
        QCoro::Task<PelmarStandingCheck> reading = pelmar::readDocument(*api, companyId, std::move(file));
        co_return co_await reading;
    }
};

// The title reads `rules` before it is moved into m_rules. That order holds because a base class
// is initialised before the members.
ReadReportSheet::ReadReportSheet(PelmarAPI& api, FilePanels& panels, const PelmarJurisdictions* store,
                                 QString companyId, std::optional<PelmarJurisdiction> rules, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Read the ") + (rules ? rules->documents.officers : QStringLiteral("status report")),
                QStringLiteral("We read the officers and shareholders, you choose what to keep. The file itself is "
                               "not stored."),
                false, reportKeepTitle(0), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_panels(panels)
    , m_store(store)
    , m_companyId(std::move(companyId))
    , m_rules(std::move(rules))
    , m_done(std::move(done))
    , m_reading(LatestAction::Options{[this] { showReport(); }, UserError::somethingWentWrong(),
                                      [this](const QString& failure) { showError(failure); }})
{
    setObjectName(QStringLiteral("readReportSheet"));
    cancelButton()->hide();
    m_another = new PmButton(QStringLiteral("Use another file"), std::nullopt, false, true);
    m_another->setObjectName(QStringLiteral("useAnotherFile"));
    // Index 0 puts the button ahead of what the footer already holds.
    footer()->insertWidget(0, m_another);
    connect(m_another, &PlainPress::clicked, this, &ReadReportSheet::useAnotherFile);
    connect(primaryButton(), &PlainPress::clicked, this, &ReadReportSheet::keep);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kRrReportListGap)));
    m_tile = new ReportTile(m_reading, content);
    m_tile->setObjectName(QStringLiteral("reportTile"));
    connect(m_tile, &PlainPress::clicked, this, &ReadReportSheet::choose);
    column->addWidget(m_tile);
    m_peopleHeading = reportHeading(QStringLiteral("People found"), content);
    column->addWidget(m_peopleHeading);
    m_people = std::make_unique<KeyedRows<ProposalRow>>(reportList(column));
    m_factsHeading = reportHeading(QStringLiteral("Details found"), content);
    column->addWidget(m_factsHeading);
    m_facts = std::make_unique<KeyedRows<ProposalRow>>(reportList(column));
    body()->insertWidget(0, content);
    addErrorLine();
    // With no proposal yet, this first pass shows the tile and hides both headings and the footer
    // bar.
    showReport();
}

// Defaulted here because the header only forward-declares KeyedRows, and unique_ptr needs the
// complete type to delete it.
ReadReportSheet::~ReadReportSheet() = default;

void ReadReportSheet::showReport()
{
    // Goes by the proposal alone: a read() started while one is on show leaves the tile hidden and
    // the old rows up until a reply replaces them.
    m_tile->setVisible(!m_proposal);
    if (m_reading.busy())
        m_tile->setTexts(QStringLiteral("Reading ") + m_fileName + QStringLiteral("\u2026"),
                         QStringLiteral("This takes about 20 seconds."));
    else
        m_tile->setTexts(QStringLiteral("Choose the status report"),
                         QStringLiteral("PDF or Word, as downloaded from ")
                             + (m_rules ? m_rules->documents.officersSource : QStringLiteral("the registry")));
    showPeople();
    showFacts();
    syncFooter();
}

void ReadReportSheet::showPeople()
{
    // A proposal's people have no id of their own: a row is its place in the proposal, which a new file replaces.
    QList<int> places;
    if (m_proposal) {
        for (int i = 0; i < m_proposal->people.size(); ++i)
            places.append(i);
    }
    m_peopleHeading->setVisible(!places.isEmpty());
    // Fills new and kept rows alike. It reads m_proposal unchecked, which holds because `places`
    // is empty without a proposal.
    const auto shown = [this](int i, ProposalRow& row) {
        const PelmarPersonIn& person = m_proposal->people.at(i);
        QString detail = personRoleLabel(person.role);
        if (const auto shares = person.shares())
            detail += QStringLiteral(" \u00B7 ") + people::shareCountText(*shares) + QStringLiteral(" shares");
        // A missing flag counts as not on record, here as in showProposal() and togglePerson().
        const bool onRecord = person.onRecord.value_or(false);
        if (onRecord)
            detail += QStringLiteral(" \u00B7 already on record");
        row.setProposal(people::personInitials(person.name), person.name, detail, m_picked.contains(i));
        row.setEnabled(!onRecord);
    };
    m_people->show(
        places, [](int i) { return QString::number(i); },
        [this, shown](int i) {
            auto* row = new ProposalRow(QString(), QString(), QString(), false, m_tile->parentWidget());
            shown(i, *row);
            // Capturing the place is enough: the row's key is that same number, so a kept row
            // stays at its index.
            connect(row, &PlainPress::clicked, this, [this, i] { togglePerson(i); });
            return row;
        },
        [shown](ProposalRow& row, int i) { shown(i, row); });
}

void ReadReportSheet::showFacts()
{
    QStringList keys;
    if (m_proposal) {
        for (auto it = m_proposal->facts.cbegin(); it != m_proposal->facts.cend(); ++it)
            keys.append(it.key());
    }
    m_factsHeading->setVisible(!keys.isEmpty());
    const auto shown = [this](const QString& key, ProposalRow& row) {
        const QString label = company::factLabel(key);
        // A fact without a label shows its raw key instead, so the user can still see and untick
        // it.
        row.setProposal(QString(), company::factDisplayText(m_proposal->facts.value(key), key, m_rules, m_store),
                        label.isEmpty() ? key : label, m_pickedFacts.contains(key));
    };
    m_facts->show(
        keys, [](const QString& key) { return key; },
        [this, shown](const QString& key) {
            auto* row = new ProposalRow(QString(), QString(), QString(), false, m_tile->parentWidget());
            shown(key, *row);
            connect(row, &PlainPress::clicked, this, [this, key] { toggleFact(key); });
            return row;
        },
        [shown](ProposalRow& row, const QString& key) { shown(key, row); });
}

void ReadReportSheet::syncFooter()
{
    // Hides the bar around the footer, not just the buttons, so neither keeping nor changing file
    // is offered before there is a proposal.
    if (QWidget* bar = footer()->parentWidget())
        bar->setVisible(m_proposal.has_value());
    // Counts both sets: 3 people and 2 facts give "Keep 5 items".
    setActionTitle(reportKeepTitle(pickedCount()));
}

QList<ProposalRow*> ReadReportSheet::proposalRows() const
{
    return m_people->rows() + m_facts->rows();
}

void ReadReportSheet::choose()
{
    if (m_reading.busy())
        return;
    // The sheet may be destroyed while the panel is open. The pointer then turns null and the
    // chosen path is dropped.
    const QPointer<ReadReportSheet> self(this);
    // Captures nothing on purpose: a coroutine lambda's captures live in the lambda object, which
    // is gone when choose() returns, while its parameters are copied into the coroutine frame.
    auto pick = [](QPointer<ReadReportSheet> self, FilePanels* panels) -> QCoro::Task<> {
        const QString title = QStringLiteral("Choose the status report");
        const QStringList filters{QStringLiteral("PDF or Word (*.pdf *.PDF *.docx *.DOCX *.doc *.DOC)")};
        const QStringList paths = co_await panels->chooseOpenPaths(title, filters, false);
        if (self && !paths.isEmpty())
            self->read(paths.first());
    };
    detached(this, pick(self, &m_panels), "choose status report");
}

void ReadReportSheet::read(const QString& path)
{
    // Set before the reading starts, since showReport() puts the name in the tile while m_reading
    // is busy.
    m_fileName = QFileInfo(path).fileName();
    showError(QString());
    // The request runs on after the sheet closes; its reply then finds nobody.
    QCoro::Task<PelmarStandingCheck> call = ReportReading::send(&m_api, m_companyId, path);
    detached(QCoreApplication::instance(),
             m_reading.run(this, std::move(call), [this](PelmarStandingCheck proposal) { showProposal(std::move(proposal)); }),
             "read status report");
}

// Shown as the reading ends (busy cleared), so not here.
void ReadReportSheet::showProposal(PelmarStandingCheck proposal)
{
    // The picks are indexes into the old proposal and mean nothing in the new one. Everyone not on
    // record starts ticked: of three people with the second on record, the set becomes 0 and 2.
    m_picked.clear();
    for (int i = 0; i < proposal.people.size(); ++i) {
        if (!proposal.people.at(i).onRecord.value_or(false))
            m_picked.insert(i);
    }
    m_pickedFacts.clear();
    for (auto it = proposal.facts.cbegin(); it != proposal.facts.cend(); ++it)
        m_pickedFacts.insert(it.key());
    // Moved last, as the loops above still read `proposal`.
    m_proposal = std::move(proposal);
}

void ReadReportSheet::useAnotherFile()
{
    // The pick sets keep their old entries until showProposal() refills them. They cannot be sent
    // meanwhile, because ready() and keep() both require a proposal.
    m_proposal.reset();
    m_fileName.clear();
    showReport();
}

void ReadReportSheet::togglePerson(int index)
{
    // Repeats the disabled row's rule, since this method can be called without a click. It keeps
    // people on record and indexes out of range out of m_picked, and so out of the count and the
    // request.
    if (!m_proposal || index < 0 || index >= m_proposal->people.size()
        || m_proposal->people.at(index).onRecord.value_or(false))
        return;
    // remove() returns false when the index was not in the set, so one call both unticks and tells
    // whether to tick instead.
    if (!m_picked.remove(index))
        m_picked.insert(index);
    showReport();
}

void ReadReportSheet::toggleFact(const QString& key)
{
    // An unknown key would raise pickedCount() without adding anything to the request.
    if (!m_proposal || !m_proposal->facts.contains(key))
        return;
    if (!m_pickedFacts.remove(key))
        m_pickedFacts.insert(key);
    showReport();
}

void ReadReportSheet::keep()
{
    if (!m_proposal || busy() || !ready())
        return;
    pelmar::KeepBody body;
    // Walks the proposal rather than the set, because a QSet has no order: picks 0 and 2 are sent
    // in the order the report was read.
    for (int i = 0; i < m_proposal->people.size(); ++i) {
        if (m_picked.contains(i))
            body.people.append(m_proposal->people.at(i));
    }
    for (auto it = m_proposal->facts.cbegin(); it != m_proposal->facts.cend(); ++it) {
        if (m_pickedFacts.contains(it.key()))
            body.facts.insert(it.key(), *it);
    }
    // The people and facts were copied into the body and m_done is not moved, so the sheet still
    // holds all it needs for another keep() if this request fails.
    run(pelmar::keepReadReport(m_api, m_companyId, std::move(body)), m_done);
}
