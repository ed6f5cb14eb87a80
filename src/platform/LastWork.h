#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

// Work that must still reach the service before the session or the program ends, while the session's token still
// works: an open editor's edits saved and its editing lock given back. Each piece belongs to a context object and is
// asked for only while that exists and says it has something to do. A sign-out or a quit runs them all at once and
// goes on when they have ended or the limit has passed, whichever comes first. Main thread only.
class LastWork : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLimit{3000};
    using Pending = std::function<bool()>;
    using Step = std::function<QCoro::Task<void>()>;

    explicit LastWork(QObject* parent = nullptr) : QObject(parent) {}
    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    std::chrono::milliseconds limit() const { return m_limit; }

    void add(QObject* context, Pending pending, Step step);
    // Some piece has something to do now.
    bool pending() const;
    // Runs what is pending; never throws (a failure is logged).
    QCoro::Task<void> run();

Q_SIGNALS:
    void pieceEnded();

private:
    struct Piece {
        QPointer<QObject> context;
        Pending pending;
        Step step;
    };
    std::vector<Piece> m_pieces;
    std::chrono::milliseconds m_limit = kLimit;
};
