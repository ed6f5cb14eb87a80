#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "library/NativeHistoryService.h"
#include "minutes/generation/AddTranscriptPicker.h"
#include "minutes/generation/views/AddTranscriptView.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "minutes/generation/views/MinutesProgressView.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "ui/DSDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>

namespace {

QJsonObject savedMeeting(const QString& id, const QString& title, const QString& createdAt, const QString& speaker)
{
    return QJsonObject{{"id", id}, {"title", title}, {"fileName", ""}, {"createdAt", createdAt},
                       {"segments", QJsonArray{QJsonObject{{"speaker", speaker}, {"timestamp", "00:00:02"},
                                                           {"text", "Said by " + speaker}, {"part", ""}}}}};
}

// A meeting with its minutes side, a dialog presenter and the stand-in behind them.
struct DialogRig {
    NetFixture f;
    MinutesStreamRouter router{f.network, f.server.baseUrl(), f.tokens, f.refresher};
    MinutesLayoutStore store{*f.minutes};
    MeetingMinutes minutes{router, [this] { return f.tokens.token(); }, store};
    NativeHistoryService history{f.network, f.server.baseUrl(), f.tokens, f.refresher, f.events};
    FakeFilePanels panels;
    DeskDialogs dialogs;
    FakeClock clock{QDateTime(QDate(2026, 11, 20), QTime(9, 0), QTimeZone::utc()), QTimeZone::utc()};
    QPointer<GetMinutesDialog> dialog;
    std::unique_ptr<QWidget> window; // declared last: its dialog layer goes first

    DialogRig()
    {
        standin::installMinutesRoutes(f.server);
        standin::setMinutesStreamPacing(f.server, 400, 1);
        standin::installTemplatesRoutes(f.server);
        standin::installLibraryRoutes(f.server);
        standin::setHistory(f.server, QJsonArray{savedMeeting("later", "Board, part 2", "2026-11-18T14:00:00Z", "Cy"),
                                                 savedMeeting("m-open", "Open", "2026-11-18T10:00:00Z", "Ama"),
                                                 savedMeeting("earlier", "Board, part 1", "2026-11-18T09:00:00Z", "Bo")});
        NativeTranscriptionResult result;
        NativeTranscriptSegment own;
        own.speaker = QStringLiteral("Ama");
        own.timestamp = QStringLiteral("00:10:00");
        own.text = QStringLiteral("We open.");
        result.segments = {own};
        minutes.setMeeting({QStringLiteral("Board, November"), QStringLiteral("2026-11-18T10:00:00Z"), result,
                            QStringLiteral("m-open")});
    }

    // The dialogs over a main window of the size users see, as the app shows them.
    void showWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1380, 860);
        new DeskDialogLayer(window.get(), dialogs);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    GetMinutesDialog* open()
    {
        dialog = new GetMinutesDialog(GetMinutesContext{minutes, {store, *f.pelmar, nullptr, panels, dialogs},
                                                        history, clock});
        dialogs.open(dialog);
        return dialog;
    }
};

} // namespace

class GetMinutesDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole road: two saved meetings added, one moved up, a brief line, a switch off, write; the request
    // carries the transcripts in that order and the switch lines after the brief.
    void writesTheChosenMinutes()
    {
        DialogRig rig;
        GetMinutesDialog* dialog = rig.open();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Get minutes"));
        QCOMPARE(dialog->writeButton()->title(), QStringLiteral("Write minutes"));
        QVERIFY(dialog->moveUpButtons().isEmpty());
        QTRY_VERIFY(dialog->layoutCard()); // the firm's layout arrives

        dialog->addTranscriptButton()->click();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Add a transcript"));
        AddTranscriptView* add = dialog->addView();
        QTRY_COMPARE(add->rows().size(), 2); // the open meeting is left out
        QVERIFY(!add->addButton()->isEnabled());
        add->rows().at(0)->click(); // "Board, part 2"
        add->rows().at(1)->click(); // "Board, part 1"
        QCOMPARE(add->addButton()->title(), QStringLiteral("Add 2 transcripts"));
        add->addButton()->click();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Get minutes"));
        QCOMPARE(rig.minutes.sources().size(), 3);
        QCOMPARE(rig.minutes.sources().at(1).item->id, QStringLiteral("earlier")); // oldest first
        QCOMPARE(dialog->writeButton()->title(), QStringLiteral("Write minutes from 3 transcripts"));

        QCOMPARE(dialog->moveUpButtons().size(), 2);
        dialog->moveUpButtons().at(0)->click(); // "earlier" goes first, this meeting second
        QCOMPARE(rig.minutes.sources().at(0).item->id, QStringLiteral("earlier"));
        QCOMPARE(dialog->removeButtons().size(), 2);

        QTest::keyClicks(dialog->briefField(), QStringLiteral("  Spell it Okafor "));
        QVERIFY(dialog->briefAddButton()->isEnabled());
        QTest::keyClick(dialog->briefField(), Qt::Key_Return);
        QCOMPARE(dialog->briefField()->text(), QString());
        QCOMPARE(dialog->instructionChips().size(), 1);
        QCOMPARE(dialog->suggestionChips().size(), 2);
        dialog->suggestionChips().at(0)->click();
        QCOMPARE(dialog->suggestionChips().size(), 1);
        dialog->instructionChips().at(1)->removeButton()->click();
        QCOMPARE(dialog->suggestionChips().size(), 2);
        dialog->attendanceSwitch()->click();
        dialog->formatChips().at(1)->click(); // Board

        dialog->writeButton()->click();
        QVERIFY(!rig.dialogs.isOpen());
        QTRY_VERIFY(rig.dialog.isNull());
        QTRY_VERIFY(rig.minutes.session().didComplete());
        const QJsonObject body =
            rig.f.server.requests("POST", standin::kMinutesStreamPath).constLast().json().toObject();
        QStringList speakers, sources;
        for (const QJsonValue& segment : body.value("segments").toArray()) {
            speakers.append(segment.toObject().value("speaker").toString());
            sources.append(segment.toObject().value("source").toString());
        }
        QCOMPARE(speakers, (QStringList{"Bo", "Ama", "Cy"}));
        QCOMPARE(sources, (QStringList{"0", "1", "2"}));
        QCOMPARE(body.value("templateName").toString(), QStringLiteral("Board Meeting Template"));
        QCOMPARE(body.value("instructions").toArray(),
                 (QJsonArray{"Spell it Okafor", "Leave out the attendance and apologies.",
                             "End with the action items, each with its owner and due date where stated."}));
        QCOMPARE(rig.minutes.instructions(), QStringList{"Spell it Okafor"});

        // Opened again, the dialog starts from the last request.
        GetMinutesDialog* again = rig.open();
        QVERIFY(again->formatChips().at(1)->isSelected());
        QCOMPARE(again->instructionChips().size(), 1);
        QVERIFY(again->attendanceSwitch()->isOn());
    }

    // The saved meetings come in after the picker is on screen: the list grows to show them, and they can be ticked.
    void addTranscriptListFillsAfterALateReply()
    {
        DialogRig rig;
        rig.showWindow();
        const QJsonArray saved{savedMeeting("later", "Board, part 2", "2026-11-18T14:00:00Z", "Cy"),
                               savedMeeting("earlier", "Board, part 1", "2026-11-18T09:00:00Z", "Bo")};
        rig.f.server.script("GET", "/history", standin::Reply::json(QJsonObject{{"items", saved}, {"hasMore", false}}).after(300));
        GetMinutesDialog* dialog = rig.open();
        dialog->addTranscriptButton()->click();
        AddTranscriptView* add = dialog->addView();
        QVERIFY(add);
        QTRY_VERIFY(add->stateText()->isVisible()); // still loading, on screen
        QVERIFY(add->rows().isEmpty());
        QTRY_COMPARE(add->rows().size(), 2);
        for (PlainPress* row : add->rows()) {
            QTRY_VERIFY(row->isVisible());
            QTRY_COMPARE(row->visibleRegion().boundingRect().size(), row->size());
        }
        QTest::mouseClick(add->rows().at(1), Qt::LeftButton);
        QCOMPARE(add->addButton()->title(), QStringLiteral("Add 1 transcript"));
        QTRY_COMPARE(add->addButton()->visibleRegion().boundingRect().size(), add->addButton()->size());
    }

    // A meeting ticked and unticked from the keyboard: the focus stays on its row, which shows the tick each time.
    void keyboardTickKeepsTheFocusOnTheRow()
    {
        DialogRig rig;
        rig.showWindow();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        GetMinutesDialog* dialog = rig.open();
        dialog->addTranscriptButton()->click();
        AddTranscriptView* add = dialog->addView();
        QTRY_COMPARE(add->rows().size(), 2);
        const QPointer<PlainPress> row = add->rows().at(1);
        QTRY_VERIFY(row->isVisible());
        row->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasFocus());
        for (const QString& title : {QStringLiteral("Add 1 transcript"), QStringLiteral("Add")}) {
            QTest::keyClick(row, Qt::Key_Space);
            QCOMPARE(add->addButton()->title(), title);
            QVERIFY(row);
            QCOMPARE(add->rows().at(1), row.data());
            QVERIFY(row->hasFocus());
        }
    }

    // Move up pressed from the keyboard: the row goes up with the focus on its Move up; at the top the focus stays in
    // the row, on its Remove, and Tab goes on through the list in its new order.
    void moveUpKeepsTheFocusInItsRow()
    {
        DialogRig rig;
        rig.showWindow();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        GetMinutesDialog* dialog = rig.open();
        dialog->addTranscriptButton()->click();
        AddTranscriptView* add = dialog->addView();
        QTRY_COMPARE(add->rows().size(), 2);
        for (PlainPress* row : add->rows())
            row->click();
        add->addButton()->click();
        const auto order = [&rig] {
            QStringList ids;
            for (const MinutesSource& source : rig.minutes.sources())
                ids << (source.item ? source.item->id : QStringLiteral("this"));
            return ids;
        };
        QCOMPARE(order(), (QStringList{"this", "earlier", "later"}));
        const QPointer<SquareIconButton> up = dialog->moveUpButtons().at(1);
        QTRY_VERIFY(up->isVisible());
        up->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(up->hasFocus());
        QTest::keyClick(up, Qt::Key_Space);
        QCOMPARE(order(), (QStringList{"this", "later", "earlier"}));
        QVERIFY(up);
        QVERIFY(up->hasFocus());
        QTest::keyClick(up, Qt::Key_Space);
        QCOMPARE(order(), (QStringList{"later", "this", "earlier"}));
        QVERIFY(up && up->isHidden());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->parentWidget() == up->parentWidget());
        QCOMPARE(focused->accessibleName(), QStringLiteral("Remove"));
        QTest::keyClick(focused, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->moveUpButtons().at(0)); // this meeting's, second now
    }

    // A suggestion, or a line's remove, pressed from the keyboard goes with its line: the focus goes back to the
    // brief's field, not to the top of the dialog.
    void aBriefChipPressedLeavesTheFocusInTheBrief()
    {
        DialogRig rig;
        rig.showWindow();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        GetMinutesDialog* dialog = rig.open();
        QTRY_VERIFY(dialog->briefField()->hasFocus()); // where the dialog starts
        PillButton* suggestion = dialog->suggestionChips().at(0);
        suggestion->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(suggestion->hasFocus());
        QTest::keyClick(suggestion, Qt::Key_Space);
        QCOMPARE(dialog->instructionChips().size(), 1);
        QCOMPARE(QApplication::focusWidget(), dialog->briefField());
        PlainPress* remove = dialog->instructionChips().at(0)->removeButton();
        QTRY_VERIFY(remove->isVisible());
        remove->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(remove->hasFocus());
        QTest::keyClick(remove, Qt::Key_Space);
        QVERIFY(dialog->instructionChips().isEmpty());
        QCOMPARE(QApplication::focusWidget(), dialog->briefField());
    }

    // A long line of the brief is cut short inside the dialog: its remove button stays whole, in view, and works.
    void longBriefChipKeepsItsRemoveButton()
    {
        DialogRig rig;
        rig.showWindow();
        GetMinutesDialog* dialog = rig.open();
        const QString line = QStringLiteral("Call every director by the full name on the register, never a first "
                                            "name or a nickname, and keep the titles they use in letters");
        dialog->form().addInstruction(line);
        QCOMPARE(dialog->instructionChips().size(), 1);
        InstructionChip* chip = dialog->instructionChips().first();
        QTRY_VERIFY(chip->isVisible());
        QWidget* body = dialog->frame()->content();
        QTRY_VERIFY(QRect(QPoint(0, 0), body->size()).contains(QRect(chip->mapTo(body, QPoint(0, 0)), chip->size())));
        QCOMPARE(chip->toolTip(), line);
        PlainPress* remove = chip->removeButton();
        dialog->frame()->findChild<FitScrollArea*>()->ensureWidgetVisible(chip); // the form may scroll at this height
        QTRY_COMPARE(remove->visibleRegion().boundingRect().size(), remove->size());
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(dialog->form().brief().isEmpty());
    }

    // The layout card leads to the layout steps in place; the back arrow and a finished pick come back, and the
    // pick stays in the dialog until "Write minutes".
    void layoutStepsInPlace()
    {
        DialogRig rig;
        GetMinutesDialog* dialog = rig.open();
        QTRY_VERIFY(dialog->layoutCard());
        QCOMPARE(dialog->letterheadButton()->title(), QStringLiteral("Add letterhead"));
        dialog->templateChangeButton()->click();
        QVERIFY(dialog->stepsView());
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Template"));
        QVERIFY(dialog->frame()->backButton());
        dialog->frame()->backButton()->click();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Get minutes"));

        dialog->letterheadButton()->click();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Add a letterhead"));
        dialog->frame()->backButton()->click();
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Letterhead"));
        LayoutSteps& steps = dialog->stepsView()->steps();
        steps.selectLetterhead(QStringLiteral("none"));
        Q_EMIT steps.done(LayoutPick{QStringLiteral("builtin:modern"), QStringLiteral("none")});
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Get minutes"));
        QCOMPARE(dialog->form().pick().templateRef, std::optional<QString>("builtin:modern"));
        QCOMPARE(rig.minutes.layoutPick(), LayoutPick{});
    }

    // The writing view appends the text as it comes and shows the process log and the end.
    void progressView()
    {
        DialogRig rig;
        MinutesProgressView view(rig.minutes.session());
        GetMinutesChoice choice;
        choice.format = QStringLiteral("Summary Minutes Template");
        rig.minutes.writeMinutes(choice);
        QVERIFY(view.stopButton()->isEnabled());
        QTRY_VERIFY(view.logLines() >= 2);
        QTRY_VERIFY(!rig.minutes.session().isLoading());
        QCOMPARE(view.textView()->toPlainText(), standin::demoMinutesText());
        QVERIFY(!view.stopButton()->isEnabled());

        rig.f.server.script("POST", standin::kMinutesStreamPath, standin::Reply::detail(500, "down"));
        rig.minutes.writeMinutes(choice);
        QTRY_VERIFY(!rig.minutes.session().isLoading());
        QCOMPARE(view.textView()->toPlainText(), QString());
        QCOMPARE(view.errorText()->text(), QStringLiteral("Minutes request failed (HTTP 500)."));
    }
};
BOARDLYN_TEST(GetMinutesDialogTest)
#include "GetMinutesDialogTest.moc"
