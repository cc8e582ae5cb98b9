#pragma once
#include <functional>
#include <optional>

class QWidget;

namespace qevkitui {

// Whether this desktop composites windows. Translucent pixels blend with
// what is behind a window only when a compositor runs; without one (X11
// with no owner of the `_NET_WM_CM_S0` selection) the window shows its
// unblended pixels, and what it did not paint again stays on screen.
// Wayland always composites; other platforms (offscreen) keep their alpha.
class Compositing {
public:
    // Asks the display server; `screen` is the X screen number.
    static bool x11CompositorRunning(void* xcbConnection, int screen = 0);
    // The platform's answer, asked once.
    static bool desktopComposites();

    // The check in use: the platform's, or the one tests put in its place
    // (none restores the platform's).
    static bool active();
    static void setCheckForTesting(std::optional<std::function<bool()>> check);

    // Dresses a top-level window before it is first shown: translucent when
    // the desktop composites, else opaque, its background filled with its
    // palette's window colour so every repaint starts from a clean page.
    // True when the window is translucent.
    static bool dressTranslucent(QWidget& window);
};

}  // namespace qevkitui
