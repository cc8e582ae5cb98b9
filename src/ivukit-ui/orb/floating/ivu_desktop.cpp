/*
 * Converts between Qt's y-down screen rectangles and the orb rules' y-up frames, which are
 * measured from the bottom of the primary screen. It also reports each screen's full and available
 * frames, tells whether the platform is Wayland, and on X11 asks the window manager, through EWMH
 * properties and messages, to keep a window on every desktop and out of the taskbar and the pager.
 * Every conversion reads the primary screen's bottom again at call time.
 */
#include "ivukit-ui/orb/floating/ivu_desktop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define IVU_DESKTOP_XCB 1
#endif

namespace ivukitui::IvuDesktop {

namespace {

// The primary screen's bottom edge in Qt coordinates. It is 0 when there is no primary screen, and
// then the flip only negates y.
int desktopPrimaryBottom() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return 0;
    const QRect g = primary->geometry();
    return g.y() + g.height();
}

}  // namespace

// Flips a frame by its bottom edge. With a 1080-pixel-tall primary screen at y 0, a frame at y 100
// and 50 pixels high becomes y 1080 − 100 − 50 = 930.
ivukit::IvuRect up(const QRect& frame) {
    const int bottom = desktopPrimaryBottom();
    return {static_cast<double>(frame.x()), static_cast<double>(bottom - frame.y() - frame.height()),
            static_cast<double>(frame.width()), static_cast<double>(frame.height())};
}

// The inverse of up. Each value is rounded to the nearest pixel, and y is flipped by the frame's
// rounded bottom.
QRect down(const ivukit::IvuRect& frame) {
    const int bottom = desktopPrimaryBottom();
    const int x = static_cast<int>(std::lround(frame.x));
    const int w = static_cast<int>(std::lround(frame.width));
    const int h = static_cast<int>(std::lround(frame.height));
    const int y = static_cast<int>(std::lround(bottom - frame.y - frame.height));
    return {x, y, w, h};
}

std::vector<ivukit::IvuRect> visibleFrames() {
    std::vector<ivukit::IvuRect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) frames.push_back(up(screen->availableGeometry()));
    return frames;
}

std::vector<ivukit::IvuRect> fullFrames() {
    std::vector<ivukit::IvuRect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) frames.push_back(up(screen->geometry()));
    return frames;
}

std::optional<ivukit::IvuRect> mainVisibleFrame() {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) return up(primary->availableGeometry());
    return std::nullopt;
}

// Containment is half-open, so a point on the shared edge of two screens belongs to only one of
// them. The match uses the full frame but returns the available frame.
std::optional<ivukit::IvuRect> visibleFrameAt(const ivukit::IvuPoint& point) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const ivukit::IvuRect f = up(screen->geometry());
        if (point.x >= f.minX() && point.x < f.maxX() && point.y >= f.minY() && point.y < f.maxY())
            return up(screen->availableGeometry());
    }
    return std::nullopt;
}

bool compositorPlaces() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

#ifdef IVU_DESKTOP_XCB
namespace {

// Interns the name, creating the atom if it does not exist yet (only_if_exists is 0). It returns
// XCB_ATOM_NONE when no reply comes, and the reply is freed with free as xcb requires.
xcb_atom_t desktopAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Builds a 32-bit-format client message about the window. Sending it to the root with the
// substructure redirect and notify masks is how EWMH addresses requests to the window manager.
void desktopClientMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                          std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace

void keepOnEveryDesktop(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // winId gives the native X window, creating it first if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t desktop = desktopAtom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = desktopAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 3> wanted{desktopAtom(connection, "_NET_WM_STATE_STICKY"),
                                           desktopAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                           desktopAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // All bits set is the EWMH value of _NET_WM_DESKTOP meaning every desktop.
    constexpr uint32_t everyDesktop = 0xFFFFFFFF;
    if (!window.isVisible()) {
        // Before mapping the properties are read by the window manager; Qt
        // keeps states it finds when it adds its own.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
        std::vector<xcb_atom_t> states;
        // Reads up to 1024 32-bit units of existing states. The value length is in bytes, so
        // dividing by 4 gives the atom count.
        const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
        }
        // Only missing states are appended, so existing states are kept and none is listed twice.
        for (const xcb_atom_t atom : wanted)
            if (std::find(states.begin(), states.end(), atom) == states.end()) states.push_back(atom);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.data());
    } else {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Once the window is mapped, only messages to the window manager count. Action 1 means
        // add, and source 1 marks a normal application.
        desktopClientMessage(connection, root, id, desktop, {everyDesktop, 1, 0, 0, 0});
        desktopClientMessage(connection, root, id, state, {1, wanted[0], wanted[1], 1, 0});
        // One _NET_WM_STATE message carries at most two states, so the third, skip-pager, needs
        // its own message.
        desktopClientMessage(connection, root, id, state, {1, wanted[2], 0, 1, 0});
    }
    // The flush sends the queued requests now instead of waiting for Qt's next flush.
    xcb_flush(connection);
}
#else
void keepOnEveryDesktop(QWidget&) {}
#endif

}  // namespace ivukitui::IvuDesktop
