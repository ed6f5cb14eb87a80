#pragma once
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <exception>
#include <optional>

// Runs a coroutine to completion in a nested event loop (tests only) and returns its value; an exception thrown by
// the task is rethrown here. Fails the test when the task does not finish within the time-out.
template <typename T>
T await(QCoro::Task<T>&& task, int timeoutMs = 10000)
{
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
    auto runner = [&](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                value = 0;
            } else {
                value.emplace(co_await std::move(t));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = runner(std::move(task));
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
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

// Reads a fixture file from the test folder's data/ directory.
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
