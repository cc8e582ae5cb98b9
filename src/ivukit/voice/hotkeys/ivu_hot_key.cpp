/*
 * Binds one chord to the hot-key service in two steps, installing an event handler and then
 * registering the chord. Both steps are undone on failure, on unregister and on destruction. The
 * handler reaches this object only through a weak pointer to a small Target, whose owner is
 * cleared at teardown, so events that arrive later are answered as not handled.
 */
#include "ivukit/voice/hotkeys/ivu_hot_key.h"

namespace ivukit {

struct IvuHotKey::Target {
    IvuHotKey* owner = nullptr;
};

IvuHotKey::IvuHotKey(IvuChord chord, IvuHotKeyService service, std::function<void()> onPress,
                     std::function<void()> onRelease)
    : chord_(chord), service_(std::move(service)), onPress_(std::move(onPress)), onRelease_(std::move(onRelease)) {}

IvuHotKey::~IvuHotKey() { tearDown(); }

bool IvuHotKey::registerKey() {
    if (registered_) return true;
    // A fresh Target for each registration. The handler holds it only weakly, so once tearDown
    // drops the shared pointer, lock() yields null.
    registration_.context = std::make_shared<Target>(Target{this});
    const std::weak_ptr<Target> weak = registration_.context;
    IvuHotKeyService::Handler handler = [weak](const IvuHotKeyEvent& event) {
        const std::shared_ptr<Target> target = weak.lock();
        if (!target || !target->owner) return IvuHotKeyService::eventNotHandled;
        return target->owner->handle(event);
    };
    // Release events are requested only when there is a release callback. A missing service
    // function counts as not available.
    int status = service_.install
                     ? service_.install(std::move(handler), static_cast<bool>(onRelease_), registration_.handler)
                     : IvuHotKeyService::notAvailable;
    if (status == IvuHotKeyService::ok)
        status =
            service_.registerKey ? service_.registerKey(chord_, registration_.hotKey) : IvuHotKeyService::notAvailable;
    if (status == IvuHotKeyService::ok) {
        registered_ = true;
        status_ = IvuHotKeyStatus::registered;
        return true;
    }
    // Undoes whatever half succeeded, for example an installed handler after registerKey failed.
    // Any status other than notAvailable is reported as chordTaken.
    tearDown();
    status_ = status == IvuHotKeyService::notAvailable ? IvuHotKeyStatus::notAvailable : IvuHotKeyStatus::chordTaken;
    return false;
}

void IvuHotKey::tearDown() {
    // The hot key before its handler, so no press reaches a removed handler.
    if (registration_.hotKey && service_.unregister) service_.unregister(*registration_.hotKey);
    if (registration_.handler && service_.remove) service_.remove(*registration_.handler);
    registration_.hotKey.reset();
    registration_.handler.reset();
    // Cleared before the reset, so a handler that has already locked the Target finds no owner.
    if (registration_.context) registration_.context->owner = nullptr;
    registration_.context.reset();
}

void IvuHotKey::unregister() {
    tearDown();
    registered_ = false;
    status_ = IvuHotKeyStatus::unregistered;
}

int IvuHotKey::handle(const IvuHotKeyEvent& event) {
    if (event.signature != IvuChords::signature || event.number != IvuChords::number(chord_))
        return IvuHotKeyService::eventNotHandled;
    if (event.kind == IvuHotKeyEvent::pressed) {
        if (onPress_) onPress_();
        return IvuHotKeyService::ok;
    }
    // A release with no release callback is left for other handlers, while a press is taken even
    // with no press callback.
    if (event.kind == IvuHotKeyEvent::released && onRelease_) {
        onRelease_();
        return IvuHotKeyService::ok;
    }
    return IvuHotKeyService::eventNotHandled;
}

}  // namespace ivukit
