#include "board/packs/views/BoardPackEditorView.h"
#include "BoxPicks.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "PackViewRig.h"
#include "RecordingUrlOpener.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/views/AgendaSection.h"
#include "board/packs/views/BoardPackParts.h"
#include "board/packs/views/PackSheets.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/RowMenu.h"

#include <QApplication>
#include <QPointer>

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using standin::Reply;

using namespace packviews;

class BoardPackEditorViewTest : public QObject {
    Q_OBJECT
private slots:
    void header_data()
    {
        QTest::addColumn<QString>("status");
        // Holds a PortalState as an int; header() casts it back.
        QTest::addColumn<int>("portal");
        QTest::addColumn<bool>("papers");
        QTest::addColumn<QString>("publish");
        QTest::addColumn<bool>("publishEnabled");
        QTest::addColumn<bool>("papersReady");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("menu");
        const QStringList all{"Edit details", "Download board book (PDF)", "View the portal", "Delete pack"};
        // Papers decide whether a draft can be published and whether there is a board book to
        // download. A portal, on or off, adds "View the portal" to the menu. The papers-ready
        // button needs both a portal and a published pack.
        QTest::newRow("draft without papers") << "draft" << int(PortalState::On) << false << "Publish to the board" << false
                                              << false << "" << QStringList{"Edit details", "View the portal", "Delete pack"};
        QTest::newRow("draft") << "draft" << int(PortalState::None) << true << "Publish to the board" << true << false << ""
                               << QStringList{"Edit details", "Download board book (PDF)", "Delete pack"};
        // The warning belongs to published packs that directors cannot reach; the draft above has
        // no portal either and shows none.
        QTest::newRow("published, no portal")
            << "published" << int(PortalState::None) << true << "Withdraw" << true << false
            << "Directors can't see it yet \u2014 create the board portal on the Board tab."
            << QStringList{"Edit details", "Download board book (PDF)", "Delete pack"};
        // A portal that is off still counts as one for the menu and the papers-ready button. Just
        // the warning differs, asking to turn it on instead of creating it.
        QTest::newRow("published, portal off")
            << "published" << int(PortalState::Off) << true << "Withdraw" << true << true
            << "Directors can't see it yet \u2014 turn the board portal on on the Board tab." << all;
        QTest::newRow("published, portal on") << "published" << int(PortalState::On) << true << "Withdraw" << true << true
                                              << "" << all;
    }
    // However narrow the page, the header's "more" menu shares its line with the button before it.
    void theMenuNeverWrapsAlone()
    {
        ViewRig rig([](QJsonObject& pack) { pack.insert("status", "published"); }, PortalState::On);
        QVERIFY(rig.loaded());
        // Waits for the papers-ready button as well, since it takes up room in the header and its
        // position is measured below.
        QTRY_VERIFY(rig.view->publishButton() && rig.view->papersReadyButton()->isVisible());
        RowMenu* menu = rig.view->packMenu();
        QVERIFY(menu);
        // Set once some width has put the papers-ready button and the menu on different lines. If
        // the header never wrapped, the loop would have proved nothing, so this is checked at the
        // end.
        bool wrapped = false;
        // Steps of 6 from 1400 give 174 widths, the last being 362, so a break that happens within
        // a narrow range of widths is likely to be met.
        for (int width = 1400; width >= 360; width -= 6) {
            rig.view->resize(width, 800);
            // Resizing can leave layout work queued as posted events. Delivering them now means
            // the positions read next belong to this width and not to the one before.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Centres are mapped to the page's coordinates, so widgets with different parents and
            // heights can be compared.
            const auto middle
                = [&](QWidget* widget) { return widget->mapTo(rig.view.get(), widget->rect().center()).y(); };
            wrapped = wrapped || middle(rig.view->papersReadyButton()) != middle(menu);
            // One pixel of play is allowed because QRect::center() rounds: a height of 32 has its
            // centre at 15, a height of 33 at 16.
            QVERIFY2(std::abs(middle(rig.view->publishButton()) - middle(menu)) <= 1,
                     qPrintable(QStringLiteral("at %1 the menu sits on a line of its own").arg(width)));
        }
        QVERIFY(wrapped);
    }

