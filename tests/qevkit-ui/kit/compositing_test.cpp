#include <gtest/gtest.h>

#include <cstring>

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "qevkit-ui/kit/compositing.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#endif

namespace qevkitui {
namespace {

#if __has_include(<xcb/xcb.h>)
// A display server of the test's own, with no window manager and no
// compositor: what an X11 desktop without compositing is.
class ScratchDisplay {
public:
    ScratchDisplay() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "64x64x24"});
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10'000)) number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty()) return;
        connection_ = xcb_connect((":" + number.trimmed()).constData(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
    }
    ~ScratchDisplay() {
        if (connection_) xcb_disconnect(connection_);
        server_.terminate();
        server_.waitForFinished(5'000);
    }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }
    xcb_atom_t atom(const char* name) const {
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

private:
    QProcess server_;
    xcb_connection_t* connection_ = nullptr;
};

// A compositor announces itself by owning the screen's selection; while
// nobody owns it, translucent windows are shown unblended.
TEST(CompositingTest, AnX11DesktopCompositesOnlyWhileTheSelectionIsOwned) {
    ScratchDisplay display;
    if (!display.connection()) GTEST_SKIP() << "no Xvfb to run";
    xcb_connection_t* c = display.connection();
    EXPECT_FALSE(Compositing::x11CompositorRunning(c, 0));

    // A stand-in compositor takes the selection with a window of its own.
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, display.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, owner, display.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(Compositing::x11CompositorRunning(c, 0));
    EXPECT_FALSE(Compositing::x11CompositorRunning(c, 1));  // another screen's selection is nobody's

    // The compositor quits: its window goes, and the selection with it.
    xcb_destroy_window(c, owner);
    xcb_flush(c);
    EXPECT_FALSE(Compositing::x11CompositorRunning(c, 0));
}
#endif

TEST(CompositingTest, NoConnectionIsNoCompositor) { EXPECT_FALSE(Compositing::x11CompositorRunning(nullptr, 0)); }

TEST(CompositingTest, AWindowIsTranslucentOnlyOverACompositor) {
    for (const bool composites : {true, false}) {
        Compositing::setCheckForTesting([composites] { return composites; });
        QWidget window;
        EXPECT_EQ(Compositing::dressTranslucent(window), composites);
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), composites);
        EXPECT_EQ(window.testAttribute(Qt::WA_NoSystemBackground), composites);
        EXPECT_EQ(window.autoFillBackground(), !composites);
    }
    // A window dressed for a compositor and dressed again without one
    // paints its page again.
    QWidget window;
    Compositing::setCheckForTesting([] { return true; });
    Compositing::dressTranslucent(window);
    Compositing::setCheckForTesting([] { return false; });
    Compositing::dressTranslucent(window);
    EXPECT_FALSE(window.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(window.autoFillBackground());
    Compositing::setCheckForTesting(std::nullopt);
}

}  // namespace
}  // namespace qevkitui
