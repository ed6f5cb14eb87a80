#pragma once
#include "ProgramRun.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// Keys pressed in the program's window as a keyboard does: the window takes the keyboard focus, as after a click in
// it, and the X server hands it the keys. And the program's windows as the X server sees them.
struct Key {
    xcb_keysym_t sym;
    uint16_t modifiers = 0;
    static const Key ctrlQ;
    static const Key tab;
    static const Key shiftTab;
    static const Key enter;
    static const Key space;
    static const Key escape;
    static const Key f6;
};
inline const Key Key::ctrlQ{'q', XCB_MOD_MASK_CONTROL};
inline const Key Key::tab{0xff09, 0};
inline const Key Key::shiftTab{0xff09, XCB_MOD_MASK_SHIFT};
inline const Key Key::enter{0xff0d, 0};
inline const Key Key::space{' ', 0};
inline const Key Key::escape{0xff1b, 0};
inline const Key Key::f6{0xffc3, 0};

// The largest window of process `pid` on screen (the main window); none while it has none.
inline xcb_window_t mainWindowOf(xcb_connection_t* x, qint64 pid)
{
    const char* pidName = "_NET_WM_PID";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> pidAtom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(pidName)), pidName), nullptr), &free);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    xcb_window_t target = XCB_WINDOW_NONE;
    int largest = 0;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, screen->root), nullptr), &free);
    if (!tree || !pidAtom)
        return target;
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> owner(
            xcb_get_property_reply(x, xcb_get_property(x, 0, windows[i], pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1),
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
    return target;
}

// The server's keyboard map, read once: the key code that types each symbol.
class KeyMapping {
public:
    explicit KeyMapping(xcb_connection_t* x)
        : m_setup(xcb_get_setup(x))
        , m_mapping(xcb_get_keyboard_mapping_reply(
                        x,
                        xcb_get_keyboard_mapping(x, m_setup->min_keycode,
                                                 uint8_t(m_setup->max_keycode - m_setup->min_keycode + 1)),
                        nullptr),
                    &free)
    {
    }
    // 0 when no key types it.
    xcb_keycode_t codeOf(xcb_keysym_t sym) const
    {
        if (!m_mapping)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m_mapping.get());
        const int count = xcb_get_keyboard_mapping_keysyms_length(m_mapping.get());
        for (int i = 0; i < count; i += m_mapping->keysyms_per_keycode)
            if (syms[i] == sym)
                return xcb_keycode_t(m_setup->min_keycode + i / m_mapping->keysyms_per_keycode);
        return 0;
    }

private:
    const xcb_setup_t* m_setup;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> m_mapping;
};

// Presses `keys` in turn in the main window of process `pid`; false when it has none yet.
inline bool pressKeys(qint64 pid, std::initializer_list<Key> keys)
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(x);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const xcb_window_t target = mainWindowOf(x, pid);
    const KeyMapping mapping(x);
    const auto codeOf = [&mapping](xcb_keysym_t sym) { return mapping.codeOf(sym); };
    const bool found = target != XCB_WINDOW_NONE;
    if (found) {
        free(xcb_request_check(x,
                               xcb_set_input_focus_checked(x, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME)));
        for (const Key& pressed : keys) {
            const xcb_keycode_t code = codeOf(pressed.sym);
            for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
                xcb_key_press_event_t key = {};
                key.response_type = type;
                key.detail = code;
                key.time = XCB_CURRENT_TIME;
                key.root = screen->root;
                key.event = target;
                key.child = XCB_WINDOW_NONE;
                key.same_screen = 1;
                key.state = pressed.modifiers;
                // Each event waits for the server to have taken the one before, the focus first: sent in one batch
                // with the focus, the keys were often never seen by the program.
                free(xcb_request_check(x,
                                       xcb_send_event_checked(x, 1, target,
                                                              type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                                    : XCB_EVENT_MASK_KEY_RELEASE,
                                                              reinterpret_cast<const char*>(&key))));
            }
        }
        xcb_flush(x);
    }
    xcb_disconnect(x);
    return found;
}