    void header()
    {
        QFETCH(QString, status);
        QFETCH(int, portal);
        QFETCH(bool, papers);
        QFETCH(QString, publish);
        QFETCH(bool, publishEnabled);
        QFETCH(bool, papersReady);
        QFETCH(QString, warning);
        QFETCH(QStringList, menu);
        // The lambda refers to the fetched locals, which are declared before the rig and so
        // outlive it. Emptying "documents" is what makes a pack without papers.
        ViewRig rig([&](QJsonObject& pack) {
            pack.insert("status", status);
            if (!papers)
                pack.insert("documents", QJsonArray());
        }, PortalState(portal));
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->publishButton());
        QCOMPARE(rig.view->statusText(), status == "published" ? QStringLiteral("Published") : QStringLiteral("Draft"));
        QCOMPARE(rig.view->publishButton()->title(), publish);
        QCOMPARE(rig.view->publishButton()->isEnabled(), publishEnabled);
        // The tooltip gives the reason while the button is off and is empty when it can be
        // pressed.
        QCOMPARE(rig.view->publishButton()->toolTip(), publishEnabled ? QString() : QStringLiteral("Add a paper first"));
        QCOMPARE(rig.view->papersReadyButton() != nullptr, papersReady);
        QCOMPARE(rig.view->warningText(), warning);
        QCOMPARE(menuLabels(rig.view->packMenu()), menu);
        QCOMPARE(rig.view->dateLine(), QStringLiteral("Fri, 20 November 2026 at 09:30 \u00B7 Head office, Lagos"));
    }

    void publishingFollowsTheReply()
    {
        // The pack is left as the server has it, a draft with papers. The portal is on so that
        // publishing also brings up the papers-ready button.
        ViewRig rig({}, PortalState::On);
        QVERIFY(rig.loaded());
        rig.view->publishButton()->click();
        QTRY_COMPARE(rig.view->statusText(), QStringLiteral("Published"));
        QVERIFY(rig.view->papersReadyButton());
        rig.view->papersReadyButton()->click();
        QTRY_COMPARE(rig.view->papersReadyButton()->title(), QStringLiteral("Copied"));
        QVERIFY(rig.clipboard.text().startsWith("The board papers for Q3 board meeting are ready."));
        // publishButton() gives the button now in that place, so the same call that published the
        // pack withdraws it here.
        rig.view->publishButton()->click();
        QTRY_COMPARE(rig.view->statusText(), QStringLiteral("Draft"));
    }

    // Every change once made the header again, so publishing from the keyboard lost the focus. The header is made
    // once: the focus goes from Publish to Withdraw, which takes its place, and a later change leaves it there.
    void publishingFromTheKeyboardKeepsTheFocus()
    {
        ViewRig rig({}, PortalState::On);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->publishButton());
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        // Kept as QPointers, so a header or menu that was deleted and made again would fail the
        // comparisons after publishing.
        const QPointer<QWidget> header = rig.view->findChild<QWidget*>("packHeader");
        const QPointer<RowMenu> menu = rig.view->packMenu();
        QVERIFY(header && menu);
        QVERIFY(!rig.view->papersReadyButton());
        PmButton* publish = rig.view->publishButton();
        QCOMPARE(publish->title(), QStringLiteral("Publish to the board"));
        publish->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), publish);
        QTest::keyClick(publish, Qt::Key_Space);
        QTRY_COMPARE(rig.view->statusText(), QStringLiteral("Published"));
        QCOMPARE(rig.view->publishButton()->title(), QStringLiteral("Withdraw"));
        // The button is asked for again, since Withdraw need not be the widget that was pressed.
        QCOMPARE(QApplication::focusWidget(), rig.view->publishButton());
        QVERIFY(rig.view->publishButton()->showsFocus());
        QCOMPARE(rig.view->findChild<QWidget*>("packHeader"), header.data());
        QCOMPARE(rig.view->packMenu(), menu.data());
        QVERIFY(rig.view->papersReadyButton());
        QVERIFY(menuLabels(rig.view->packMenu()).contains(QStringLiteral("View the portal")));
        // A second change to the header, this time just a title, must leave the focus on Withdraw
        // and the header widget in place.
        rig.view->papersReadyButton()->click();
        QTRY_COMPARE(rig.view->papersReadyButton()->title(), QStringLiteral("Copied"));
        QCOMPARE(QApplication::focusWidget(), rig.view->publishButton());
        QCOMPARE(rig.view->findChild<QWidget*>("packHeader"), header.data());
    }

    void aFailedLoadShowsItsWordsAndOnlyTheBackLink()
    {
        ViewRig rig;
        // The page's load is sent once the event loop runs, after this script is in place.
        rig.server.script("GET", "/pelmar/board-packs/*", Reply::detail(404, "This board pack no longer exists."));
        // rig.loaded() is not called in this test, because the load is meant to fail; the words in
        // the placeholder show that the reply has come.
        QTRY_COMPARE(rig.view->placeholderText(), QStringLiteral("This board pack no longer exists."));
        QVERIFY(!rig.view->publishButton());
        QVERIFY(!rig.view->agenda());
        QVERIFY(rig.view->findChild<PlainPress*>("backLink")->isVisible());
    }

    void theLibraryHasNoPackControls()
    {
        // The items are emptied while the four papers stay, so the papers belong to no item. The
        // library still lists them, but without the "otherPapers" heading that a pack would give
        // them.
        ViewRig rig([](QJsonObject& pack) { pack.insert("items", QJsonArray()); }, PortalState::None, true);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->agenda());
        QVERIFY(!rig.view->publishButton());
        QVERIFY(!rig.view->packMenu());
        QVERIFY(!rig.view->agenda()->findChild<QWidget*>("addItem"));
        QVERIFY(!rig.view->agenda()->findChild<QWidget*>("otherPapers"));
        QCOMPARE(rig.view->agenda()->findChildren<QWidget*>(QRegularExpression("^paper:")).size(), 4);
    }

    // A failed save once closed the sheet and lost what was typed.
    void aFailedItemSaveKeepsTheSheetAsTyped()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        // Index 1 is the second item, the management accounts, so its title press opens the sheet
        // checked below.
        rig.view->agenda()->findChildren<TextPress*>("itemTitle").at(1)->click();
        auto* sheet = qobject_cast<ItemSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("Management accounts to 30 September"));
        QVERIFY(sheet->removeButton());
        // "Remove item" sits in the footer, at its leading end, before Cancel and Save.
        QCOMPARE(sheet->footer()->indexOf(sheet->removeButton()), 0);
        // An index in the footer does not show where the button lands, so the sheet is laid out at
        // a real size and the left edges are compared.
        sheet->resize(560, 600);
        sheet->show();
        QTRY_VERIFY(sheet->removeButton()->isVisible());
        QVERIFY(sheet->removeButton()->mapTo(sheet, QPoint(0, 0)).x()
                < sheet->cancelButton()->mapTo(sheet, QPoint(0, 0)).x());
        // Spaces in front and a tab behind: the request must carry the trimmed title, while the
        // field keeps the text as typed after the refusal.
        sheet->titleInput()->setText(QStringLiteral("  Accounts to 30 September\t"));
        rig.server.script("PATCH", "/pelmar/board-items/*", Reply::detail(409, "Another secretary changed this item."));
        sheet->primaryButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Another secretary changed this item."));
        QCOMPARE(rig.dialogs.content(), sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("  Accounts to 30 September\t"));
        // The whole body is compared: presenter and purpose are sent along though just the title
        // was edited.
        QCOMPARE(rig.server.last().json().toObject(),
                 (QJsonObject{{"title", "Accounts to 30 September"}, {"presenter", "Finance director"}, {"purpose", "discussion"}}));

        // The refusal is used up, so the same sheet, still holding its text, now saves and closes.
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QTRY_COMPARE(titlesOf(rig.view.get()).value(1), QStringLiteral("Accounts to 30 September"));
    }

    // Remove item leads the sheet's foot, though the sheet adds it after Cancel and Save: Tab meets it first.
    void removeItemTabsBeforeCancelAndSave()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        rig.view->agenda()->openItemSheet(rig.view->editor().pack()->items.at(0));
        auto* sheet = qobject_cast<ItemSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        // Tab moves the focus within an active window, so the sheet's window is shown and
        // activated before keys are sent.
        sheet->window()->show();
        QApplication::setActiveWindow(sheet->window());
        QVERIFY(QTest::qWaitForWindowActive(sheet->window()));
        sheet->removeButton()->setFocus(Qt::TabFocusReason);
        // The key goes to whatever holds the focus, as a real one would. Qt's default tab order
        // follows the order in which widgets are added, so a button added last comes first just
        // when the order is set on purpose.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet->primaryButton());
    }

    void removingAnItemAsksNamingIt()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        rig.view->agenda()->openItemSheet(rig.view->editor().pack()->items.at(0));
        auto* sheet = qobject_cast<ItemSheet*>(rig.dialogs.content());
        sheet->removeButton()->click();
        QTRY_COMPARE(rig.confirmer.asked,
                     QStringList{"Remove the agenda item \u201CMinutes of the last meeting\u201D? / Remove"});
        // The first question was declined: nothing was sent, and the sheet is still open for a
        // second try.
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-items/*"), 0);
        QCOMPARE(rig.dialogs.content(), sheet);
        rig.confirmer.answer = true;
        sheet->removeButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-items/it-a"));
        QTRY_COMPARE(titlesOf(rig.view.get()).size(), 2);
        // Its paper now belongs to no item.
        QVERIFY(rig.view->agenda()->findChild<QWidget*>("otherPapers"));
    }

    // Remove item is an action of its own: with a blank title it still removes, and while a save runs it is held
    // back; neither leaves anything over that turns the next Save into a removal.
    void removeAndSaveAreSeparateActions()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        // The confirmer agrees from the start, so a removal triggered by mistake would not be
        // stopped by the question and would show up in the DELETE count.
        rig.confirmer.answer = true;
        rig.view->agenda()->openItemSheet(rig.view->editor().pack()->items.at(1));
        auto* sheet = qobject_cast<ItemSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        // While a save runs: Remove waits, and the save stays a save.
        rig.server.script("PATCH", "/pelmar/board-items/*",
                          Reply::detail(409, "Another secretary changed this item.").after(200));
        // The scripted refusal is held back with after(200), which leaves time to look at the
        // sheet while its save is still running.
        sheet->primaryButton()->click();
        QVERIFY(sheet->busy());
        QVERIFY(!sheet->removeButton()->isEnabled());
        // Pressing the disabled button must have no effect, neither now nor later: it must not be
        // remembered and carried out when the save returns.
        sheet->removeButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Another secretary changed this item."));
        QVERIFY(sheet->removeButton()->isEnabled());
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        // Two PATCH requests are the refused save and the repeated one. With no DELETE and three
        // titles left, the press on Remove came to nothing.
        QCOMPARE(rig.server.count("PATCH", "/pelmar/board-items/*"), 2);
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-items/*"), 0);
        QCOMPARE(titlesOf(rig.view.get()).size(), 3);

        // A blank title: Save cannot run, Remove still does.
        rig.view->agenda()->openItemSheet(rig.view->editor().pack()->items.at(0));
        // The first sheet was closed by its save, so the pointer is set to the new one before it
        // is used again.
        sheet = qobject_cast<ItemSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        // Clears the title with keys, as a user would, so the sheet reacts to an edit and turns
        // Save off.
        sheet->titleInput()->lineEdit()->selectAll();
        QTest::keyClick(sheet->titleInput()->lineEdit(), Qt::Key_Delete);
        QVERIFY(!sheet->primaryButton()->isEnabled());
        rig.server.script("DELETE", "/pelmar/board-items/*", Reply::detail(403, "Only the owner can remove it."));
        sheet->removeButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Only the owner can remove it."));
        QCOMPARE(rig.dialogs.content(), sheet);
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral("Minutes"));
        // Follows a refused removal in the same sheet. The next request must be a PATCH, which
        // shows that the removal did not linger; the one DELETE counted below is the refused one.
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-items/*"), 1);
        QCOMPARE(rig.server.last().method, QByteArray("PATCH"));
        QTRY_COMPARE(titlesOf(rig.view.get()).value(0), QStringLiteral("Minutes"));
    }

    // The pack details sheet opens with the pack's details and sends what was edited.
    void detailsSheetSendsWhatWasEdited()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        chooseEntry(rig.view->packMenu(), "Edit details");
        auto* sheet = qobject_cast<PackDetailsSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("Q3 board meeting"));
        QCOMPARE(sheet->dayBox()->shownText(), QStringLiteral("20 Nov 2026"));
        QCOMPARE(sheet->timeBox()->shownText(), QStringLiteral("09:30"));
        QCOMPARE(sheet->venueInput()->text(), QStringLiteral("Head office, Lagos"));
        sheet->titleInput()->setText(QStringLiteral("   "));
        // QLineEdit signals textEdited for typed keys but not for setText, so a key is typed after
        // the text is set. The title is then four spaces, which still counts as blank.
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral(" "));
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral("Q3 meeting "));
        QVERIFY(sheet->primaryButton()->isEnabled());
        // A venue of spaces and a note of line breaks count as blank, and the body expected below
        // has neither key.
        sheet->venueInput()->setText(QStringLiteral("  "));
        sheet->noteArea()->setText(QStringLiteral("\n\n"));
        // The day stays 20 November, when London keeps UTC, so 14:30 goes out as 14:30Z. The next
        // test has a summer date, where the two differ.
        pickTime(sheet->timeBox(), QStringLiteral("14:30"));
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.server.last().method, QByteArray("PATCH"));
        QCOMPARE(rig.server.last().json().toObject(),
                 (QJsonObject{{"title", "Q3 meeting"}, {"meeting_at", "2026-11-20T14:30:00Z"}}));
    }

    // A pack without a date shows empty boxes and sends no date until one is picked; today, picked from the empty
    // box, is a pick like any other.
    void detailsSheetDatesOnlyWhatIsPicked()
    {
        ViewRig rig([](QJsonObject& pack) { pack.remove("meeting_at"); });
        QVERIFY(rig.loaded());
        // Set before the sheet is opened, so that 2 June is today for the sheet.
        rig.clock.set(QDateTime(QDate(2026, 6, 2), QTime(8, 40), QTimeZone::utc())); // 09:40 in London
        rig.view->openDetails();
        auto* sheet = qobject_cast<PackDetailsSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(sheet->dayBox()->looksEmpty());
        QVERIFY(sheet->timeBox()->looksEmpty());
        QVERIFY(!sheet->body().meetingAt);
        // Picking a day also fills the empty time box, with 09:30.
        pickDay(sheet->dayBox(), QDate(2026, 6, 2));
        QCOMPARE(sheet->dayBox()->shownText(), QStringLiteral("2 Jun 2026"));
        QCOMPARE(sheet->timeBox()->shownText(), QStringLiteral("09:30"));
        // London is an hour ahead of UTC in June, so 09:30 becomes 08:30Z, and 18:00 below becomes
        // 17:00Z.
        QCOMPARE(sheet->body().meetingAt, std::optional<QString>("2026-06-02T08:30:00Z"));
        pickTime(sheet->timeBox(), QStringLiteral("18:00"));
        QCOMPARE(sheet->body().meetingAt, std::optional<QString>("2026-06-02T17:00:00Z"));
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.server.last().json().toObject().value("meeting_at").toString(), QStringLiteral("2026-06-02T17:00:00Z"));
        QTRY_VERIFY(rig.view->dateLine().startsWith(QStringLiteral("Tue, 2 June 2026")));
    }

    void removingAPaperAsksFirst()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        auto* row = rig.view->agenda()->findChild<QWidget*>("paper:doc-a");
        chooseEntry(row->findChild<RowMenu*>("paperMenu"), "Remove");
        // The first question is declined, so the paper must still be there for the second try.
        QTRY_COMPARE(rig.confirmer.asked, QStringList{"Remove Draft minutes 14 August.pdf? / Remove"});
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-documents/*"), 0);
        rig.confirmer.answer = true;
        // Looked up again instead of reusing the pointer, since the agenda may have redrawn the
        // row while the question was handled.
        row = rig.view->agenda()->findChild<QWidget*>("paper:doc-a");
        chooseEntry(row->findChild<RowMenu*>("paperMenu"), "Remove");
        QTRY_VERIFY(!rig.view->agenda()->findChild<QWidget*>("paper:doc-a"));
    }

    void papersShowTheirKind_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("pdf") << "doc-a"
                             << "PDF" << QColor(Palette::danger);
        QTest::newRow("sheet") << "doc-b"
                               << "XLS" << QColor(Palette::status::good);
        QTest::newRow("document") << "doc-c"
                                  << "DOC" << QColor(Palette::cobalt);
    }
    void papersShowTheirKind()
    {
        QFETCH(QString, paper);
        ViewRig rig;
        QVERIFY(rig.loaded());
        auto* row = rig.view->agenda()->findChild<QWidget*>(QStringLiteral("paper:") + paper);
        QVERIFY(row);
        auto* tile = row->findChild<KindTile*>();
        QVERIFY(tile);
        // QTEST compares with the named column of the current row, which is why "tag" and "colour"
        // are not fetched above.
        QTEST(tile->tag(), "tag");
        const QImage image = tile->grab().toImage();
        // The point is 2 pixels in from the left edge and half way down, chosen to meet the tile's
        // fill and not the letters of its tag.
        QTEST(image.pixelColor(2, image.height() / 2), "colour");
    }

    void paperMenusOfferTheOtherItems()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        auto* row = rig.view->agenda()->findChild<QWidget*>("paper:doc-d");
        // The paper doc-d belongs to no item, so the three items are offered as targets. Long
        // titles are cut for the menu: "Management accounts to 30 September" has 35 characters and
        // 30 of them are shown.
        QCOMPARE(menuLabels(row->findChild<RowMenu*>("paperMenu")),
                 (QStringList{"Move to 1. Minutes of the last meeting", "Move to 2. Management accounts to 30 Sept",
                              "Move to 3. Report of the audit committee", "Rename", "Replace with a new version", "Remove"}));
        chooseEntry(row->findChild<RowMenu*>("paperMenu"), "Move to 3. Report of the audit committee");
        // It was the one loose paper, so the heading goes once the paper is filed.
        QTRY_VERIFY(!rig.view->agenda()->findChild<QWidget*>("otherPapers"));
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"item_id", "it-c"}}));
    }

    void arrowsAtTheEndsAreOff()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        const QList<ArrowButton*> arrows = rig.view->agenda()->findChildren<ArrowButton*>();
        // Three items with an up and a down arrow each. They come as up, down for one item after
        // the other, so the first and the last of the six are the ones without a place to move to.
        QCOMPARE(arrows.size(), 6);
        QList<bool> enabled;
        for (ArrowButton* arrow : arrows)
            enabled << arrow->isEnabled();
        QCOMPARE(enabled, (QList<bool>{false, true, true, true, true, false}));
        arrows.at(2)->click(); // the second item up
        QTRY_COMPARE(titlesOf(rig.view.get()).value(0), QStringLiteral("Management accounts to 30 September"));
    }

    void linksOpenOnlyOnTheWeb_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://files.boardlyn.test/doc-a" << true;
        QTest::newRow("http") << "http://files.boardlyn.test/doc-a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("smb") << "smb://server/share/paper.pdf" << false;
        QTest::newRow("mailto") << "mailto:someone@example.com" << false;
        // The scheme is allowed but the host is empty, so the scheme alone does not decide.
        QTest::newRow("no host") << "https:///paper.pdf" << false;
    }
    void linksOpenOnlyOnTheWeb()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // Reading from a QJsonArray gives copies, so the changed paper is put back into the list
        // and the list back into the pack.
        ViewRig rig([&](QJsonObject& pack) {
            QJsonArray docs = pack.value("documents").toArray();
            QJsonObject first = docs.at(0).toObject();
            first.insert("url", url);
            docs.replace(0, first);
            pack.insert("documents", docs);
        });
        QVERIFY(rig.loaded());
        rig.view->agenda()->findChild<QWidget*>("paper:doc-a")->findChild<TextPress*>("paperName")->click();
        QCOMPARE(rig.urls.opened.size(), opens ? 1 : 0);

        // The second half puts the same address behind the portal entry, so papers and portal are
        // held to one rule.
        ViewRig portalRig({}, PortalState::On);
        QVERIFY(portalRig.loaded());
        BoardPackEditor::Opened opened{"bp-demo", {}, DeskPortal{url, "KX", true, {}, std::nullopt}, false};
        // This page takes the row's address from the opened value, not from the rig's own view. It
        // uses portalRig's api and tools, so it is declared after the rig and destroyed before it.
        BoardPackEditorView page(*portalRig.api, PackTools{portalRig.dialogs, portalRig.confirmer, portalRig.panels,
                                                           portalRig.clipboard, portalRig.urls, portalRig.clock}, opened);
        page.show();
        QTRY_VERIFY(page.packMenu());
        // Cleared so that the count below covers the menu entry alone.
        portalRig.urls.opened.clear();
        chooseEntry(page.packMenu(), "View the portal");
        QCOMPARE(portalRig.urls.opened.size(), opens ? 1 : 0);
    }

    void deletingThePackAsksThenGoesBack()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        int backs = 0;
        // Counts the signal that leaves the page; it must come after a deletion that succeeded,
        // and once.
        QObject::connect(rig.view.get(), &BoardPackEditorView::back, rig.view.get(), [&] { ++backs; });
        chooseEntry(rig.view->packMenu(), "Delete pack");
        QTRY_COMPARE(rig.confirmer.asked.size(), 1);
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-packs/*"), 0);
        rig.confirmer.answer = true;
        // Now the question is agreed to but the server refuses. The reason shows on the agenda's
        // error line and the page stays open.
        rig.server.script("DELETE", "/pelmar/board-packs/*", Reply::detail(403, "Only the owner can delete it."));
        chooseEntry(rig.view->packMenu(), "Delete pack");
        QTRY_COMPARE(rig.view->agenda()->errorLine()->text(), QStringLiteral("Only the owner can delete it."));
        QCOMPARE(backs, 0);
        // The third try is agreed to and accepted, so the page goes back.
        chooseEntry(rig.view->packMenu(), "Delete pack");
        QTRY_COMPARE(backs, 1);
    }
};

BOARDLYN_TEST(BoardPackEditorViewTest)
#include "BoardPackEditorViewTest.moc"
