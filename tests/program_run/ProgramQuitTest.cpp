#include "ProgramRun.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
constexpr int kEndMs = 20000;
// The page asks who the meeting is shared with again within its poll, 20 s at most.
constexpr int kStartMs = 60000;
const QString kMeeting = QStringLiteral("m-quit");

// A meeting with minutes, shared with the demo user, who may edit them: editing takes the service's lock, which the
// last work gives back.
void seedMeeting(standin::StandIn& server)
{
    QJsonArray history = standin::history(server);
    history.prepend(QJsonObject{
        {"id", kMeeting},
        {"title", "Quarterly board"},
        {"fileName", ""},
        {"createdAt", "2026-11-18T10:00:00Z"},
        {"minutes", "# Minutes\n\nPresent: the board."},
        {"segments",
         QJsonArray{QJsonObject{{"speaker", "Ama"}, {"timestamp", "00:00:02"}, {"text", "We open."}, {"part", ""}}}}});
    standin::setHistory(server, history);
    const QJsonObject owner{{"user_id", "u-9"}, {"name", "Amara Obi"}, {"you", false}};
    standin::setMeetingSharing(server, kMeeting,
                               QJsonObject{{"access", "edit"},
                                           {"owner", owner},
                                           {"people",
                                            QJsonArray{QJsonObject{{"share_id", "s1"},
                                                                   {"user_id", "u-you"},
                                                                   {"name", "Dana Demo"},
                                                                   {"email", "demo@boardlyn.test"},
                                                                   {"access", "edit"},
                                                                   {"you", true}}}}});
}

// Presses Ctrl+Q in the program's window as a keyboard does: the window takes the keyboard focus, and the X server
// hands it the key.
bool pressCtrlQ(qint64 pid)
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const auto atom = [x](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(name)), name), nullptr), &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_setup_t* setup = xcb_get_setup(x);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // The program's largest window on screen: the main window, or the editor over it.
    xcb_window_t target = XCB_WINDOW_NONE;
    int largest = 0;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, screen->root), nullptr), &free);
    if (tree) {
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> owner(
                xcb_get_property_reply(x, xcb_get_property(x, 0, windows[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                                       nullptr),
                &free);
            if (!owner || xcb_get_property_value_length(owner.get()) != 4
                || *static_cast<const uint32_t*>(xcb_get_property_value(owner.get())) != uint32_t(pid))
                continue;
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, windows[i]), nullptr), &free);
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
                xcb_get_geometry_reply(x, xcb_get_geometry(x, windows[i]), nullptr), &free);
            if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            if (geometry->width * geometry->height > largest) {
                largest = geometry->width * geometry->height;
                target = windows[i];
            }
        }
    }
    // The key that types "q".
    xcb_keycode_t q = 0;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
        xcb_get_keyboard_mapping_reply(
            x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr),
        &free);
    if (mapping) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int count = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
        for (int i = 0; i < count && !q; i += mapping->keysyms_per_keycode)
            if (syms[i] == 'q')
                q = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    }
    const bool found = target != XCB_WINDOW_NONE && q;
    if (found) {
        // The window has the keyboard, as after a click in it.
        xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t key = {};
            key.response_type = type;
            key.detail = q;
            key.time = XCB_CURRENT_TIME;
            key.root = screen->root;
            key.event = target;
            key.child = XCB_WINDOW_NONE;
            key.same_screen = 1;
            key.state = XCB_MOD_MASK_CONTROL;
            xcb_send_event(x, 1, target, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&key));
        }
        xcb_flush(x);
    }
    xcb_disconnect(x);
    return found;
}

// Presses Ctrl+Q until the program ends: a press before the window has the focus does nothing.
bool quitWithCtrlQ(ProgramRun& run)
{
    QElapsedTimer sinceLast;
    return QTest::qWaitFor(
        [&] {
            if (run.program.state() == QProcess::NotRunning)
                return true;
            if (!sinceLast.isValid() || sinceLast.elapsed() > 500) {
                pressCtrlQ(run.program.processId());
                sinceLast.start();
            }
            return false;
        },
        kEndMs);
}

// Whether the minutes were read again after the editing lock was taken, and the page went on to ask who the meeting
// is shared with: the editor window is open on them.
bool editingBegan(const standin::StandIn& server)
{
    const QByteArray meeting = (QStringLiteral("/history/") + kMeeting).toUtf8();
    int step = 0;
    for (const standin::Request& request : server.requests()) {
        const QByteArray asked = request.method + ' ' + request.path();
        if (step == 0 && asked == "POST " + meeting + "/lock")
            step = 1;
        else if (step == 1 && asked == "GET " + meeting)
            step = 2;
        else if (step == 2 && asked == "GET " + meeting + "/people")
            return true;
    }
    return false;
}
} // namespace

// The program ends cleanly however it is told to (Ctrl+Q, SIGTERM) with a meeting open, its minutes open in the
// editor window, or a company open, and what is still to reach the service does first.
class ProgramQuitTest : public QObject {
    Q_OBJECT
    PrivateKeyring m_keyring;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("BOARDLYN_PROGRAM").isEmpty());
        const QString failed = m_keyring.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void endsCleanlyWithTheLastWorkDone_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("end");
        for (const char* end : {"Ctrl+Q", "SIGTERM"}) {
            QTest::addRow("meeting page, %s", end) << "meeting" << end;
            QTest::addRow("minutes editor, %s", end) << "minutes" << end;
        }
    }
    void endsCleanlyWithTheLastWorkDone()
    {
        QFETCH(QString, place);
        QFETCH(QString, end);
        ProgramRun run;
        seedMeeting(run.server);
        QVERIFY(run.signIn());
        run.launch(place + u':' + kMeeting);
        QVERIFY2(run.program.waitForStarted(), qPrintable(run.program.errorString()));
        const bool editing = place == QLatin1String("minutes");
        // On screen once the page asked who the meeting is shared with.
        QTRY_VERIFY_WITH_TIMEOUT(run.server.count("GET", QStringLiteral("/history/") + kMeeting + "/people") > 0,
                                 kStartMs);
        if (editing)
            QTRY_VERIFY_WITH_TIMEOUT(editingBegan(run.server), kStartMs);
        QCOMPARE(run.server.count("POST", QStringLiteral("/history/") + kMeeting + "/lock") > 0, editing);

        if (end == QLatin1String("SIGTERM")) {
            run.program.terminate();
            QVERIFY(run.ended(kEndMs));
        } else {
            QVERIFY(quitWithCtrlQ(run));
        }
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        // The editing lock went back before the end.
        QCOMPARE(run.server.count("DELETE", QStringLiteral("/history/") + kMeeting + "/lock"), editing ? 1 : 0);
    }
};

BOARDLYN_TEST(ProgramQuitTest)
#include "ProgramQuitTest.moc"
