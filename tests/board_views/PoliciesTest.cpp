#include "Seed.h"
#include "ServicesRig.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "board/views/CompanyBoard.h"
#include "board/views/PoliciesCard.h"
#include "board/views/PolicySheets.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "ui/FormMenu.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/PmButton.h"
#include "ui/PmSheet.h"
#include "ui/PmTextArea.h"
#include "ui/SymbolBlock.h"
#include "ui/SystemSymbol.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

QJsonObject policyJson(const QString& id, const QString& title, const QString& status, const QString& content)
{
    return QJsonObject{{"id", id},         {"kind", id},       {"title", title},
                       {"status", status}, {"content", content}, {"instruments", QJsonArray()}};
}

// The policies' titles top to bottom, as drawn.
QStringList policyTitles(const QWidget* root)
{
    QList<const KitText*> shown;
    for (const KitText* text : root->findChildren<KitText*>("PolicyTitle"))
        if (text->isVisibleTo(root->window()))
            shown.append(text);
    std::sort(shown.begin(), shown.end(), [root](const KitText* a, const KitText* b) {
        return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y();
    });
    QStringList out;
    for (const KitText* text : std::as_const(shown))
        out.append(text->text());
    return out;
}

// A company page for co-1 on its Board tab against the stand-in, under a dialog layer; the clock at 10 March 2026.
struct PolicyRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    std::unique_ptr<DeskCompanyPage> page;

    explicit PolicyRig(const QJsonArray& policies = {})
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        rig.clock->set(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc()));
        standin::setPolicyDraftDelay(rig.server, 150);
        standin::setBookCompanies(rig.server, QString(),
                                  QJsonArray{QJsonObject{{"id", "co-1"}, {"name", "Northwind Trading Ltd"},
                                                         {"standing", QJsonObject{{"status", "clear"},
                                                                                  {"reasons", QJsonArray()},
                                                                                  {"missing_facts", QJsonArray()}}},
                                                         {"facts", QJsonObject()}}});
        standin::setCompanyExtras(rig.server, "co-1", QJsonObject{{"policies", policies}});
        page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", QStringLiteral("board"));
        new DeskDialogLayer(page.get(), dialogs);
        page->resize(1380, 1000);
        page->show();
    }

    PoliciesCard* card() const
    {
        return page->board() ? page->board()->findChild<PoliciesCard*>() : nullptr;
    }
    bool ready() const
    {
        return card() && card()->isVisible() && card()->catalog().has_value();
    }
    PolicySheet* policySheet() const { return qobject_cast<PolicySheet*>(dialogs.content()); }
    ConfirmDialog* question() const { return qobject_cast<ConfirmDialog*>(dialogs.content()); }

    void type(PmTextArea* area, const QString& text)
    {
        area->editor()->setFocus();
        area->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(area->editor(), text);
    }
};

} // namespace

class PoliciesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Motion::setAnimationsEnabled(false); }
    void cleanup() { Motion::setAnimationsEnabled(true); }

    // The draft takes its time; the user closes its sheet and opens another dialog meanwhile. The policy joins the
    // list and the page's record, and the other dialog stays.
    void aDraftFinishingUnderAnotherDialog()
    {
        PolicyRig r;
        QTRY_VERIFY(r.ready());
        QTest::mouseClick(r.card()->findChild<PmButton*>("PoliciesDraftFirst"), Qt::LeftButton);
        auto* sheet = qobject_cast<DraftPolicySheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->kind(), QStringLiteral("board_charter"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QCOMPARE(sheet->primaryButton()->title(), QString::fromUtf8("Drafting \u2014 about 30 seconds"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        auto* other = new PmSheet(QStringLiteral("Something else"));
        r.dialogs.open(other);
        QTRY_COMPARE(policyTitles(r.card()), QStringList({"Board charter"}));
        QCOMPARE(r.dialogs.content(), other);
        // The page's record has it too: a later tab starts with it.
        QTRY_COMPARE(r.page->board()->detail().policies.size(), 1);
    }

    // Waited on, the draft opens in its sheet; the list is current after a tab switch.
    void aDraftOpensAndSurvivesATabSwitch()
    {
        PolicyRig r;
        QTRY_VERIFY(r.ready());
        QTest::mouseClick(r.card()->findChild<PmButton*>("PoliciesDraftFirst"), Qt::LeftButton);
        auto* sheet = qobject_cast<DraftPolicySheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(r.policySheet());
        QCOMPARE(r.policySheet()->policy().title, QStringLiteral("Board charter"));
        QTRY_COMPARE(r.page->board()->detail().policies.size(), 1);
        QTest::keyClick(r.policySheet()->editor()->editor(), Qt::Key_Escape);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QTest::mouseClick(r.page->tabButton("overview"), Qt::LeftButton);
        QTRY_VERIFY(!r.page->board());
        QTest::mouseClick(r.page->tabButton("board"), Qt::LeftButton);
        QTRY_VERIFY(r.card());
        QTRY_COMPARE(policyTitles(r.card()), QStringList({"Board charter"}));
    }

    // The Draft sheet giving way to the drafted policy, with the fades on as the user sees them. The layer once
    // kept a fade from full to full opacity over the new sheet, whose own effects then painted with a second painter
    // ("QPainter::begin: A paint device can only be painted by one painter at a time", on a real display).
    void theDraftGivesWayWithoutPaintingWarnings()
    {
        Motion::setAnimationsEnabled(true);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter|Painter not active")));
        PolicyRig r;
        QTRY_VERIFY(r.ready());
        QVERIFY(QTest::qWaitForWindowExposed(r.page.get()));
        QTest::mouseClick(r.card()->findChild<PmButton*>("PoliciesDraftFirst"), Qt::LeftButton);
        auto* sheet = qobject_cast<DraftPolicySheet*>(r.dialogs.content());
        QVERIFY(sheet);
        auto* layer = r.page->findChild<DeskDialogLayer*>();
        QVERIFY(layer);
        QTRY_VERIFY(!layer->isFading());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(r.policySheet());
        QVERIFY(!layer->graphicsEffect());
        QVERIFY(!layer->isFading());
        r.page->repaint();
    }

    // Save and adopt go to the service and move the policy to the top; the adopted one shows its day.
    void saveThenAdopt()
    {
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good."),
                               policyJson("p-b", "Whistleblowing", "draft", "Speak up.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        QCOMPARE(policyTitles(r.card()), QStringList({"Code of ethics", "Whistleblowing"}));
        r.card()->openPolicy(r.card()->policies().at(1));
        PolicySheet* sheet = r.policySheet();
        QVERIFY(sheet);
        r.type(sheet->editor(), " Now.");
        QVERIFY(sheet->saveButton()->isVisible());
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->saveButton()->isVisible());
        QCOMPARE(r.rig.server.requests("PATCH", "/pelmar/policies/p-b").last().json().toObject(),
                 QJsonObject({{"content", "Speak up. Now."}}));
        QCOMPARE(policyTitles(r.card()), QStringList({"Whistleblowing", "Code of ethics"}));
        QCOMPARE(sheet->adoptBox()->value(), QStringLiteral("2026-03-10"));
        QTest::mouseClick(sheet->adoptButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->subtitle(), QStringLiteral("Adopted 10 Mar 2026"));
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/policies/p-b/adopt").last().json().toObject(),
                 QJsonObject({{"adopted_on", "2026-03-10"}}));
        QVERIFY(!sheet->adoptButton()->isVisibleTo(sheet));
        // The page's record follows, in the service's order.
        const auto statusInRecord = [&] {
            for (const PelmarPolicy& policy : r.page->board()->detail().policies)
                if (policy.id == QLatin1String("p-b"))
                    return policy.status;
            return QString();
        };
        QTRY_COMPARE(statusInRecord(), QStringLiteral("adopted"));
        // Both tiles, the adopted seal and the draft page, are drawn (an unknown name paints a plain ring).
        QStringList tiles;
        for (const QWidget* widget : r.card()->findChildren<QWidget*>()) {
            const auto* tile = dynamic_cast<const SymbolBlock*>(widget); // the kit's blocks carry no meta-object
            if (!tile)
                continue;
            QVERIFY2(SystemSymbol::isKnown(tile->symbolName()), qPrintable(tile->symbolName()));
            tiles << tile->symbolName();
        }
        QVERIFY(tiles.contains(QStringLiteral("checkmark.seal")));
    }

    // The list once made every row again on each change, so the row a keyboard user opened a sheet from was gone
    // when the sheet closed and the focus with it. Rows are kept by policy: a saved one moves up in its own row,
    // which takes the focus back.
    void aSavedPolicyKeepsItsRowAndTheFocus()
    {
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good."),
                               policyJson("p-b", "Whistleblowing", "draft", "Speak up.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        QTRY_COMPARE(policyTitles(r.card()), QStringList({"Code of ethics", "Whistleblowing"}));
        QVERIFY(QTest::qWaitForWindowActive(r.page.get()));
        const QPointer<QWidget> first = r.card()->row("p-a");
        const QPointer<QWidget> second = r.card()->row("p-b");
        QVERIFY(first && second);
        second->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), second.data());
        QTest::keyClick(second, Qt::Key_Space);
        QTRY_VERIFY(r.policySheet());
        PolicySheet* sheet = r.policySheet();
        QCOMPARE(sheet->policy().id, QStringLiteral("p-b"));
        QTest::mouseClick(sheet->adoptButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->subtitle(), QStringLiteral("Adopted 10 Mar 2026"));
        QTRY_COMPARE(policyTitles(r.card()), QStringList({"Whistleblowing", "Code of ethics"}));
        QCOMPARE(r.card()->row("p-b"), second.data());
        QCOMPARE(r.card()->row("p-a"), first.data());
        QCOMPARE(r.card()->findChildren<QWidget*>("PolicyRow").size(), 2);
        QCOMPARE(second->findChild<KitText*>("PolicyLine")->text(), QStringLiteral("Adopted 10 Mar 2026"));
        QTest::keyClick(sheet->editor()->editor(), Qt::Key_Escape);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QTRY_COMPARE(QApplication::focusWidget(), second.data());
    }

    // An instrument's focus comes from the service: its tooltip shows it as written, markup and all.
    void anInstrumentsFocusShowsAsWritten()
    {
        QJsonObject policy = policyJson("p-a", "Code of ethics", "draft", "Be good.");
        policy.insert("instruments", QJsonArray{QJsonObject{{"id", "i-1"}, {"name", "Companies Act"},
                                                            {"focus", "<b>Section 12</b> & <i>more</i>"}}});
        PolicyRig r(QJsonArray{policy});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        r.card()->openPolicy(r.card()->policies().at(0));
        QWidget* chip = r.policySheet()->findChild<QWidget*>("PolicyInstrument");
        QVERIFY(chip);
        QCOMPARE(shownToolTip(chip->toolTip()), QStringLiteral("<b>Section 12</b> & <i>more</i>"));
    }

    // What unsaved edits allow: saving only; back to the saved text, everything again.
    void dirtyGating_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("clean") << "" << 0 << false;
        QTest::newRow("one character") << "x" << 0 << true;
        QTest::newRow("typed and taken back") << "x" << 1 << false;
        QTest::newRow("text shortened") << "" << 1 << true;
    }
    void dirtyGating()
    {
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(bool, dirty);
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        r.card()->openPolicy(r.card()->policies().at(0));
        PolicySheet* sheet = r.policySheet();
        r.type(sheet->editor(), typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(sheet->editor()->editor(), Qt::Key_Backspace);
        QCOMPARE(sheet->saveButton()->isVisibleTo(sheet), dirty);
        QCOMPARE(sheet->shareButton()->isEnabled(), !dirty);
        QCOMPARE(sheet->shareButton()->toolTip(), dirty ? QStringLiteral("Save your edits first") : QString());
        QCOMPARE(sheet->adoptButton()->isEnabled(), !dirty);
    }

    // Unsaved edits are asked about before the sheet closes, whichever way the user closes it; kept edits stay.
    void aDirtySheetAsksBeforeClosing_data()
    {
        QTest::addColumn<int>("gesture"); // 0 Escape, 1 close button, 2 Open the library, 3 backdrop, 4 another dialog
        QTest::newRow("Escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("Open the library") << 2;
        QTest::newRow("backdrop") << 3;
        QTest::newRow("another dialog opened") << 4;
    }
    void aDirtySheetAsksBeforeClosing()
    {
        QFETCH(int, gesture);
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        r.card()->openPolicy(r.card()->policies().at(0));
        QPointer<PolicySheet> sheet = r.policySheet();
        QVERIFY(QTest::qWaitForWindowExposed(r.page.get()));
        r.type(sheet->editor(), " Mostly.");
        QPointer<PmSheet> other;
        const auto close = [&] {
            if (gesture == 0)
                QTest::keyClick(sheet->editor()->editor(), Qt::Key_Escape);
            else if (gesture == 1)
                QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
            else if (gesture == 2)
                QTest::mouseClick(sheet->libraryButton(), Qt::LeftButton);
            else if (gesture == 3)
                QTest::mouseClick(r.page->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
            else
                r.dialogs.open(other = new PmSheet(QStringLiteral("Something else")));
        };
        close();
        QTRY_VERIFY(r.question());
        QTest::mouseClick(r.question()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(r.dialogs.content(), sheet.data());
        QCOMPARE(sheet->editor()->text(), QStringLiteral("Be good. Mostly."));
        QVERIFY(!r.page->board()->model().openLibraryId());
        close();
        QTRY_VERIFY(r.question());
        QTest::mouseClick(r.question()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        QCOMPARE(r.dialogs.content(), gesture == 4 ? static_cast<QWidget*>(other.data()) : nullptr);
        if (gesture == 2)
            QTRY_VERIFY(r.page->board()->model().openLibraryId());
    }

    // Deleting asks first; confirmed, the service deletes it and the list returns to its empty state.
    void deleteAsksFirst()
    {
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        r.card()->openPolicy(r.card()->policies().at(0));
        PolicySheet* sheet = r.policySheet();
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(r.question());
        QTest::mouseClick(r.question()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(r.dialogs.content(), sheet);
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/policies/p-a"), 0);
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(r.question());
        QTest::mouseClick(r.question()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/policies/p-a"), 1);
        QTRY_VERIFY(r.card()->findChild<QWidget*>("PoliciesEmpty"));
        QTRY_COMPARE(r.page->board()->detail().policies.size(), 0);
    }

    // Sharing twice shows its note each time; copying takes the unsaved text.
    void shareAndCopy()
    {
        PolicyRig r(QJsonArray{policyJson("p-a", "Code of ethics", "draft", "Be good.")});
        QTRY_VERIFY(r.card() && r.card()->isVisible());
        r.card()->openPolicy(r.card()->policies().at(0));
        PolicySheet* sheet = r.policySheet();
        sheet->setNoteInterval(100);
        QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->note(), QStringLiteral("In the board library"));
        QTRY_COMPARE(sheet->note(), QString());
        QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->note(), QStringLiteral("In the board library"));
        QCOMPARE(standin::policiesInLibrary(r.rig.server), QJsonArray({"p-a", "p-a"}));
        // The board finds it in the company's library, once however often it is shared.
        const QJsonArray documents = standin::boardLibrary(r.rig.server, "co-1").value("documents").toArray();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.at(0).toObject().value("name").toString(), QStringLiteral("Code of ethics.pdf"));
        r.type(sheet->editor(), "!");
        QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
        QCOMPARE(r.rig.services->clipboard().text(), QStringLiteral("Be good.!"));
        QCOMPARE(sheet->note(), QStringLiteral("Copied"));
    }
};

BOARDLYN_TEST(PoliciesTest)
#include "PoliciesTest.moc"
