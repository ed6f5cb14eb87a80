#include "platform/LatestAction.h"

#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/UserError.h"
#include "platform/Detached.h"
#include "platform/SignalOrGone.h"

#include <QTest>

namespace {

// Opens when the test says so: a reply that arrives exactly when the test wants it.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

QCoro::Task<int> replyAt(Gate* gate, int value)
{
    SignalOrGone<Gate> opened(gate, &Gate::opened);
    co_await opened;
    co_return value;
}

QCoro::Task<int> failureAt(Gate* gate, QString text)
{
    SignalOrGone<Gate> opened(gate, &Gate::opened);
    co_await opened;
    throw UserError(text);
    co_return 0;
}

QCoro::Task<> markWhenOpened(Gate* gate, bool* done)
{
    SignalOrGone<Gate> opened(gate, &Gate::opened);
    co_await opened;
    *done = true;
}

// Whatever a gate opened earlier set off has run once a gate opened now has been seen through: the resumptions
// are handled in order.
bool repliesOpenedBeforeAreDone()
{
    Gate marker;
    bool marked = false;
    detached(&marker, markWhenOpened(&marker, &marked), "marker");
    marker.open();
    return QTest::qWaitFor([&marked] { return marked; });
}

// Two steps: waits for `gate`, then takes its second step (writing `value` to `stepped`) only while its run is still
// the latest one.
QCoro::Task<int> twoSteps(Gate* gate, LatestAction::Still still, int value, std::optional<int>* stepped)
{
    SignalOrGone<Gate> opened(gate, &Gate::opened);
    co_await opened;
    if (!still())
        co_return 0;
    *stepped = value;
    co_return value;
}

// A job of a serial queue: notes its start, waits for its gate, then fails or notes its end and answers its name.
QCoro::Task<QString> serialJob(Gate* gate, QString name, bool fails, QStringList* log)
{
    log->append(name + QStringLiteral(" starts"));
    SignalOrGone<Gate> opened(gate, &Gate::opened);
    co_await opened;
    if (fails)
        throw UserError(QStringLiteral("refused"));
    log->append(name + QStringLiteral(" ends"));
    co_return name;
}

// Asks the queue for a job and notes how it came back.
QCoro::Task<> askInTurn(SerialActions* serial, Gate* gate, QString name, bool fails, QStringList* log)
{
    QCoro::Task<std::optional<QString>> turn
        = serial->run([gate, name, fails, log] { return serialJob(gate, name, fails, log); });
    try {
        const std::optional<QString> reply = co_await turn;
        log->append(reply ? *reply + QStringLiteral(" answered") : name + QStringLiteral(" never ran"));
    } catch (const UserError& error) {
        log->append(name + QStringLiteral(" failed: ") + error.text());
    }
}

// A model with one action: what it shows and how often it told its views.
class Model : public QObject {
    Q_OBJECT
public:
    explicit Model(int* told = nullptr) : m_told(told) {}

    LatestAction action{{[this] {
                             ++changes;
                             if (m_told)
                                 ++*m_told;
                         },
                         QStringLiteral("Something went wrong."), {}}};
    std::optional<int> value;
    int changes = 0;
    bool landed = false;

    void start(QCoro::Task<int> call)
    {
        detached(this, run(std::move(call)), "test action");
    }
    // A run of two steps, busy with `words`.
    void startSteps(const QString& words, Gate* gate, int value, std::optional<int>* stepped)
    {
        detached(this, runSteps(words, gate, value, stepped), "test steps");
    }

private:
    QCoro::Task<> run(QCoro::Task<int> call)
    {
        QCoro::Task<bool> running = action.run(this, std::move(call), [this](int reply) { value = reply; });
        if (co_await running)
            landed = true;
    }
    QCoro::Task<> runSteps(QString words, Gate* gate, int reply, std::optional<int>* stepped)
    {
        QCoro::Task<bool> running = action.runSteps(
            this, std::move(words),
            [gate, reply, stepped](const LatestAction::Still& still) { return twoSteps(gate, still, reply, stepped); },
            [this](int got) { value = got; });
        if (co_await running)
            landed = true;
    }

    int* m_told;
};

// A model whose one action starts as the test says, with an error already shown.
class LatestStartModel : public QObject {
    Q_OBJECT
public:
    explicit LatestStartModel(LatestAction::Start start)
        : action({[this] { ++changes; }, QStringLiteral("Something went wrong."), {}, start})
    {
        action.setError(QStringLiteral("Earlier failure."));
    }

    LatestAction action;
    std::optional<int> value;
    int changes = 0;

    void start(QCoro::Task<int> call)
    {
        detached(this, action.run(this, std::move(call), [this](int reply) { value = reply; }), "test action");
    }
};

} // namespace

class LatestActionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The later run wins: the earlier reply, arriving last, changes nothing, and busy lasts until the later one ends.
    void laterRunWins()
    {
        Gate first, second;
        Model model;
        model.start(replyAt(&first, 1));
        model.start(replyAt(&second, 2));
        QVERIFY(model.action.busy());
        second.open();
        QTRY_COMPARE(model.value, std::optional<int>(2));
        QVERIFY(!model.action.busy());
        QVERIFY(model.landed);
        const int changes = model.changes;
        first.open();
        QVERIFY(repliesOpenedBeforeAreDone());
        QCOMPARE(model.value, std::optional<int>(2));
        QCOMPARE(model.changes, changes);
        QVERIFY(!model.action.busy());
    }

    void failureWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the failure's own words") << "The service is busy." << "The service is busy.";
        QTest::newRow("no words: the fallback") << "" << "Something went wrong.";
    }
    // A failure shows its words (or the fallback), keeps the earlier value and clears busy; a new run clears it.
    void failureWords()
    {
        QFETCH(QString, text);
        Gate ok, failing, again;
        Model model;
        model.start(replyAt(&ok, 7));
        ok.open();
        QTRY_COMPARE(model.value, std::optional<int>(7));
        model.landed = false;
        model.start(failureAt(&failing, text));
        failing.open();
        QTRY_VERIFY(!model.action.busy());
        QTEST(model.action.error(), "shown");
        QCOMPARE(model.value, std::optional<int>(7));
        QVERIFY(!model.action.busy());
        QVERIFY(!model.landed);
        model.start(replyAt(&again, 8));
        QVERIFY(model.action.error().isEmpty());
        again.open();
        QTRY_COMPARE(model.value, std::optional<int>(8));
    }

    void ownerGoneDropsTheReply_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("a reply") << 0;
        QTest::newRow("a failure with words") << 1;
        QTest::newRow("a failure without words") << 2;
    }
    // The model goes away while its call runs: the reply or failure touches nothing of it (the sanitizer build
    // sees any read of the gone model).
    void ownerGoneDropsTheReply()
    {
        QFETCH(int, ending);
        Gate gate;
        int told = 0;
        auto* model = new Model(&told);
        if (ending == 0)
            model->start(replyAt(&gate, 3));
        else
            model->start(failureAt(&gate, ending == 1 ? QStringLiteral("The service is busy.") : QString()));
        QCOMPARE(told, 1); // busy
        delete model;
        gate.open();
        QVERIFY(repliesOpenedBeforeAreDone());
        QCOMPARE(told, 1); // nothing of the gone model was told or written
    }

    void startModes_data()
    {
        QTest::addColumn<LatestAction::Start>("start");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("toldAtStart");
        QTest::addColumn<bool>("busyMeanwhile");
        QTest::addColumn<QString>("errorMeanwhile");
        QTest::addColumn<QString>("errorAfter");
        const QString earlier = QStringLiteral("Earlier failure.");
        const QString now = QStringLiteral("The service is busy.");
        using S = LatestAction::Start;
        QTest::newRow("clears, succeeds") << S::clearsError << true << true << true << QString() << QString();
        QTest::newRow("clears, fails") << S::clearsError << false << true << true << QString() << now;
        QTest::newRow("keeps, succeeds") << S::keepsError << true << true << true << earlier << QString();
        QTest::newRow("keeps, fails") << S::keepsError << false << true << true << earlier << now;
        QTest::newRow("silent, succeeds") << S::silent << true << false << false << earlier << QString();
        QTest::newRow("silent, fails") << S::silent << false << false << false << earlier << now;
    }
    // What a run shows while it is out follows its start; its end always tells the model once, busy cleared, and a
    // success leaves no error.
    void startModes()
    {
        QFETCH(LatestAction::Start, start);
        QFETCH(bool, succeeds);
        Gate gate;
        LatestStartModel model(start);
        model.start(succeeds ? replyAt(&gate, 5) : failureAt(&gate, QStringLiteral("The service is busy.")));
        QTEST(model.changes == 1, "toldAtStart");
        QTEST(model.action.busy(), "busyMeanwhile");
        QTEST(model.action.error(), "errorMeanwhile");
        const int before = model.changes;
        gate.open();
        QTRY_COMPARE(model.changes, before + 1);
        QVERIFY(!model.action.busy());
        QTEST(model.action.error(), "errorAfter");
        QCOMPARE(model.value, succeeds ? std::optional<int>(5) : std::nullopt);
    }

    // supersede() drops a run in flight and clears busy at once.
    void supersedeDropsTheRunInFlight()
    {
        Gate gate;
        Model model;
        model.start(replyAt(&gate, 4));
        model.action.supersede();
        QVERIFY(!model.action.busy());
        gate.open();
        QVERIFY(repliesOpenedBeforeAreDone());
        QVERIFY(!model.value);
    }

    // A run started with words shows them while it runs, the latest run's words winning; they go when it ends,
    // applied or failed. A plain run shows none.
    void busyWordsFollowTheLatestRun()
    {
        Gate first, second, failing, plain;
        std::optional<int> stepped;
        Model model;
        model.startSteps(QStringLiteral("docx"), &first, 1, &stepped);
        QCOMPARE(model.action.busyText(), QStringLiteral("docx"));
        model.startSteps(QStringLiteral("pdf"), &second, 2, &stepped);
        QCOMPARE(model.action.busyText(), QStringLiteral("pdf"));
        second.open();
        QTRY_COMPARE(model.value, std::optional<int>(2));
        QCOMPARE(model.action.busyText(), QString());
        model.start(failureAt(&failing, QStringLiteral("No.")));
        QVERIFY(model.action.busy());
        QCOMPARE(model.action.busyText(), QString());
        failing.open();
        QTRY_VERIFY(!model.action.busy());
        model.startSteps(QStringLiteral("pdf"), &plain, 3, &stepped);
        model.action.supersede();
        QCOMPARE(model.action.busyText(), QString());
    }

    void supersededStepsStop_data()
    {
        QTest::addColumn<bool>("ownerGone");
        QTest::newRow("a newer run began") << false;
        QTest::newRow("the owner went away") << true;
    }
    // A call of several steps learns after its wait that its run is no longer the latest (or its owner is gone) and
    // takes no further step.
    void supersededStepsStop()
    {
        QFETCH(bool, ownerGone);
        Gate first, second;
        std::optional<int> firstStep, secondStep;
        auto* model = new Model;
        model->startSteps(QStringLiteral("docx"), &first, 1, &firstStep);
        if (ownerGone) {
            delete model;
            model = nullptr;
        } else {
            model->startSteps(QStringLiteral("pdf"), &second, 2, &secondStep);
        }
        first.open();
        QVERIFY(repliesOpenedBeforeAreDone());
        QVERIFY(!firstStep);
        if (model) {
            QVERIFY(model->action.busy());
            second.open();
            QTRY_COMPARE(model->value, std::optional<int>(2));
            QCOMPARE(secondStep, std::optional<int>(2));
            delete model;
        }
    }

    // Three jobs asked at once; the gates open in the order given, each once its job has started.
    void serialJobsKeepTheirOrder_data()
    {
        QTest::addColumn<SerialActions::Waiting>("waiting");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("all run") << SerialActions::Waiting::allRun << QStringLiteral("abc")
                                 << QStringList{"a starts", "a ends",     "b starts", "a answered", "b ends",
                                                "c starts", "b answered", "c ends",   "c answered"};
        // b is replaced by c while a runs.
        QTest::newRow("newest only") << SerialActions::Waiting::newestOnly << QStringLiteral("ac")
                                     << QStringList{"a starts",   "a ends", "b never ran", "c starts",
                                                    "a answered", "c ends", "c answered"};
    }
    void serialJobsKeepTheirOrder()
    {
        QFETCH(SerialActions::Waiting, waiting);
        QFETCH(QString, opened);
        QFETCH(QStringList, log);
        SerialActions serial(waiting);
        Gate gates[3];
        QStringList seen;
        for (int i = 0; i < 3; ++i)
            detached(&serial, askInTurn(&serial, &gates[i], QString(QChar('a' + i)), false, &seen), "serial job");
        QCOMPARE(seen.first(), QStringLiteral("a starts")); // the first one at once, the others after it
        QVERIFY(serial.busy());
        for (const QChar name : opened) {
            QTRY_VERIFY(seen.contains(QString(name) + QStringLiteral(" starts")));
            gates[name.unicode() - 'a'].open();
        }
        QTRY_COMPARE(seen, log);
        QVERIFY(!serial.busy());
    }

    // A failure reaches its caller and the next job still runs; dropped jobs end without running.
    void serialFailureAndDroppedJobs()
    {
        SerialActions serial;
        Gate first;
        Gate later;
        QStringList seen;
        detached(&serial, askInTurn(&serial, &first, QStringLiteral("a"), true, &seen), "serial job");
        detached(&serial, askInTurn(&serial, &later, QStringLiteral("b"), false, &seen), "serial job");
        serial.dropWaiting();
        QCOMPARE(seen, (QStringList{"a starts", "b never ran"}));
        detached(&serial, askInTurn(&serial, &later, QStringLiteral("c"), false, &seen), "serial job");
        first.open();
        QTRY_COMPARE(seen, (QStringList{"a starts", "b never ran", "c starts", "a failed: refused"}));
        later.open();
        QTRY_COMPARE(seen.last(), QStringLiteral("c answered"));
        QVERIFY(!serial.busy());
    }
};

BOARDLYN_TEST(LatestActionTest)
#include "LatestActionTest.moc"
