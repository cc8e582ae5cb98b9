/*
 * Decides whether the desktop composites windows and sets up top-level windows to match. Wayland
 * and any platform other than X11 count as compositing. On X11 the answer is whether the
 * _NET_WM_CM_S selection for screen 0 has an owner, asked once and cached. A test override, when
 * set, replaces that answer in active, which dressTranslucent uses to switch a window between
 * translucent and opaque.
 */
#include "qevkit-ui/kit/compositing.h"

#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QWidget>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// Without the xcb headers x11CompositorRunning reports no compositor.
#define QEV_COMPOSITING_XCB 1
#endif

namespace qevkitui {

namespace {

// A function-local static, so the override exists on first use regardless of static initialisation
// order.
std::optional<std::function<bool()>>& compositingOverride() {
    static std::optional<std::function<bool()>> check;
    return check;
}

}  // namespace

bool Compositing::x11CompositorRunning([[maybe_unused]] void* xcbConnection, [[maybe_unused]] int screen) {
#ifdef QEV_COMPOSITING_XCB
    auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
    if (!connection || xcb_connection_has_error(connection)) return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // only_if_exists is 1, so an atom that was never created is not made here and comes back as
    // XCB_ATOM_NONE.
    const auto atomCookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    // An atom nobody ever made has no owner either.
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    // xcb replies are allocated with malloc, so each is released with free once the needed field
    // is copied out.
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
#else
    return false;
#endif
}

bool Compositing::desktopComposites() {
    // The lambda runs once per process; a compositor that starts or stops later is not noticed.
    static const bool composites = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QLatin1String("wayland"))) return true;
        if (platform != QLatin1String("xcb")) return true;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 && x11CompositorRunning(x11->connection(), 0);
    }();
    return composites;
}

bool Compositing::active() {
    // An installed override wins over the cached platform answer.
    if (const auto& check = compositingOverride()) return (*check)();
    return desktopComposites();
}

void Compositing::setCheckForTesting(std::optional<std::function<bool()>> check) {
    compositingOverride() = std::move(check);
}

bool Compositing::dressTranslucent(QWidget& window) {
    const bool translucent = active();
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Turning translucency off also clears WA_NoSystemBackground, which Qt sets along with
    // WA_TranslucentBackground, so the filled background is drawn.
    if (!translucent) window.setAttribute(Qt::WA_NoSystemBackground, false);
    window.setAutoFillBackground(!translucent);
    return translucent;
}

}  // namespace qevkitui
