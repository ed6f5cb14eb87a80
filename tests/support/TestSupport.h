#pragma once
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace test_detail {
template <typename T>
struct AwaitState {
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
};

// The state is shared with the runner's frame: after a time-out the task may still finish later and write into it.
template <typename T>
QCoro::Task<> runAwaited(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = 0;
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}
} // namespace test_detail

// Runs a coroutine to completion in a nested event loop (tests only) and returns its value; an exception thrown by
// the task is rethrown here. Fails the test when the task does not finish within the time-out; the task is left to
// finish on its own then.
template <typename T>
T await(QCoro::Task<T>&& task, int timeoutMs = 10000)
{
    auto state = std::make_shared<test_detail::AwaitState<T>>();
    auto running = test_detail::runAwaited(std::move(task), state);
    if (!QTest::qWaitFor([&] { return state->done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Awaits a task that must fail with exception type E; returns the exception.
template <typename E, typename T>
E awaitError(QCoro::Task<T>&& task, int timeoutMs = 10000)
{
    try {
        await(std::move(task), timeoutMs);
    } catch (const E& e) {
        return e;
    }
    throw std::runtime_error("task did not fail with the expected error");
}

// Waits until every event posted so far (queued signals, coroutines resumed through them) has been handled: a marker
// posted now runs after them. The later event that proves a queued reaction did not happen.
[[nodiscard]] bool postedEventsHandled(int timeoutMs = 5000);

// Waits until the client on `network` has handled every reply the stand-in at `base` sent so far: a ping of its own,
// sent now through the same network, is answered after them, and the stand-in runs on this thread, so what those
// replies queued is handled before the ping's answer is. Pings are not recorded by the stand-in.
[[nodiscard]] bool repliesHandled(QNetworkAccessManager& network, const QUrl& base, int timeoutMs = 5000);

// Runs a scope in a fixed device time zone (TZ) and puts the previous one back after.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray& zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

// The test folder's data/ directory, and a fixture file read from it.
QString testDataDir();
QByteArray fixture(const QString& name);

// Writes `bytes` to `name` inside `dir` and returns the file's path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// QVERIFY for code that may throw: a thrown exception fails the test with its message.
#define TRY_VERIFY(expr)                                                         \
    do {                                                                         \
        try {                                                                    \
            QVERIFY(expr);                                                       \
        } catch (const std::exception& e) {                                      \
            QFAIL(qPrintable(QStringLiteral("threw: ") + QString::fromUtf8(e.what()))); \
        }                                                                        \
    } while (false)
