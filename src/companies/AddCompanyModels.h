#pragma once
#include "platform/TextTrim.h"
#include "book/JurisdictionRecords.h"
#include "book/records/RegistryRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <optional>

namespace pelmar {
struct NewCompanyBody;
}

class AppEvents;
class Clock;
class PelmarAPI;
class PelmarJurisdictions;
class Preferences;


// The add-company flow's own state: the country, the step ("find", "confirm" or "manual"), the registry record a
// lookup found and the number it was looked up by. Main thread only.
class AddCompanyFlowModel : public QObject {
    Q_OBJECT
public:
    AddCompanyFlowModel(PelmarJurisdictions& jurisdictions, Preferences& preferences, AppEvents& events,
                        QObject* parent = nullptr);

    const QString& country() const { return m_country; }
    const QString& step() const { return m_step; }
    const std::optional<PelmarRegistryRecord>& record() const { return m_record; }
    const QString& rc() const { return m_rc; }
    std::optional<PelmarJurisdiction> jurisdiction() const;
    PelmarJurisdictions& jurisdictions() const { return m_jurisdictions; }
    // Changes whenever the shown step must start afresh: the country, and the step for the details step.
    QString stepIdentity() const;

    // Waits for the rule books, then preselects the initial country unless one was chosen meanwhile.
    QCoro::Task<> open();
    // Remembers the country, forgets the record and goes to "find" where the registry can be searched, else "manual".
    void chooseCountry(const QString& code);
    void found(const PelmarRegistryRecord& record, const QString& number);
    void enterManually();
    void backToFind();
    // The company was added: tells the rest of the app before the flow's owner closes it.
    void finished(const QString& id);

Q_SIGNALS:
    void changed();
    void added(const QString& id);

private:
    PelmarJurisdictions& m_jurisdictions;
    Preferences& m_preferences;
    AppEvents& m_events;
    QString m_country;
    QString m_step = QStringLiteral("find");
    std::optional<PelmarRegistryRecord> m_record;
    QString m_rc;
};

// The find step: a company number looked up, or a name searched in the registry. The latest request wins: a reply
// to an earlier one (Return pressed again while busy) is dropped.
class FindStepModel : public QObject {
    Q_OBJECT
public:
    explicit FindStepModel(PelmarAPI& api, QObject* parent = nullptr);

    const QString& mode() const { return m_mode; } // "rc" or "name"
    const QString& term() const { return m_term; }
    const std::optional<QList<PelmarRegistryHit>>& hits() const { return m_hits; }
    bool busy() const { return m_action.busy(); }
    const QString& error() const { return m_action.error(); }
    bool canSearch() const { return !busy() && !trimSpacesAndTabs(m_term).isEmpty(); }

    void setMode(const QString& mode);
    void setTerm(const QString& term);
    // The field's Return and the button: a lookup in "rc" mode, a name search otherwise.
    void search();
    void lookup(const QString& number);

Q_SIGNALS:
    void changed();
    void found(const PelmarRegistryRecord& record, const QString& number);

private:
    QCoro::Task<> runSearch(QString query);
    QCoro::Task<> runLookup(QString number);

    PelmarAPI& m_api;
    QString m_mode = QStringLiteral("rc");
    QString m_term;
    std::optional<QList<PelmarRegistryHit>> m_hits;
    LatestAction m_action; // searches and lookups: the latest wins
};

// The details step in its two modes: confirming a registry record, or a company entered by hand (optionally filled
// from a registry document). Builds the facts it sends from the answers to the questions the registry leaves open.
class DetailsStepModel : public QObject {
    Q_OBJECT
public:
    enum class Mode { Confirm, Manual };
    static const QStringList flagQuestionKeys;   // answered as flags
    static const QStringList documentFactKeys;   // kept from a read document

    DetailsStepModel(PelmarAPI& api, const Clock& clock, PelmarJurisdiction j,
                     std::optional<PelmarRegistryRecord> record, QString rc, QObject* parent = nullptr);

    Mode mode() const { return m_record ? Mode::Confirm : Mode::Manual; }
    const PelmarJurisdiction& jurisdiction() const { return m_j; }
    const std::optional<PelmarRegistryRecord>& record() const { return m_record; }
    const QString& rc() const { return m_rc; }

    // Form state.
    const QString& name() const { return m_name; }
    const QString& rcManual() const { return m_rcManual; }
    const QString& registered() const { return m_registered; }
    const QString& type() const { return m_type; }
    QString answer(const QString& key) const { return m_answers.value(key); }
    bool noAgm() const { return m_noAgm; }
    bool busy() const { return m_adding.busy(); }
    bool reading() const { return m_reading.busy(); }
    // The last failure of adding or of reading a document.
    const QString& error() const { return m_error; }
    const PelmarFacts& docFacts() const { return m_docFacts; }
    const QList<PelmarPersonIn>& docPeople() const { return m_docPeople; }
    const QString& docName() const { return m_docName; }

    void setName(const QString& value);
    void setRcManual(const QString& value);
    void setRegistered(const QString& value);
    void setType(const QString& value);
    void setAnswer(const QString& key, const QString& value);
    void setNoAgm(bool value);

    // Rules.
    bool numberIsValid() const;
    bool canAdd() const;
    QStringList visibleQuestions() const;
    QList<int> returnYears() const;
    PelmarFacts answerFacts() const;
    QString questionLabel(const QString& key) const;
    // The line beside the document button.
    QString documentLine() const;
    // The record panel's texts (confirm mode).
    QString recordFact(const QString& key) const; // the fact's text; "" when absent
    bool recordHas(const QString& key) const;
    bool recordInactive() const;
    QString recordTitle() const;

    // Creates the company; reports it through added().
    void addCompany();
    // Reads a registry document the user chose and fills the form from what the service found in it.
    void readDocument(const QString& path);

Q_SIGNALS:
    void changed();
    void added(const QString& id);

private:
    QCoro::Task<> runAdd();
    QCoro::Task<> runRead(QString path);
    QString companyType() const;
    // What a company entered by hand is created with: the document's facts, the answers, type, number and date.
    pelmar::NewCompanyBody manualBody() const;

    PelmarAPI& m_api;
    const Clock& m_clock;
    PelmarJurisdiction m_j;
    std::optional<PelmarRegistryRecord> m_record;
    QString m_rc;
    QString m_name;
    QString m_rcManual;
    QString m_registered;
    QString m_type;
    QMap<QString, QString> m_answers;
    bool m_noAgm = false;
    QString m_error;
    LatestAction m_adding;
    LatestAction m_reading;
    PelmarFacts m_docFacts;
    QList<PelmarPersonIn> m_docPeople;
    QString m_docName;
};
