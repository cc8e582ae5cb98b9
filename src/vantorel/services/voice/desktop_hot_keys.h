#pragma once
#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <memory>

#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "vantorel/services/voice/portal_hot_keys.h"
#include "vantorel/services/voice/xcb_hot_keys.h"

namespace vantorel {

// Where the hot keys are looked for.
struct DesktopHotKeyChoice {
    QDBusConnection sessionBus = QDBusConnection::sessionBus();
    XcbHotKeys::Desktop desktop = XcbHotKeys::Desktop::fromEnvironment();
    PortalHotKeyTimeouts timeouts;
};

// The hot-key service this desktop offers: the GlobalShortcuts portal when
// the session bus has it (its version readable), else root-window grabs on
// X11, else none, where every chord is "not available on this desktop".
// Chosen once, when made. GUI thread; must outlive the hot keys made over
// its service.
class DesktopHotKeys final : public QObject {
public:
    enum class Means { portal, xcb, none };

    using Choice = DesktopHotKeyChoice;

    explicit DesktopHotKeys(Choice choice = {}, QObject* parent = nullptr);
    ~DesktopHotKeys() override;

    Means means() const { return means_; }
    ivukit::IvuHotKeyService service();

private:
    Means means_ = Means::none;
    std::unique_ptr<PortalHotKeys> portal_;
    std::unique_ptr<XcbHotKeys> xcb_;
};

}  // namespace vantorel
