#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "Seed.h"
#include "app/AppModel.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "editor/MinutesWord.h"
#include "editor/views/WebEditorEngine.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "onedrive/views/OneDriveViews.h"
#include "routes/Routes.h"
#include "ui/Palette.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {
const bool kEngineReady = [] {
    prepareEditorEngine();
    return true;
}();

// The relative luminance of a colour, for the contrast of a focus ring against the fill under it.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// The strongest contrast with `fill` along the first pixels inside the left edge of `button`, half way down.
double ringContrast(QWidget* button, const QColor& fill)
{
    const QImage shown = button->grab().toImage();
    double best = 1;
    for (int x = 1; x < 6; ++x)
        best = std::max(best,
                        contrast(QColor(shown.pixel(qRound(x * shown.devicePixelRatio()), shown.height() / 2)), fill));
    return best;
}

// The signed-in program over the stand-in, a saved meeting with minutes open on its minutes tab, its editor the
// shipped web page under the real web engine.
struct EditorShell {
    QTemporaryDir settings;
    ServicesRig rig;
    AppServices* services = nullptr;
    std::unique_ptr<BoardlynApp> app;
    AppWindow* shell = nullptr;
    MainView* main = nullptr;
    MeetingPage* page = nullptr;
    MinutesWord* word = nullptr;
    MinutesWordWindow* editor = nullptr;

