#pragma once
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "vantorel/services/voice/hot_key_handlers.h"

class QSocketNotifier;
struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace vantorel {

// The desktop's hot-key service on X11: each chord grabbed on the root
// window of its own X connection (every keycode of its key, with and without
// the lock keys), presses and releases read on the GUI thread, the key's
// auto-repeat folded away so a held chord gives one press and one release.
// Another client's grab of the chord is `chordTaken`. In a Wayland session,
// or without an X display, there are no system-wide chords:
// `notAvailable`. Must outlive the hot keys made over its service.
class XcbHotKeys final : public QObject {
public:
    struct Desktop {
        std::string display;         // $DISPLAY
        std::string waylandDisplay;  // $WAYLAND_DISPLAY
        std::string sessionType;     // $XDG_SESSION_TYPE
        static Desktop fromEnvironment();
    };

    explicit XcbHotKeys(Desktop desktop = Desktop::fromEnvironment(), QObject* parent = nullptr);
    ~XcbHotKeys() override;

    // False in a Wayland session, or when no X display answers.
    bool available();
    ivukit::IvuHotKeyService service();

    static bool isWayland(const Desktop& desktop);

private:
    struct Grab {
        ivukit::IvuChord chord;
        std::vector<std::uint8_t> keycodes;
        std::vector<std::pair<std::uint8_t, std::uint16_t>> grabbed;  // keycode, modifiers
    };
    Desktop desktop_;
    bool tried_ = false;
    xcb_connection_t* connection_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    std::uint32_t root_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    HotKeyHandlers handlers_;
    std::map<std::uint64_t, Grab> grabs_;
    std::map<ivukit::IvuChord, std::uint8_t> down_;  // chords held now, by the keycode that pressed them
    std::uint64_t next_ = 1;

    friend class HotKeyHandlers;
    HotKeyHandlers& handlers() { return handlers_; }

    bool connect();
    void disconnect();
    int install(ivukit::IvuHotKeyService::Handler handler, bool withReleases,
                std::optional<ivukit::IvuHotKeyService::Ref>& ref);
    int registerChord(ivukit::IvuChord chord, std::optional<ivukit::IvuHotKeyService::Ref>& ref);
    void unregisterChord(std::uint64_t ref);
    void readEvents();
    void keyEvent(bool press, std::uint8_t keycode, std::uint16_t state);
};

}  // namespace vantorel
