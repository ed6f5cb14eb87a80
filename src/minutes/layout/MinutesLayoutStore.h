#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class MinutesAPI;

// The firm's minutes layout, the one every layout view watches. Absent until the first successful load or layout
// change; a failed load or a JSON null keeps what is there. Per user: cleared when the session ends or another
// user signs in, so nobody sees the previous firm's templates or letterhead.
class MinutesLayoutStore : public QObject {
    Q_OBJECT
public:
    explicit MinutesLayoutStore(MinutesAPI& api, QObject* parent = nullptr);

    const std::optional<MinutesLayoutData>& layout() const { return m_layout; }
    MinutesAPI& api() const { return m_api; }

    // Never fails. A newer load or layout change supersedes a load still out.
    QCoro::Task<void> load();
    // A whole layout from a call that answers with one.
    void setLayout(MinutesLayoutData layout);
    // Awaits a call that answers with the whole layout and takes that layout, whether or not the view that made
    // the call is still there (the service holds the change either way). As a load, it supersedes what is still
    // out and is dropped when a newer load, change or clear() comes first. Yields the reply; a failure is the call's.
    QCoro::Task<MinutesLayoutData> taking(QCoro::Task<MinutesLayoutData> call);
    // Drops the layout and any reply still out.
    void clear();
    // The session's user (none: signed out). Another user, or none, drops the previous user's layout.
    void followUser(const std::optional<QString>& uid);

Q_SIGNALS:
    void layoutChanged();

private:
    void assign(std::optional<MinutesLayoutData> layout);

    MinutesAPI& m_api;
    std::optional<MinutesLayoutData> m_layout;
    Generation m_generation;
    std::optional<QString> m_user;
};
