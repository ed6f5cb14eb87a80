#include "companies/people/views/ReadReportSheet.h"

#include "book/PersonRoleLabels.h"
#include "book/RegistryCalls.h"
#include "book/CompanyDayTexts.h"
#include "companies/company/CompanyFactKeys.h"
#include "companies/people/PeopleTexts.h"
#include "companies/people/views/ReportParts.h"
#include "net/Multipart.h"
#include "platform/UserError.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "ui/Fonts.h"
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

KitText* reportHeading(const QString& text, QWidget* parent)
{
    return kitLine(text, Fonts::figtree(kRrReportHeadingSize, QFont::DemiBold), Palette::ink, parent);
}

QString reportKeepTitle(int n)
{
    return QStringLiteral("Keep ") + QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}
} // namespace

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

ReadReportSheet::ReadReportSheet(PelmarAPI& api, FilePanels& panels, const PelmarJurisdictions* store,
                                 QString companyId, std::optional<PelmarJurisdiction> rules, Done done, QWidget* parent)
    : CompanySheet(QStringLiteral("Read the ") + (rules ? rules->documents.officers : QStringLiteral("status report")),
                   QStringLiteral("We read the officers and shareholders, you choose what to keep. The file itself is "
                                  "not stored."),
                   false, reportKeepTitle(0), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_panels(panels)
    , m_store(store)
    , m_companyId(std::move(companyId))
    , m_rules(std::move(rules))
    , m_done(std::move(done))
    , m_reading(LatestAction::Options{[this] { rebuild(); }, UserError::somethingWentWrong(),
                                      [this](const QString& failure) { showError(failure); }})
{
    setObjectName(QStringLiteral("readReportSheet"));
    cancelButton()->hide();
    m_another = new PmButton(QStringLiteral("Use another file"), std::nullopt, false, true);
    m_another->setObjectName(QStringLiteral("useAnotherFile"));
    footer()->insertWidget(0, m_another);
    connect(m_another, &PlainPress::clicked, this, &ReadReportSheet::useAnotherFile);
    connect(primaryButton(), &PlainPress::clicked, this, &ReadReportSheet::keep);
    addErrorLine();
    rebuild();
}

void ReadReportSheet::rebuild()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kRrReportListGap)));
    m_tile = nullptr;
    if (!m_proposal) {
        m_tile = new ReportTile(content);
        m_tile->setObjectName(QStringLiteral("reportTile"));
        if (m_reading.busy())
            m_tile->setTexts(QStringLiteral("Reading ") + m_fileName + QStringLiteral("\u2026"),
                             QStringLiteral("This takes about 20 seconds."), true);
        else
            m_tile->setTexts(QStringLiteral("Choose the status report"),
                             QStringLiteral("PDF or Word, as downloaded from ")
                                 + (m_rules ? m_rules->documents.officersSource : QStringLiteral("the registry")),
                             false);
        connect(m_tile, &PlainPress::clicked, this, &ReadReportSheet::choose);
        column->addWidget(m_tile);
    } else {
        if (!m_proposal->people.isEmpty()) {
            column->addSpacing(int(pt(8)));
            column->addWidget(reportHeading(QStringLiteral("People found"), content));
            for (int i = 0; i < m_proposal->people.size(); ++i) {
                const PelmarPersonIn& person = m_proposal->people.at(i);
                QString detail = personRoleLabel(person.role);
                if (const auto shares = person.shares())
                    detail += QStringLiteral(" \u00B7 ") + people::shareCountText(*shares) + QStringLiteral(" shares");
                const bool onRecord = person.onRecord.value_or(false);
                if (onRecord)
                    detail += QStringLiteral(" \u00B7 already on record");
                auto* row = new ProposalRow(people::personInitials(person.name), person.name, detail,
                                            m_picked.contains(i), content);
                row->setEnabled(!onRecord);
                connect(row, &PlainPress::clicked, this, [this, i] { togglePerson(i); });
                column->addWidget(row);
            }
        }
        if (!m_proposal->facts.isEmpty()) {
            column->addSpacing(int(pt(8)));
            column->addWidget(reportHeading(QStringLiteral("Details found"), content));
            for (auto it = m_proposal->facts.cbegin(); it != m_proposal->facts.cend(); ++it) {
                const QString key = it.key();
                const QString label = company::factLabel(key);
                auto* row = new ProposalRow(QString(), company::factDisplayText(*it, key, m_rules, m_store),
                                            label.isEmpty() ? key : label, m_pickedFacts.contains(key), content);
                connect(row, &PlainPress::clicked, this, [this, key] { toggleFact(key); });
                column->addWidget(row);
            }
        }
    }
    QVBoxLayout* list = body();
    const int at = m_content ? list->indexOf(m_content) : 0;
    if (m_content) {
        list->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    list->insertWidget(at, content);
    syncFooter();
}

void ReadReportSheet::syncFooter()
{
    if (QWidget* bar = footer()->parentWidget())
        bar->setVisible(m_proposal.has_value());
    setActionTitle(reportKeepTitle(pickedCount()));
}

QList<ProposalRow*> ReadReportSheet::proposalRows() const
{
    return m_content ? m_content->findChildren<ProposalRow*>() : QList<ProposalRow*>();
}

void ReadReportSheet::choose()
{
    if (m_reading.busy())
        return;
    const QPointer<ReadReportSheet> self(this);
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
    m_fileName = QFileInfo(path).fileName();
    showError(QString());
    // The request runs on after the sheet closes; its reply then finds nobody.
    QCoro::Task<PelmarStandingCheck> call = ReportReading::send(&m_api, m_companyId, path);
    detached(QCoreApplication::instance(),
             m_reading.run(this, std::move(call), [this](PelmarStandingCheck proposal) { showProposal(std::move(proposal)); }),
             "read status report");
}

// Drawn again as the reading ends (busy cleared), so not here.
void ReadReportSheet::showProposal(PelmarStandingCheck proposal)
{
    m_picked.clear();
    for (int i = 0; i < proposal.people.size(); ++i) {
        if (!proposal.people.at(i).onRecord.value_or(false))
            m_picked.insert(i);
    }
    m_pickedFacts.clear();
    for (auto it = proposal.facts.cbegin(); it != proposal.facts.cend(); ++it)
        m_pickedFacts.insert(it.key());
    m_proposal = std::move(proposal);
}

void ReadReportSheet::useAnotherFile()
{
    m_proposal.reset();
    m_fileName.clear();
    rebuild();
}

void ReadReportSheet::togglePerson(int index)
{
    if (!m_proposal || index < 0 || index >= m_proposal->people.size()
        || m_proposal->people.at(index).onRecord.value_or(false))
        return;
    if (!m_picked.remove(index))
        m_picked.insert(index);
    rebuild();
}

void ReadReportSheet::toggleFact(const QString& key)
{
    if (!m_proposal || !m_proposal->facts.contains(key))
        return;
    if (!m_pickedFacts.remove(key))
        m_pickedFacts.insert(key);
    rebuild();
}

void ReadReportSheet::keep()
{
    if (!m_proposal || busy() || !ready())
        return;
    pelmar::KeepBody body;
    for (int i = 0; i < m_proposal->people.size(); ++i) {
        if (m_picked.contains(i))
            body.people.append(m_proposal->people.at(i));
    }
    for (auto it = m_proposal->facts.cbegin(); it != m_proposal->facts.cend(); ++it) {
        if (m_pickedFacts.contains(it.key()))
            body.facts.insert(it.key(), *it);
    }
    run(pelmar::keepReadReport(m_api, m_companyId, std::move(body)), m_done);
}
