#pragma once
#include <QObject>
#include <QString>
#include <optional>

// Which child the companies page shows: the list, or one company's page with the tab to start on (a tab id,
// optionally followed by "/" and an intent). The company page's identity is the id, "/" and the start tab; a change
// of identity means a fresh company page.
class CompaniesRoute : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& openId() const { return m_openId; }
    const std::optional<QString>& openTab() const { return m_openTab; }
    // Empty while the list shows.
    QString identity() const;

    void showCompany(const QString& id, const std::optional<QString>& tab);
    // Back to the list: both the company and its start tab are forgotten.
    void showList();
    // A request "id" or "id/tab[/intent]": the id opens, a named tab replaces the start tab, and a request without
    // one keeps it. Returns false (nothing changes) for a request that names no company ("", "/").
    bool takePending(const QString& value);
    // Closes the company page for the add-company flow; the start tab is kept for the company that flow adds.
    void closeForAdd();
    // The company the add-company flow added opens on the kept start tab.
    void openAdded(const QString& id);

Q_SIGNALS:
    void changed();

private:
    void set(const std::optional<QString>& id, const std::optional<QString>& tab);

    std::optional<QString> m_openId;
    std::optional<QString> m_openTab;
};
