#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/SingleInstance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

using namespace std::chrono_literals;

// Two launches over one data folder: the first holds it, the second hands over to it (the first is asked to show its
// window) and does not run; once the first is gone the folder is free again. Another data folder is another program.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondLaunchHandsOverToTheFirst()
    {
        QTemporaryDir data;
        const QString lockFolder = data.filePath(QStringLiteral("TranscriptionWorkflows"));
        auto first = std::make_unique<SingleInstance>(lockFolder, data.path());
        QCOMPARE(first->claim(), SingleInstance::Claim::Holder);
        QVERIFY(QFileInfo::exists(first->lockPath()));
        QCOMPARE(QFileInfo(first->lockPath()).absolutePath(), QFileInfo(lockFolder).absoluteFilePath());
        QSignalSpy shown(first.get(), &SingleInstance::activationRequested);

        SingleInstance second(lockFolder, data.path());
        QCOMPARE(second.claim(500ms), SingleInstance::Claim::HandedOver);
        QTRY_COMPARE(shown.size(), 1);

        // A launch for another data folder runs beside it.
        QTemporaryDir other;
        SingleInstance elsewhere(other.filePath(QStringLiteral("TranscriptionWorkflows")), other.path());
        QCOMPARE(elsewhere.claim(), SingleInstance::Claim::Holder);
        QVERIFY(SingleInstance::serverName(other.path()) != SingleInstance::serverName(data.path()));

        // The first one quits: the next launch holds the folder and is the one asked from now on.
        first.reset();
        SingleInstance third(lockFolder, data.path());
        QCOMPARE(third.claim(), SingleInstance::Claim::Holder);
        QSignalSpy thirdShown(&third, &SingleInstance::activationRequested);
        SingleInstance fourth(lockFolder, data.path());
        QCOMPARE(fourth.claim(500ms), SingleInstance::Claim::HandedOver);
        QTRY_COMPARE(thirdShown.size(), 1);
        QCOMPARE(shown.size(), 1);
    }
};

BOARDLYN_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
