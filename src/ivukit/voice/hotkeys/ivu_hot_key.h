#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ivukit/voice/hotkeys/ivu_chord.h"

namespace ivukit {

// One event of the desktop's hot-key service: which hot key (by the
// application's signature and the chord's number) and whether it went down
// or up.
struct IvuHotKeyEvent {
    enum Kind : std::uint32_t { pressed = 5, released = 6 };
    std::uint32_t signature = 0;
    std::uint32_t number = 0;
    std::uint32_t kind = pressed;
};

// The desktop's hot-key service as four operations, so tests can stand in
// for it. Statuses: 0 success; `chordTaken` when another program holds the
// chord; `notAvailable` when this desktop offers no system-wide chords (a
// Wayland session, no X display). Handlers answer 0 when they took the event
// and `eventNotHandled` when it belongs to someone else.
struct IvuHotKeyService {
    static constexpr int ok = 0;
    static constexpr int chordTaken = -9878;
    static constexpr int notAvailable = -9870;
    static constexpr int eventNotHandled = -9874;

    using Handler = std::function<int(const IvuHotKeyEvent&)>;
    using Ref = std::uint64_t;

    // Installs the handler for the given event kinds; sets the handler's ref.
    std::function<int(Handler handler, bool withReleases, std::optional<Ref>& handlerRef)> install;
    std::function<void(Ref handlerRef)> remove;
    // Registers the chord under the signature and its number; sets its ref.
    std::function<int(IvuChord chord, std::optional<Ref>& hotKeyRef)> registerKey;
    std::function<void(Ref hotKeyRef)> unregister;
};

// Where a hot key stands with the desktop.
enum class IvuHotKeyStatus { unregistered, registered, chordTaken, notAvailable };

// A system-wide chord bound to the hot-key service while registered. The
// service's handler holds the hot key only weakly: an event that arrives
// after the hot key is gone does nothing. One thread.
class IvuHotKey {
public:
    IvuHotKey(IvuChord chord, IvuHotKeyService service, std::function<void()> onPress, std::function<void()> onRelease);
    ~IvuHotKey();
    IvuHotKey(const IvuHotKey&) = delete;
    IvuHotKey& operator=(const IvuHotKey&) = delete;

    // True when the chord is registered after the call (also when it
    // already was); false when the desktop refused it, nothing left behind.
    bool registerKey();
    void unregister();
    bool isRegistered() const { return registered_; }
    // The last registration's outcome: taken apart from not available.
    IvuHotKeyStatus status() const { return status_; }
    IvuChord chord() const { return chord_; }

    // What the service's handler does with an event for this hot key.
    int handle(const IvuHotKeyEvent& event);

private:
    struct Target;
    struct Registration {
        std::optional<IvuHotKeyService::Ref> hotKey;
        std::optional<IvuHotKeyService::Ref> handler;
        std::shared_ptr<Target> context;
    };

    IvuChord chord_;
    IvuHotKeyService service_;
    std::function<void()> onPress_;
    std::function<void()> onRelease_;
    Registration registration_;
    bool registered_ = false;
    IvuHotKeyStatus status_ = IvuHotKeyStatus::unregistered;

    void tearDown();
};

// Ctrl+Alt+K: runs the action when pressed.
class IvuOrbHotKey final : public IvuHotKey {
public:
    IvuOrbHotKey(IvuHotKeyService service, std::function<void()> action)
        : IvuHotKey(IvuChord::orb, std::move(service), std::move(action), nullptr) {}
};

// Alt+Space: a press and a release.
class IvuPushToTalkHotKey final : public IvuHotKey {
public:
    IvuPushToTalkHotKey(IvuHotKeyService service, std::function<void()> onPress, std::function<void()> onRelease)
        : IvuHotKey(IvuChord::pushToTalk, std::move(service), std::move(onPress), std::move(onRelease)) {}
};

}  // namespace ivukit