    bool start()
    {
        rig.options.editorEngine = std::make_unique<WebEditorEngine>(QStringLiteral(":/editor"));
        // OneDrive set up, no account: the header's button offers "Save to OneDrive".
        QFile oneDrive(settings.filePath(QStringLiteral("OneDrive.json")));
        if (!oneDrive.open(QIODevice::WriteOnly)
            || oneDrive.write(QJsonDocument(QJsonObject{{"CLIENT_ID", "11111111-2222-3333-4444-555555555555"},
                                                        {"AUTHORITY", rig.server.baseUrl().toString() + "/common"},
                                                        {"GRAPH", rig.server.baseUrl().toString() + "/v1.0"}})
                                  .toJson())
                < 0)
            return false;
        oneDrive.close();
        rig.options.oneDriveSettingsPath = oneDrive.fileName();
        standin::installServiceRoutes(rig.server);
        standin::setHistory(
            rig.server,
            QJsonArray{QJsonObject{
                {"id", "m-1"},
                {"title", "Audit"},
                {"fileName", ""},
                {"createdAt", "2026-11-18T10:00:00Z"},
                {"minutes", "# Minutes\n\nThe board approved the accounts."},
                {"segments",
                 QJsonArray{QJsonObject{
                     {"speaker", "Ama"}, {"timestamp", "00:00:02"}, {"text", "We open."}, {"part", ""}}}}}});
        services = &rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        services->model().setMeeting(
            TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, QStringLiteral("minutes")});
        app = std::make_unique<BoardlynApp>(*services, false);
        app->setQuitAction([] {});
        shell = app->mainWindow();
        if (!shell)
            return false;
        shell->resize(1380, 860);
        shell->show();
        QApplication::setActiveWindow(shell);
        if (!QTest::qWaitForWindowActive(shell) || !(main = shell->findChild<MainView*>()))
            return false;
        return QTest::qWaitFor(
            [&] {
                page = main->findChild<MeetingPage*>();
                return page && page->minutesTab() && page->minutesTab()->editButton()->isVisible()
                    && page->minutesTab()->editButton()->isEnabled();
            },
            20000);
    }
    // The user leaves the editor and the meeting before the program goes.
    ~EditorShell()
    {
        if (main && main->wordWindow() && page) {
            page->model().setEditing(false);
            QTest::qWaitFor([&] { return !main->wordWindow(); });
        }
        if (services && main) {
            services->model().setMeeting(std::nullopt);
            QTest::qWaitFor([&] { return !main->findChild<MeetingPage*>(); });
        }
    }
    QWidget* editButton() const { return page->minutesTab()->editButton(); }
    // Edit pressed from the keyboard, and the document open in the editor window.
    bool openByKeyboard()
    {
        editButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editButton(), Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return main->wordWindow() && main->wordWindow()->isVisible(); }, 20000))
            return false;
        editor = qobject_cast<MinutesWordWindow*>(main->wordWindow());
        word = qobject_cast<MinutesWord*>(page->model().editor());
        if (!editor || !word)
            return false;
        QTest::qWaitFor([&] { return word->status() == MinutesEditor::Status::ready; }, 60000);
        if (word->status() != MinutesEditor::Status::ready)
            qWarning() << "the editor did not open:" << int(word->status()) << word->statusText();
        // The web engine's start may take the window's activation: the user is back in it.
        QApplication::setActiveWindow(shell);
        return word->status() == MinutesEditor::Status::ready && QTest::qWaitForWindowActive(shell);
    }
    QJsonValue js(const QString& body)
    {
        try {
            return await(word->page().call(body, {}), 10000);
        } catch (const std::exception& error) {
            return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(error.what()));
        }
    }
    // Where the page's keyboard focus is: "ribbon:<name>", "document", or "elsewhere:<name>".
    QString pageFocus()
    {
        return js(QStringLiteral(
                      "const e = document.activeElement;"
                      "if (e && e.classList.contains('ProseMirror')) return 'document';"
                      "const name = e ? (e.getAttribute('aria-label') || e.textContent.trim() || e.title || '') : '';"
                      "return (e && e.closest('.chrome') ? 'ribbon:' : 'elsewhere:') + name;"))
            .toString();
    }
    bool qtFocusInPage() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused && editor->isAncestorOf(focused) && !editor->backButton()->hasFocus()
            && !editor->saveButton()->hasFocus() && focused->metaObject()->className() != QByteArray("OneDriveButton");
    }
    // A key where the keyboard is; with the focus nowhere, on the window (where the user's key would go).
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : shell, Qt::Key(key), modifiers);
    }
    // Presses `key` in the page and waits for the page's focus to move off `from`.
    QString movePageFocus(int key, Qt::KeyboardModifiers modifiers, const QString& from)
    {
        this->key(key, modifiers);
        QString now;
        QTest::qWaitFor([&] { return (now = pageFocus()) != from; }, 5000);
        return now;
    }
    // The enabled controls the ribbon shows now, by name, but for its tabs.
    QSet<QString> ribbonControls()
    {
        const QJsonArray names
            = js(QStringLiteral(
                     "return [...document.querySelectorAll('.chrome button:not(.rtab), .chrome select, .chrome input')]"
                     ".filter((e) => !e.disabled && e.getClientRects().length > 0)"
                     ".map((e) => e.getAttribute('aria-label') || e.textContent.trim() || e.title)"))
                  .toArray();
        QSet<QString> set;
        for (const QJsonValue& name : names)
            set.insert(name.toString());
        return set;
    }
    // Tab from the focused ribbon control on to the document; what it met on the way.
    QSet<QString> tabThroughRibbon()
    {
        QSet<QString> met;
        QString at = pageFocus();
        for (int i = 0; i < 40 && at.startsWith(QLatin1String("ribbon:")); ++i) {
            met.insert(at.mid(7));
            const QString next = movePageFocus(Qt::Key_Tab, Qt::NoModifier, at);
            if (next == at)
                return {QStringLiteral("<Tab did not leave %1>").arg(at)};
            at = next;
        }
        return at == QLatin1String("document") ? met : QSet<QString>{QStringLiteral("<never reached the document>")};
    }
    QString headerState() const { return editor->shownSaveState(); }
    bool dotOn()
    {
        return js(QStringLiteral("return document.querySelector('.dirty-dot').classList.contains('on')")).toBool();
    }
    QString statusLine()
    {
        return js(QStringLiteral("return document.querySelector('.status-msg').textContent")).toString();
    }
};

// Opens the editor and puts the focus on the style list, from the end of the document.
void focusStyleList(EditorShell& e, const QString& list)
{
    QVERIFY(e.start());
    QVERIFY(e.openByKeyboard());
    e.editor->backButton()->setFocus(Qt::TabFocusReason);
    e.key(Qt::Key_F6, Qt::ShiftModifier);
    QTRY_COMPARE(e.pageFocus(), QStringLiteral("document"));
    e.key(Qt::Key_End, Qt::ControlModifier);
    e.js(QStringLiteral("document.querySelector('.style-select').focus()"));
    QTRY_COMPARE(e.pageFocus(), list);
}
} // namespace

class EditorWindowKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(kEngineReady); }

    // From the document the keyboard gets out as in a word processor: Esc to the ribbon and back, Shift+Tab to the
    // ribbon, F6 and Shift+F6 (and with Ctrl) round the header, the ribbon and the document; Tab in the document
    // still types a tab. Every ribbon control is met by Tab and has a name; the header's controls are met too, and the
    // ring on the dark Save shows against its fill.
    void theKeyboardReachesEveryControlFromTheDocument()
    {
        EditorShell e;
        QVERIFY(e.start());
        QVERIFY(e.openByKeyboard());

        // Header to the document and back.
        e.editor->backButton()->setFocus(Qt::TabFocusReason);
        e.key(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_VERIFY(e.qtFocusInPage());
        QTRY_COMPARE(e.pageFocus(), QStringLiteral("document"));
        e.key(Qt::Key_Tab);
        QTRY_VERIFY(e.js(QStringLiteral("return document.querySelector('.doc').textContent.includes('\\t')")).toBool());
        QCOMPARE(e.pageFocus(), QStringLiteral("document"));
        e.key(Qt::Key_F6);
        QTRY_VERIFY(e.editor->backButton()->hasFocus());
        QVERIFY(e.editor->backButton()->showsFocus());

        // Tab round the header reaches Save, whose ring shows on its navy fill, and goes on into the ribbon.
        QSet<QWidget*> header;
        for (int i = 0; i < 4 && !e.editor->saveButton()->hasFocus(); ++i) {
            e.key(Qt::Key_Tab);
            header.insert(QApplication::focusWidget());
        }
        QVERIFY(e.editor->saveButton()->hasFocus());
        auto* oneDrive = e.editor->findChild<OneDriveButton*>();
        QVERIFY(oneDrive && oneDrive->isVisible());
        QVERIFY(header.contains(oneDrive));
        QVERIFY(e.editor->saveButton()->showsFocus());
        QVERIFY2(ringContrast(e.editor->saveButton(), Palette::ink) >= 3.0,
                 qPrintable(QString::number(ringContrast(e.editor->saveButton(), Palette::ink))));
        e.key(Qt::Key_Tab);
        QTRY_VERIFY(e.qtFocusInPage());
        QTRY_COMPARE(e.pageFocus(), QStringLiteral("ribbon:Home"));

        // Esc from the ribbon goes to the document.
        QCOMPARE(e.movePageFocus(Qt::Key_Escape, Qt::NoModifier, e.pageFocus()), QStringLiteral("document"));

        // Each tab of the ribbon: Esc from the document lands on the tab shown, the arrows of Tab and Shift+Tab reach
        // the next, and every control it shows is met by Tab, named, on the way to the document.
        const QStringList tabs{QStringLiteral("Home"), QStringLiteral("Insert"), QStringLiteral("View")};
        QSet<QString> met;
        for (const QString& tab : {QStringLiteral("Insert"), QStringLiteral("View"), QStringLiteral("Home")}) {
            const QString shownTab = e.movePageFocus(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("document"));
            QVERIFY2(tabs.contains(shownTab.mid(7)), qPrintable(shownTab));
            const int steps = int(tabs.indexOf(tab) - tabs.indexOf(shownTab.mid(7)));
            for (int i = 0; i < std::abs(steps); ++i)
                e.movePageFocus(Qt::Key_Tab, steps < 0 ? Qt::ShiftModifier : Qt::NoModifier, e.pageFocus());
            QTRY_COMPARE(e.pageFocus(), QStringLiteral("ribbon:") + tab);
            e.key(Qt::Key_Space);
            QTRY_VERIFY(
                e.js(QStringLiteral("return !document.querySelector('.rpanel[data-tab=\"%1\"]').hidden").arg(tab))
                    .toBool());
            const QSet<QString> shown = e.ribbonControls();
            const QSet<QString> reached = e.tabThroughRibbon();
            QVERIFY2(reached.contains(shown),
                     qPrintable(tab + u':' + QStringList((shown - reached).values()).join(u'|') + u' '
                                + QStringList((reached - shown).values()).join(u'|')));
            met += reached;
        }
        QVERIFY(!met.contains(QString()));
        for (const char* name : {"Home", "Insert", "View", "Assistant", "Paragraph style", "Bold (Ctrl+B)",
                                 "Italic (Ctrl+I)", "Underline (Ctrl+U)", "Bulleted list", "Numbered list",
                                 "Align left", "Center", "Align right", "Justify", "Table", "Zoom in"})
            QVERIFY2(met.contains(QLatin1String(name)), name);

        // Shift+Tab leaves the document backwards into the ribbon; Esc goes back to the document.
        QCOMPARE(e.pageFocus(), QStringLiteral("document"));
        QVERIFY(e.movePageFocus(Qt::Key_Tab, Qt::ShiftModifier, QStringLiteral("document"))
                    .startsWith(QLatin1String("ribbon:")));
        QCOMPARE(e.movePageFocus(Qt::Key_Escape, Qt::NoModifier, e.pageFocus()), QStringLiteral("document"));

        // The F6 round both ways, with and without Ctrl: document, header, ribbon, document; and back.
        const struct {
            Qt::KeyboardModifiers modifiers;
            const char* after;
        } round[] = {{Qt::NoModifier, "header"},        {Qt::NoModifier, "ribbon"},
                     {Qt::ControlModifier, "document"}, {Qt::ShiftModifier, "ribbon"},
                     {Qt::ShiftModifier, "header"},     {Qt::ShiftModifier | Qt::ControlModifier, "document"}};
        for (const auto& step : round) {
            e.key(Qt::Key_F6, step.modifiers);
            if (step.after == QByteArray("header")) {
                QTRY_VERIFY(e.editor->backButton()->hasFocus());
            } else {
                QTRY_VERIFY(e.qtFocusInPage());
                if (step.after == QByteArray("document"))
                    QTRY_COMPARE(e.pageFocus(), QStringLiteral("document"));
                else
                    QTRY_VERIFY(e.pageFocus().startsWith(QLatin1String("ribbon:")));
            }
        }
    }

    // The style list from the keyboard: the arrows move the choice and change nothing in the document, Esc takes the
    // choice back, Enter applies it once with the focus left on the list.
    void theStyleListAppliesOnEnter()
    {
        EditorShell e;
        const QString list = QStringLiteral("ribbon:Paragraph style");
        focusStyleList(e, list);
        if (QTest::currentTestFailed())
            return;
        const auto chosen
            = [&] { return e.js(QStringLiteral("return document.querySelector('.style-select').value")); };
        const auto shown = [&] { return e.js(QStringLiteral("return document.querySelector('.doc').innerHTML")); };
        const QJsonValue style = chosen();
        const QJsonValue before = shown();
        // Towards the end of the list unless the paragraph's style is last in it.
        const Qt::Key move = e.js(QStringLiteral("const s = document.querySelector('.style-select');"
                                                 "return s.selectedIndex < s.options.length - 1"))
                                 .toBool()
            ? Qt::Key_Down
            : Qt::Key_Up;

        e.key(move);
        QTRY_VERIFY(chosen() != style);
        e.key(move == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
        e.key(move);
        QTRY_VERIFY(chosen() != style);
        QCOMPARE(shown(), before);
        QCOMPARE(e.pageFocus(), list);
        QCOMPARE(e.headerState(), QStringLiteral("Saved"));
        e.key(Qt::Key_Escape);
        QTRY_COMPARE(chosen(), style);
        QCOMPARE(e.pageFocus(), list);
        QCOMPARE(shown(), before);

        e.key(move);
        QTRY_VERIFY(chosen() != style);
        const QJsonValue picked = chosen();
        e.key(Qt::Key_Return);
        QTRY_VERIFY(shown() != before);
        QCOMPARE(e.pageFocus(), list);
        QCOMPARE(chosen(), picked);
        QTRY_VERIFY(e.headerState() != QStringLiteral("Saved"));
        // One edit: a single undo puts the document back as it was before the arrows.
        e.js(QStringLiteral("document.querySelector('[data-cmd=\"undo\"]').click()"));
        QTRY_COMPARE(shown(), before);
    }

    // An arrow moves the choice, then the list opened (by the mouse or Alt+Down) and a style picked from it: the pick
    // applies at once, and leaving the list keeps it.
    void theStyleListAppliesAPickFromTheOpenList_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("opened by the mouse") << true;
        QTest::newRow("opened by Alt+Down") << false;
    }
    void theStyleListAppliesAPickFromTheOpenList()
    {
        QFETCH(bool, mouse);
        EditorShell e;
        const QString list = QStringLiteral("ribbon:Paragraph style");
        focusStyleList(e, list);
        if (QTest::currentTestFailed())
            return;
        const auto chosen
            = [&] { return e.js(QStringLiteral("return document.querySelector('.style-select').value")); };
        const auto shown = [&] { return e.js(QStringLiteral("return document.querySelector('.doc').innerHTML")); };
        const QJsonValue style = chosen();
        const QJsonValue before = shown();
        const bool down = e.js(QStringLiteral("const s = document.querySelector('.style-select');"
                                              "return s.selectedIndex < s.options.length - 1"))
                              .toBool();
        const Qt::Key move = down ? Qt::Key_Down : Qt::Key_Up;
        e.key(move);
        QTRY_VERIFY(chosen() != style);
        QCOMPARE(shown(), before);

        if (mouse) {
            const QJsonArray box = e.js(QStringLiteral("const r = document.querySelector('.style-select')"
                                                       ".getBoundingClientRect();"
                                                       "return [r.left + r.width / 2, r.top + r.height / 2]"))
                                       .toArray();
            QWidget* page = QApplication::focusWidget();
            QVERIFY(page && box.size() == 2);
            QTest::mouseClick(page, Qt::LeftButton, {},
                              QPoint(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble())));
        } else {
            e.key(Qt::Key_Down, Qt::AltModifier);
        }
        // A style picked from the open list.
        const auto listOpen = [] {
            const QWindowList windows = QGuiApplication::topLevelWindows();
            return std::any_of(windows.begin(), windows.end(),
                               [](QWindow* window) { return window->isVisible() && window->type() == Qt::Popup; });
        };
        QTRY_VERIFY(listOpen());
        e.key(move);
        e.key(Qt::Key_Return);
        QTRY_VERIFY(!listOpen());
        QTRY_VERIFY(shown() != before);
        QVERIFY(chosen() != style);
        const QJsonValue picked = chosen();
        QTRY_VERIFY(e.headerState() != QStringLiteral("Saved"));
        // Leaving the list keeps the pick.
        e.key(Qt::Key_Escape);
        e.key(Qt::Key_Escape);
        QTRY_COMPARE(e.pageFocus(), QStringLiteral("document"));
        QCOMPARE(chosen(), picked);
        QVERIFY(shown() != before);
    }

    // Tab and Shift+Tab go one order in the editor window: from the header's ‹ by Tab through the header, the ribbon
    // and into the document, and from the document by Shift+Tab back through the same stops in reverse, to ‹.
    void tabAndShiftTabGoOneOrder()
    {
        EditorShell e;
        QVERIFY(e.start());
        QVERIFY(e.openByKeyboard());
        // Where the keyboard is: a header control, or the page's part.
        const auto stop = [&] {
            QWidget* focused = QApplication::focusWidget();
            if (focused == e.editor->backButton())
                return QStringLiteral("header:back");
            if (focused == e.editor->saveButton())
                return QStringLiteral("header:save");
            if (focused && focused->metaObject()->className() == QByteArray("OneDriveButton"))
                return QStringLiteral("header:onedrive");
            return e.qtFocusInPage() ? e.pageFocus() : QStringLiteral("elsewhere");
        };
        const auto press = [&](Qt::KeyboardModifiers modifiers, const QString& from) {
            e.key(Qt::Key_Tab, modifiers);
            QString now;
            // The page lets go of its focus before the header takes it: a stop is where the focus comes to rest.
            QTest::qWaitFor([&] { return (now = stop()) != from && !now.startsWith(QLatin1String("elsewhere")); },
                            5000);
            return now;
        };
        e.editor->backButton()->setFocus(Qt::TabFocusReason);
        QStringList forward{stop()};
        while (forward.size() < 60 && forward.constLast() != QLatin1String("document"))
            forward.append(press(Qt::NoModifier, forward.constLast()));
        QCOMPARE(forward.constLast(), QStringLiteral("document"));
        QVERIFY2(forward.contains(QStringLiteral("header:save")) && forward.contains(QStringLiteral("ribbon:Home")),
                 qPrintable(forward.join(u'|')));
        QStringList backward{stop()};
        while (backward.size() < forward.size() && backward.constLast() != QLatin1String("header:back"))
            backward.append(press(Qt::ShiftModifier, backward.constLast()));
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward.join(u'|'), forward.join(u'|'));
    }

    // Back or Save pressed from the keyboard: the editor goes and the keyboard is on the page's Edit again, which
    // shows it.
    void closingByKeyboardGivesEditTheFocus_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("back") << false;
        QTest::newRow("save") << true;
    }
    void closingByKeyboardGivesEditTheFocus()
    {
        QFETCH(bool, save);
        EditorShell e;
        QVERIFY(e.start());
        QVERIFY(e.openByKeyboard());
        PlainPress* button = save ? static_cast<PlainPress*>(e.editor->saveButton()) : e.editor->backButton();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(!e.main->wordWindow());
        QTRY_VERIFY(e.editButton()->hasFocus());
        QVERIFY(static_cast<PlainPress*>(e.editButton())->showsFocus());
    }

    // The header, the document's unsaved dot and its status line tell one save state: typed, none says saved; saved
    // once the stand-in has the text; a failed save leaves none saying saved.
    void theSaveStateIsOneInAllThree()
    {
        EditorShell e;
        QVERIFY(e.start());
        QVERIFY(e.openByKeyboard());
        QCOMPARE(e.headerState(), QStringLiteral("Saved"));
        QStringList headerSaid;
        QList<standin::Request> patches;
        bool replied = false;
        QObject watching; // goes before what it writes to
        connect(&e.page->model(), &MeetingModel::changed, &watching, [&] { headerSaid.append(e.headerState()); });
        connect(&e.rig.server, &standin::StandIn::requestReceived, &watching, [&](const standin::Request& request) {
            if (request.method == "PATCH" && request.path().startsWith("/history/"))
                patches.append(request);
        });
        connect(&e.rig.server, &standin::StandIn::replySent, &watching, [&](const standin::Request& request, int) {
            if (request.method == "PATCH" && request.path().startsWith("/history/"))
                replied = true;
        });
        // The stand-in takes a moment over the save, as a service does.
        e.rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::empty(204).after(1500));

        e.editor->backButton()->setFocus(Qt::TabFocusReason);
        e.key(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(e.pageFocus(), QStringLiteral("document"));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Noted."));
        QTRY_COMPARE(e.headerState(), QStringLiteral("Unsaved changes"));
        QTRY_VERIFY(e.dotOn());
        QTRY_COMPARE(e.statusLine(), QStringLiteral("Unsaved changes"));

        // The autosave: saving in all three while the stand-in has the text but has not answered.
        QTRY_VERIFY_WITH_TIMEOUT(!patches.isEmpty(), 10000);
        QVERIFY(patches.last().json().toObject().value("minutes").toString().contains(QLatin1String("Noted.")));
        QCOMPARE(e.headerState(), QStringLiteral("Saving\u2026"));
        QVERIFY(e.dotOn());
        QCOMPARE(e.statusLine(), QStringLiteral("Saving\u2026"));
        QVERIFY(!replied);
        QVERIFY2(!headerSaid.contains(QStringLiteral("Saved")), qPrintable(headerSaid.join(u'|')));

        // Answered: saved in all three.
        QTRY_COMPARE(e.headerState(), QStringLiteral("Saved"));
        QVERIFY(replied);
        QTRY_VERIFY(!e.dotOn());
        QVERIFY(e.statusLine().startsWith(QLatin1String("Saved at ")));

        // A save the service refuses: none says saved.
        headerSaid.clear();
        e.rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::detail(500, QStringLiteral("Down")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Again."));
        QTRY_COMPARE_WITH_TIMEOUT(e.headerState(), QStringLiteral("Not saved"), 10000);
        QTRY_VERIFY(e.dotOn());
        QTRY_VERIFY2(e.statusLine().startsWith(QStringLiteral("Couldn\u2019t save")), qPrintable(e.statusLine()));
        QVERIFY2(!headerSaid.contains(QStringLiteral("Saved")), qPrintable(headerSaid.join(u'|')));
    }
};

BOARDLYN_TEST(EditorWindowKeysTest)
#include "EditorWindowKeysTest.moc"
