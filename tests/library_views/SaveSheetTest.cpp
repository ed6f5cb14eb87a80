#include "LibraryRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "library/views/SaveMeetingSheet.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using standin::Reply;

namespace {
// What the sheet's callback was given. An empty optional means the field was left blank, which the
// tests tell apart from an empty string.
struct Saved {
    QString title;
    std::optional<QString> company;
    std::optional<QString> notes;
};
} // namespace

// The save-meeting sheet in both modes, driven by keys and clicks against the stand-in.
class SaveSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsWithTrimmedValues()
    {
        // No demo meetings are needed here, since the sheet makes a new record. The other two
        // slots ask for three, because they change stored ones.
        LibraryRig rig(0);
        QList<Saved> saved;
        NativeTranscriptionResult result;
        result.jobID = QStringLiteral("job-42");
        result.filename = QStringLiteral("in_person.m4a");
        auto* sheet = new SaveMeetingSheet(rig.services().history(),
                                           {result, QStringLiteral("Board"), QString(), QString(),
                                            QStringLiteral("# Minutes"), std::nullopt},
                                           [&](const QString& t, const std::optional<QString>& c,
                                               const std::optional<QString>& n) { saved.append({t, c, n}); });
        rig.dialogs.open(sheet);
        sheet->show();
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Save to History"));
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Save"));
        // A title of blanks cannot be saved, and Return does nothing then.
        sheet->titleField()->lineEdit()->selectAll();
        QTest::keyClicks(sheet->titleField()->lineEdit(), QStringLiteral("   "));
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClick(sheet->titleField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(rig.rig.server.count("POST", QStringLiteral("/history")), 0);
        QTest::keyClicks(sheet->titleField()->lineEdit(), QStringLiteral("Board meeting  "));
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->companyField()->lineEdit(), QStringLiteral("  "));
        sheet->notesField()->editor()->setPlainText(QStringLiteral("\n  Quorum present\nTwo apologies\n\n"));
        QTest::keyClick(sheet->titleField()->lineEdit(), Qt::Key_Return);
        // The reply arrives through the event loop, so the closed dialog is waited for first. The
        // list and the recorded request are complete after that.
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().title, QStringLiteral("Board meeting"));
        QCOMPARE(saved.first().company, std::nullopt);
        // Blank lines and spaces are trimmed at the ends of the notes only; the line break between
        // the two sentences stays.
        QCOMPARE(saved.first().notes, std::optional<QString>(QStringLiteral("Quorum present\nTwo apologies")));
        const QJsonObject body = rig.rig.server.requests("POST", QStringLiteral("/history")).last().json().toObject();
        QCOMPARE(body.value("id").toString(), QStringLiteral("job-42"));
        // isNull is false for a key that is absent, so the body has to carry companyName with an
        // explicit null.
        QVERIFY(body.value("companyName").isNull());
        QCOMPARE(body.value("minutes").toString(), QStringLiteral("# Minutes"));
    }

    void updateFailureKeepsSheetOpen()
    {
        LibraryRig rig(3);
        QList<Saved> saved;
        auto* sheet = new SaveMeetingSheet(rig.services().history(),
                                           {{}, QStringLiteral("Old"), QStringLiteral("Acme"), QString(),
                                            std::nullopt, QStringLiteral("demo-001")},
                                           [&](const QString& t, const std::optional<QString>& c,
                                               const std::optional<QString>& n) { saved.append({t, c, n}); });
        rig.dialogs.open(sheet);
        sheet->show();
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Transcript details"));
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Update"));
        rig.rig.server.script("PATCH", QStringLiteral("/history/*"), Reply::text("Transcript is locked", 409));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Transcript is locked"));
        QVERIFY(rig.dialogs.isOpen());
        QCOMPARE(sheet->titleField()->text(), QStringLiteral("Old"));
        QVERIFY(saved.isEmpty());
        // The next press clears the line before the call; this time it goes through.
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // Read straight after the click with no wait, so the error has to be cleared as the save
        // starts and not when its reply comes.
        QCOMPARE(sheet->errorText(), QString());
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().company, std::optional<QString>(QStringLiteral("Acme")));
        const standin::Request patch = rig.rig.server.requests("PATCH", QStringLiteral("/history/*")).last();
        QCOMPARE(patch.path(), QByteArray("/history/demo-001"));
    }

    // Closed another way while saving: the save still finishes and reports.
    void closedWhileSavingStillReports()
    {
        LibraryRig rig(3);
        QList<Saved> saved;
        auto* sheet = new SaveMeetingSheet(rig.services().history(),
                                           {{}, QStringLiteral("Kept"), QString(), QString(), std::nullopt,
                                            QStringLiteral("demo-002")},
                                           [&](const QString& t, const std::optional<QString>& c,
                                               const std::optional<QString>& n) { saved.append({t, c, n}); });
        rig.dialogs.open(sheet);
        sheet->show();
        // Save and close follow each other with no wait between them, so the dialog is gone before
        // the reply can be handled.
        sheet->save();
        rig.dialogs.close();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().title, QStringLiteral("Kept"));
    }
};

BOARDLYN_TEST(SaveSheetTest)
#include "SaveSheetTest.moc"
