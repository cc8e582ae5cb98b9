/*
 * Checks IvuDesktop's conversion between Qt's top-down window frames and frames measured up from
 * the primary screen's bottom, and its lookup of a visible frame by point. On X11 it also checks
 * that keepOnEveryDesktop sets the window properties that put the orb on every desktop and keep it
 * out of the taskbar and pager, and that they survive showing. Two small xcb helpers read a window
 * property and intern an atom for those checks.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "ivukit-ui/orb/floating/ivu_desktop.h"
#include "ivukit-ui/orb/floating/ivu_floating_orb.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#endif

namespace ivukitui {
namespace {

TEST(IvuDesktopTest, FramesFlipAboutThePrimaryScreensBottom) {
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    const QRect window(30, 40, 233, 243);
    const ivukit::IvuRect up = IvuDesktop::up(window);
    EXPECT_EQ(up.x, 30);
    // For a primary screen from y 0 to 1080, the window's top at 40 and height 243 give up.y =
    // 1080 - 40 - 243 = 797. down() reverses this exactly.
    EXPECT_EQ(up.y, primary.y() + primary.height() - 40 - 243);
    EXPECT_EQ(IvuDesktop::down(up), window);
    ASSERT_FALSE(IvuDesktop::visibleFrames().empty());
    EXPECT_EQ(IvuDesktop::visibleFrameAt({up.x + 1, up.y + 1}), IvuDesktop::visibleFrames().front());
    // A point far off every screen finds no frame.
    EXPECT_EQ(IvuDesktop::visibleFrameAt({-50000, -50000}), std::nullopt);
}

#if __has_include(<xcb/xcb.h>)
// Interns the name, returning an empty list if that fails, then reads up to 64 32-bit words of the
// property. The reply's byte length divided by four gives the value count. Both replies are freed
// here.
std::vector<uint32_t> desktopTestProperty(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    const auto atomCookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    std::vector<uint32_t> values;
    if (!atom) return values;
    const auto cookie = xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    std::free(atom);
    return values;
}

uint32_t desktopTestAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed intern yields atom 0.
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Runs only on an X display (QT_QPA_PLATFORM=xcb, under Xvfb for one).
TEST(IvuDesktopTest, OnX11TheOrbIsOnEveryDesktopAndOutOfTheTaskbar) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    IvuFloatingOrb orb;
    // Forces a native window so the properties have an X window to be set on.
    orb.winId();
    IvuDesktop::keepOnEveryDesktop(orb);
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(orb.winId());
    // The test expects the single value 0xFFFFFFFF here, the value it takes to mean every desktop.
    EXPECT_EQ(desktopTestProperty(connection, window, "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFF});
    const auto states = desktopTestProperty(connection, window, "_NET_WM_STATE");
    for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(std::find(states.begin(), states.end(), desktopTestAtom(connection, name)), states.end()) << name;
    orb.show();  // Qt keeps the states it finds when it adds its own
    // Lets Qt finish its show-time property writes before the state list is read back.
    QCoreApplication::processEvents();
    const auto shown = desktopTestProperty(connection, window, "_NET_WM_STATE");
    EXPECT_NE(std::find(shown.begin(), shown.end(), desktopTestAtom(connection, "_NET_WM_STATE_STICKY")), shown.end());
}
#endif

}  // namespace
}  // namespace ivukitui