// Presses `keys` every half second until `done` or the program ends, within `ms`: keys pressed before the window
// shows do nothing.
inline bool pressUntil(ProgramRun& run, std::initializer_list<Key> keys, int ms, const std::function<bool()>& done)
{
    QElapsedTimer sinceLast;
    return QTest::qWaitFor(
        [&] {
            if (done() || run.program.state() == QProcess::NotRunning)
                return true;
            if (!sinceLast.isValid() || sinceLast.elapsed() > 500) {
                pressKeys(run.program.processId(), keys);
                sinceLast.start();
            }
            return false;
        },
        ms);
}

inline bool pressUntilEnded(ProgramRun& run, std::initializer_list<Key> keys, int ms)
{
    return pressUntil(run, keys, ms, [] { return false; });
}

// The windows of process `pid`: its main window closed as a window manager closes it, and the windows the program
// maps once that one was closed.
class ProgramWindows {
public:
    explicit ProgramWindows(qint64 pid) : m_pid(pid), m_x(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_x))
            return;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        free(xcb_request_check(m_x, xcb_change_window_attributes_checked(m_x, root(), XCB_CW_EVENT_MASK, &events)));
    }
    ~ProgramWindows() { xcb_disconnect(m_x); }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    bool mainShown() { return !xcb_connection_has_error(m_x) && mainWindowOf(m_x, m_pid) != XCB_WINDOW_NONE; }

    // Asks the main window to close, as a window manager's close does; false while it has none.
    bool closeMain()
    {
        if (xcb_connection_has_error(m_x))
            return false;
        const xcb_window_t main = mainWindowOf(m_x, m_pid);
        if (main == XCB_WINDOW_NONE)
            return false;
        mapped();
        // A client's windows share the bits above the server's id mask: the windows the program makes from now on
        // are known by them even when they are gone before they are looked at.
        m_client = main & ~xcb_get_setup(m_x)->resource_id_mask;
        m_mapped = 0;
        xcb_client_message_event_t close = {};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = main;
        close.type = atom("WM_PROTOCOLS");
        close.data.data32[0] = atom("WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        free(xcb_request_check(
            m_x, xcb_send_event_checked(m_x, 0, main, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close))));
        return true;
    }

    // How many windows the program mapped since its main window was closed, up to what the server has done now.
    int mapped()
    {
        if (xcb_connection_has_error(m_x))
            return -1;
        // A round trip: every event the server made before it has arrived.
        free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
        const uint32_t mask = xcb_get_setup(m_x)->resource_id_mask;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && m_client
                && (reinterpret_cast<xcb_map_notify_event_t*>(event)->window & ~mask) == m_client)
                ++m_mapped;
            free(event);
        }
        return m_mapped;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root; }
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr), &free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    qint64 m_pid;
    xcb_connection_t* m_x;
    uint32_t m_client = 0;
    int m_mapped = 0;
};

