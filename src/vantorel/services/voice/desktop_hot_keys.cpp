/*
 * Picks the hot-key backend once, at construction. The portal is chosen if its version answers
 * within the call timeout; otherwise X11 root-window grabs are used if available; otherwise none.
 * `service()` returns the chosen backend's service, or a stub whose install and register always
 * return `notAvailable` and whose removals do nothing.
 */
#include "vantorel/services/voice/desktop_hot_keys.h"

namespace vantorel {

DesktopHotKeys::DesktopHotKeys(Choice choice, QObject* parent) : QObject(parent) {
    if (PortalHotKeys::version(choice.sessionBus, choice.timeouts.call)) {
        portal_ = std::make_unique<PortalHotKeys>(choice.sessionBus, choice.timeouts);
        means_ = Means::portal;
        return;
    }
    // When unavailable, the X11 backend is discarded here and `means_` stays `none`.
    auto xcb = std::make_unique<XcbHotKeys>(choice.desktop);
    if (xcb->available()) {
        xcb_ = std::move(xcb);
        means_ = Means::xcb;
    }
}

DesktopHotKeys::~DesktopHotKeys() = default;

ivukit::IvuHotKeyService DesktopHotKeys::service() {
    if (portal_) return portal_->service();
    if (xcb_) return xcb_->service();
    // Built fresh on each call; nothing in it refers to this object.
    ivukit::IvuHotKeyService none;
    none.install = [](ivukit::IvuHotKeyService::Handler, bool, std::optional<ivukit::IvuHotKeyService::Ref>&) {
        return ivukit::IvuHotKeyService::notAvailable;
    };
    none.remove = [](ivukit::IvuHotKeyService::Ref) {};
    none.registerKey = [](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>&) {
        return ivukit::IvuHotKeyService::notAvailable;
    };
    none.unregister = [](ivukit::IvuHotKeyService::Ref) {};
    return none;
}

}  // namespace vantorel
