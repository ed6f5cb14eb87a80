#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/RegistryRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class AppEvents;
class PelmarAPI;
class PelmarJurisdictions;

// The client-list import: a CSV or spreadsheet sent for a preview, the rows the service read from it, and one import
// of the usable rows. Choosing another file while a preview runs supersedes it: the earlier file's rows never land
// under the later file's name.
class ImportModel : public QObject {
    Q_OBJECT
public:
    struct Done {
        qsizetype added = 0;
        qsizetype skipped = 0;
    };

    ImportModel(PelmarAPI& api, AppEvents& events, QObject* parent = nullptr);

    const std::optional<QList<PelmarImportRow>>& rows() const { return m_rows; }
    const QString& country() const { return m_country; }
    bool verify() const { return m_verify; }
    const std::optional<Done>& done() const { return m_done; }
    bool busy() const { return m_action.busy(); }
    const QString& error() const { return m_action.error(); }
    const QString& fileName() const { return m_fileName; }

    void setCountry(const QString& code);
    void setVerify(bool verify);

    // Rows with a name (blanks count) that are not already on the book, whose registration number, if any, has a
    // digit and whose share capital, if any, is above 0 (a row with "abc" for a number or "-1000" for its capital
    // stays out, with words).
    QList<PelmarImportRow> importableRows() const;
    static bool isFlagged(const PelmarImportRow& row);
    // "—" for a row without a name.
    static QString rowTitle(const PelmarImportRow& row);
    // Country, number, type (underscores as spaces) and incorporation date, those present, joined by " · ".
    static QString rowDetails(const PelmarImportRow& row);
    // The flagged row's remark; "" for a row that is not flagged.
    static QString rowRemark(const PelmarImportRow& row);
    QString importTitle() const;
    bool canImport() const { return !busy() && !importableRows().isEmpty(); }
    QString resultLine() const;

    // A file was chosen: its preview replaces the rows when it answers, unless another file was chosen since.
    void choose(const QString& path);
    void importRows();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runPreview(QString path, QString country);
    QCoro::Task<> runImport();

    // The rows as read, a number without a digit or a share capital that is not above 0 marked among their issues.
    void takeRows(QList<PelmarImportRow> rows);

    PelmarAPI& m_api;
    AppEvents& m_events;
    std::optional<QList<PelmarImportRow>> m_rows;
    QList<bool> m_refusedRows; // by row: kept out of the import, with their reason among the issues
    QString m_country = QStringLiteral("NG");
    bool m_verify = true;
    std::optional<Done> m_done;
    QString m_fileName;
    // Previews and the import: a later file supersedes an earlier preview, and the import supersedes both.
    LatestAction m_action;
};

// The incorporation checklist for a company not yet registered: a name, a country and type, an optional share
// capital; the service answers with the checklist text.
class IncorporationModel : public QObject {
    Q_OBJECT
public:
    IncorporationModel(PelmarAPI& api, PelmarJurisdictions& jurisdictions, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    const QString& country() const { return m_country; }
    const QString& type() const { return m_type; }
    const QString& capital() const { return m_capital; }
    // Said under the share capital when Prepare met a figure that does not read (it would be printed in the
    // checklist as typed); gone once the capital is edited.
    const std::optional<QString>& capitalProblem() const { return m_capitalProblem; }
    const QString& checklist() const { return m_checklist; }
    bool busy() const { return m_action.busy(); }
    const QString& error() const { return m_action.error(); }
    std::optional<PelmarJurisdiction> jurisdiction() const;
    PelmarJurisdictions& jurisdictions() const { return m_jurisdictions; }
    QString subtitle() const;
    bool canPrepare() const;

    void setName(const QString& name);
    void setCapital(const QString& capital);
    void setType(const QString& type);
    // A chosen country resets the type to that country's first.
    void selectCountry(const QString& code);
    // Waits for the rule books, then fills in the initial country unless the user chose one meanwhile.
    QCoro::Task<> open();
    void prepare();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runPrepare();

    PelmarAPI& m_api;
    PelmarJurisdictions& m_jurisdictions;
    QString m_name;
    QString m_country;
    QString m_type;
    QString m_capital;
    std::optional<QString> m_capitalProblem;
    QString m_checklist;
    LatestAction m_action;
};