// Input as the user's own mouse and keyboard give it (the XTEST extension): a click goes where the pointer is, a key
// to whichever window has the server's keyboard focus. Nothing here gives any window the focus.
class RealInput {
public:
    RealInput() : m_x(xcb_connect(nullptr, nullptr)) {}
    ~RealInput() { xcb_disconnect(m_x); }
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    bool click(QPoint at) { return fake(kMotion, 0, at) && fake(kButtonPress, 1, at) && fake(kButtonRelease, 1, at); }
    // Each key with its modifiers held down, as typed.
    bool type(std::initializer_list<Key> keys)
    {
        for (const Key& key : keys) {
            std::vector<xcb_keycode_t> held;
            if (key.modifiers & XCB_MOD_MASK_CONTROL)
                held.push_back(codeOf(0xffe3));
            if (key.modifiers & XCB_MOD_MASK_SHIFT)
                held.push_back(codeOf(0xffe1));
            const xcb_keycode_t code = codeOf(key.sym);
            if (code == 0)
                return false;
            for (const xcb_keycode_t modifier : held)
                fake(kKeyPress, modifier);
            fake(kKeyPress, code);
            fake(kKeyRelease, code);
            for (const xcb_keycode_t modifier : held)
                fake(kKeyRelease, modifier);
        }
        return !xcb_connection_has_error(m_x);
    }
    // The window that has the keyboard focus.
    xcb_window_t focus()
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> reply(
            xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr), &free);
        return reply ? reply->focus : XCB_WINDOW_NONE;
    }
    // The middle of the largest patch of `colour` in the main window of `pid` on screen (a filled button's face),
    // none while it shows none.
    std::optional<QPoint> largestPatch(qint64 pid, QRgb colour)
    {
        const xcb_window_t main = mainWindowOf(m_x, pid);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, main), nullptr), &free);
        if (main == XCB_WINDOW_NONE || !geometry)
            return std::nullopt;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
            xcb_get_image_reply(
                m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, main, 0, 0, geometry->width, geometry->height, ~0u),
                nullptr),
            &free);
        if (!image || image->depth != 24)
            return std::nullopt;
        const QImage shown(xcb_get_image_data(image.get()), geometry->width, geometry->height, QImage::Format_RGB32);
        const int width = shown.width();
        std::vector<char> seen(size_t(width) * shown.height(), 0);
        int best = 0;
        QPoint middle;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < width; ++x) {
                if (seen[size_t(y) * width + x] || (shown.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                    continue;
                // One patch, filled from here.
                std::vector<QPoint> todo{{x, y}};
                seen[size_t(y) * width + x] = 1;
                qint64 area = 0, sumX = 0, sumY = 0;
                while (!todo.empty()) {
                    const QPoint at = todo.back();
                    todo.pop_back();
                    ++area;
                    sumX += at.x();
                    sumY += at.y();
                    for (const QPoint next :
                         {at + QPoint(1, 0), at - QPoint(1, 0), at + QPoint(0, 1), at - QPoint(0, 1)}) {
                        if (!shown.rect().contains(next) || seen[size_t(next.y()) * width + next.x()]
                            || (shown.pixel(next) & 0xffffff) != (colour & 0xffffff))
                            continue;
                        seen[size_t(next.y()) * width + next.x()] = 1;
                        todo.push_back(next);
                    }
                }
                if (area > best) {
                    best = int(area);
                    middle = QPoint(int(sumX / area), int(sumY / area));
                }
            }
        if (best == 0)
            return std::nullopt;
        return middle + QPoint(geometry->x, geometry->y);
    }

private:
    static constexpr uint8_t kKeyPress = 2, kKeyRelease = 3, kButtonPress = 4, kButtonRelease = 5, kMotion = 6;

    // One XTestFakeInput request, waited for.
    bool fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        static xcb_extension_t xtest = {"XTEST", 0};
        static const xcb_protocol_request_t request = {1, &xtest, 2, 1};
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint8_t type, detail;
            uint16_t pad0;
            uint32_t time, root;
            uint8_t pad1[8];
            int16_t rootX, rootY;
            uint8_t pad2[7];
            uint8_t device;
        } body = {};
        static_assert(sizeof(body) == 36);
        body.type = type;
        body.detail = detail;
        body.root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        body.rootX = int16_t(at.x());
        body.rootY = int16_t(at.y());
        iovec parts[3] = {};
        parts[2].iov_base = &body;
        parts[2].iov_len = sizeof(body);
        const unsigned sequence = xcb_send_request(m_x, XCB_REQUEST_CHECKED, parts + 2, &request);
        xcb_generic_error_t* error = xcb_request_check(m_x, xcb_void_cookie_t{sequence});
        free(error);
        return error == nullptr && !xcb_connection_has_error(m_x);
    }
    // The map is read at the first key, and once.
    xcb_keycode_t codeOf(xcb_keysym_t sym)
    {
        if (!m_keys)
            m_keys.emplace(m_x);
        return m_keys->codeOf(sym);
    }

    xcb_connection_t* m_x;
    std::optional<KeyMapping> m_keys;
};
