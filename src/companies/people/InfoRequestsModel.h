#pragma once
#include "book/CompanyCalls.h"
#include "platform/LatestAction.h"

#include <QObject>
#include <functional>

class Clipboard;
class PelmarAPI;
class UrlOpener;

// The information requests of one company: the list as last loaded (the newest load wins, a failed one changes
// nothing), the link last copied, the note after a creation or an acceptance, and the acceptance's failure.
class InfoRequestsModel : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    InfoRequestsModel(PelmarAPI& api, Clipboard& clipboard, UrlOpener& opener, QString companyId, Reload onChanged,
                      QObject* parent = nullptr);

    const QList<PelmarInfoRequest>& rows() const { return m_rows; }
    const QString& copied() const { return m_copied; }
    const QString& note() const { return m_note; }
    const QString& error() const { return m_error; }
    bool busy() const { return m_accept.busy(); }

    QCoro::Task<> load();
    // Accepts the answers of one request; the list and then the page reload after it.
    QCoro::Task<> accept(QString requestId);
    // A request was created: the note says how the link went out, and the list reloads.
    void created(bool emailed);
    void copyLink(const PelmarInfoRequest& request);
    void shareOnWhatsApp(const PelmarInfoRequest& request);

signals:
    void changed();

private:
    PelmarAPI& m_api;
    Clipboard& m_clipboard;
    UrlOpener& m_opener;
    QString m_companyId;
    Reload m_onChanged;
    QList<PelmarInfoRequest> m_rows;
    QString m_copied;
    QString m_note;
    QString m_error;
    LatestAction m_load;
    LatestAction m_accept;
};

namespace people {
// "Beneficial owner" in a South-African company, "Person with significant control" elsewhere.
QString ownerLabel(const std::optional<QString>& jurisdictionCode);
// The kind as a row names it.
QString requestKindLabel(const QString& kind, const std::optional<QString>& jurisdictionCode);
// The answers a row shows: every value with a text of its own but the full name, joined by " · ".
QString answersLine(const PelmarInfoRequest& request);
} // namespace people
