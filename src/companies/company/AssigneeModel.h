#pragma once
#include "book/records/RegistryRecords.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class OpenBook;
class PelmarAPI;

// Who in the user's own book looks after a company. The team loads only while the user's own book is open; a
// choice assigns the company through the service and then reloads the company, whose record then shows the new
// assignee. error() is the text of the last assignment when it failed; busy() is true while one is sent.
class AssigneeModel : public QObject {
    Q_OBJECT
public:
    struct Option {
        QString tag; // "" for "Not assigned", else a user id
        QString label;
    };
    using Reload = std::function<QCoro::Task<>()>;

    AssigneeModel(PelmarAPI& api, OpenBook& book, QString companyId, Reload reload, QObject* parent = nullptr);

    const std::optional<PelmarBooksResponse>& team() const { return m_team; }
    const QString& error() const { return m_assign.error(); }
    bool busy() const { return m_assign.busy(); }
    // "Not assigned", "You", then each active member with a user id (its name, else its e-mail), in the reply's order.
    QList<Option> options() const;
    // Whether the picker shows: a team is loaded and offers at least one member.
    bool showsPicker() const;

    QCoro::Task<> loadTeam();
    // Sends {"company_id"} alone for "Not assigned" (empty tag), else with "user_id".
    QCoro::Task<> assign(QString tag);

Q_SIGNALS:
    void changed();

private:
    PelmarAPI& m_api;
    OpenBook& m_book;
    QString m_id;
    Reload m_reload;
    std::optional<PelmarBooksResponse> m_team;
    Generation m_loads;
    LatestAction m_assign;
};
