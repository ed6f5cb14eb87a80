/*
 * Checks the heading, percent, step and estimate that a transcription shows, all worked out from a
 * state, the moment transcribing was first seen and the present moment. The rows of derived_data
 * feed a single body, derived, which turns a row's seconds into that first moment and compares the
 * results. While transcribing, the expected percents fit elapsed seconds out of 90, rounded and
 * held between 1 and 95.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "transcription/TranscriptionProgress.h"

#include <QTimeZone>

using State = NativeTranscriptionState;
using Kind = NativeTranscriptionState::Kind;
// QTest::addColumn and QFETCH carry values through QVariant, so the state has to be a declared
// metatype to serve as a column.
Q_DECLARE_METATYPE(NativeTranscriptionState)

class TranscriptionProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Percent, step and estimate for each state, `seconds` after the transcribing state was first seen (-1: never).
    void derived_data()
    {
        QTest::addColumn<NativeTranscriptionState>("state");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("estimate");
        const QString leave = QStringLiteral(" You can leave this page; we\u2019ll let you know when it\u2019s ready.");
        // An upload's percent is cut, not rounded: 0.999 gives 99, so 100 does not show before the
        // upload is done.
        QTest::newRow("uploading 0.999") << State::uploading(0.999) << -1 << "Uploading" << 99 << 0
                                         << "About 2 minutes left." + leave;
        QTest::newRow("transcribing just now") << State::of(Kind::Transcribing) << 0 << "Transcribing" << 1 << 1
                                               << "About 2 minutes left." + leave;
        QTest::newRow("transcribing unseen") << State::of(Kind::Transcribing) << -1 << "Transcribing" << 1 << 1
                                             << "About 2 minutes left." + leave;
        // Here the percent is rounded: 15 of 90 seconds is 16.7 and shows as 17.
        QTest::newRow("15 s") << State::of(Kind::Transcribing) << 15 << "Transcribing" << 17 << 1
                              << "About 1 minute left." + leave;
        QTest::newRow("30 s") << State::of(Kind::Transcribing) << 30 << "Transcribing" << 33 << 1
                              << "Less than a minute left." + leave;
        QTest::newRow("45 s") << State::of(Kind::Transcribing) << 45 << "Transcribing" << 50 << 1
                              << "Less than a minute left." + leave;
        // 86 of 90 seconds would round to 96, so this row shows the cap of 95 at work.
        QTest::newRow("86 s capped") << State::of(Kind::Transcribing) << 86 << "Transcribing" << 95 << 1
                                     << "Less than a minute left." + leave;
        QTest::newRow("10 min") << State::of(Kind::Transcribing) << 600 << "Transcribing" << 95 << 1
                                << "Almost done." + leave;
        QTest::newRow("speakers") << State::of(Kind::IdentifyingSpeakers) << 100 << "Transcribing" << 95 << 2
                                  << "Almost done." + leave;
        QTest::newRow("completed") << State::of(Kind::Completed) << 100 << "Transcribing" << 100 << 4
                                   << "Almost done." + leave;
        QTest::newRow("idle") << State::idle() << -1 << "Transcribing" << 0 << 1 << "About 2 minutes left." + leave;
        QTest::newRow("cancelling") << State::of(Kind::Cancelling) << -1 << "Transcribing" << 0 << 1
                                    << "About 2 minutes left." + leave;
        // A failure puts its own message where the estimate stands, without the sentence about
        // leaving the page.
        QTest::newRow("failed") << State::failed("Nope.") << 10 << "Couldn\u2019t transcribe" << 0 << 1 << "Nope.";
    }
    void derived()
    {
        QFETCH(NativeTranscriptionState, state);
        QFETCH(int, seconds);
        QFETCH(QString, heading);
        QFETCH(int, percent);
        QFETCH(int, step);
        QFETCH(QString, estimate);
        const QDateTime now(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc());
        // A negative count becomes an empty optional, the case of a transcribing state not seen
        // yet; 45 becomes 09:59:15.
        const std::optional<QDateTime> since =
            seconds < 0 ? std::nullopt : std::optional<QDateTime>(now.addSecs(-seconds));
        QCOMPARE(TranscriptionProgress::heading(state), heading);
        QCOMPARE(TranscriptionProgress::percent(state, since, now), percent);
        QCOMPARE(TranscriptionProgress::currentStep(state), step);
        QCOMPARE(TranscriptionProgress::estimateText(state, since, now), estimate);
        QCOMPARE(TranscriptionProgress::showsPercent(state), state.kind != Kind::Failed);
    }
};
BOARDLYN_TEST(TranscriptionProgressTest)
#include "TranscriptionProgressTest.moc"
