#pragma once
#include "book/records/CompanyRecords.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class AppEvents;
class PelmarAPI;
class Preferences;

// The companies of the open book, the matters needing attention across them, and the company the user last chose.
// Main thread only. A newer load supersedes an older one: replies of a superseded load are dropped, so a load begun
// before a book switch never lands under the new book.
class DeskCompanies : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    static const QString activeCompanyKey; // "bl_active_company"
    // The user whose book state (open book, active company, lists) the app holds.
    static const QString bookUserKey;      // "bl_book_user"

    DeskCompanies(PelmarAPI& api, Preferences& preferences, AppEvents& events, QObject* parent = nullptr);

    const QList<PelmarCompany>& companies() const { return m_companies; }
    const QList<PelmarAttentionItem>& attention() const { return m_attention; }
    const std::optional<QString>& activeId() const { return m_activeId; }
    bool loaded() const { return m_loaded; }

    // The company whose id is activeId, else the first company; none while the list is empty.
    std::optional<PelmarCompany> active() const;

    // Remembers the chosen company (also across launches); the id is not checked against the list.
    void select(const QString& companyId);

    // Refreshes the companies, then the attention list, then sets loaded. A failed request keeps its list as it was;
    // nothing is reported to the caller.
    QCoro::Task<> load();

    // Called whenever a user is signed in (a sign-in, or a restored session at launch), before anything of that user
    // loads; the composition root wires it to the session. When the book state was kept for a different user, it is cleared: the open book, the active
    // company, both lists and loaded, and loads still in flight are dropped. The same user keeps everything.
    void userSignedIn(const QString& uid);

Q_SIGNALS:
    void companiesChanged();
    void attentionChanged();
    void activeIdChanged();
    void activeChanged();
    void loadedChanged();

private:
    void setCompanies(QList<PelmarCompany> companies);
    void setAttention(QList<PelmarAttentionItem> items);
    void setActiveId(const std::optional<QString>& id);
    void setLoaded(bool loaded);

    PelmarAPI& m_api;
    Preferences& m_preferences;
    AppEvents& m_events;
    QList<PelmarCompany> m_companies;
    QList<PelmarAttentionItem> m_attention;
    std::optional<QString> m_activeId;
    bool m_loaded = false;
    Generation m_generation; // a new ticket for every load; all invalid after a change of user
};
