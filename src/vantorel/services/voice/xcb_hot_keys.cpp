/*
 * The X11 hot-key service. connect() opens one X connection lazily and at most once. registerChord
 * grabs the chord's key on the root window for every keycode and lock combination. readEvents,
 * woken by a socket notifier on the GUI thread, drains the connection and passes presses and
 * releases to keyEvent, which matches them against grabs_, tracks held chords in down_ and
 * delivers them to handlers_. unregisterChord undoes only the grabs that succeeded, and disconnect
 * drops all state.
 */
#include "vantorel/services/voice/xcb_hot_keys.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QSocketNotifier>
#include <array>
#include <cstdlib>
#include <deque>

namespace vantorel {
namespace {

// Caps Lock, Num Lock (the second group) and Scroll Lock (the fifth): a chord
// is grabbed with each combination, so it works whichever are on.
constexpr std::array<std::uint16_t, 8> kLockCombinations{
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_5,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_5,
    XCB_MOD_MASK_2 | XCB_MOD_MASK_5,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5,
};

// An unset variable reads as empty, so an absent DISPLAY fails the empty check in connect().
std::string hotKeysEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

XcbHotKeys::Desktop XcbHotKeys::Desktop::fromEnvironment() {
    return {hotKeysEnv("DISPLAY"), hotKeysEnv("WAYLAND_DISPLAY"), hotKeysEnv("XDG_SESSION_TYPE")};
}

bool XcbHotKeys::isWayland(const Desktop& desktop) {
    return !desktop.waylandDisplay.empty() || desktop.sessionType == "wayland";
}

XcbHotKeys::XcbHotKeys(Desktop desktop, QObject* parent) : QObject(parent), desktop_(std::move(desktop)) {}

XcbHotKeys::~XcbHotKeys() { disconnect(); }

bool XcbHotKeys::available() { return connect(); }

bool XcbHotKeys::connect() {
    // A live connection is reused. tried_ is never cleared, even by disconnect(), so a failed or
    // broken connection is never retried.
    if (connection_) return true;
    if (tried_) return false;
    tried_ = true;
    // An X server under Wayland sees keys only while one of its own windows
    // has the focus: no system-wide chord there.
    if (isWayland(desktop_) || desktop_.display.empty()) return false;
    xcb_connection_t* c = xcb_connect(desktop_.display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // A server with no screens gives no root window to grab on.
    if (!screens.rem) {
        xcb_disconnect(c);
        return false;
    }
    connection_ = c;
    root_ = screens.data->root;
    symbols_ = xcb_key_symbols_alloc(c);
    // The connection's socket wakes readEvents. disconnect() drops this notifier before closing
    // the connection.
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

void XcbHotKeys::disconnect() {
    notifier_.reset();
    if (symbols_) xcb_key_symbols_free(symbols_);
    symbols_ = nullptr;
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
    grabs_.clear();
    down_.clear();
}

ivukit::IvuHotKeyService XcbHotKeys::service() { return HotKeyHandlers::serviceOf(this); }

int XcbHotKeys::install(ivukit::IvuHotKeyService::Handler handler, bool withReleases,
                        std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
    // A handler is installed only once an X connection exists; otherwise ref stays empty and the
    // caller gets notAvailable.
    if (!connect()) return ivukit::IvuHotKeyService::notAvailable;
    ref = handlers_.add(std::move(handler), withReleases);
    return ivukit::IvuHotKeyService::ok;
}

int XcbHotKeys::registerChord(ivukit::IvuChord chord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
    if (!connect()) return ivukit::IvuHotKeyService::notAvailable;
    const ivukit::IvuChordKeys keys = ivukit::IvuChords::keys(chord);
    Grab g{chord, {}, {}};
    // This collects every keycode that produces the chord's keysym. The returned array ends at
    // XCB_NO_SYMBOL and is freed here.
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keys.keysym)) {
        for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) g.keycodes.push_back(*code);
        std::free(codes);
    }
    if (g.keycodes.empty()) return ivukit::IvuHotKeyService::notAvailable;
    bool refused = false;
    std::deque<std::pair<std::pair<std::uint8_t, std::uint16_t>, xcb_void_cookie_t>> cookies;
    // All grabs are sent checked before any reply is awaited: 8 lock combinations per keycode, so
    // a key on 2 keycodes sends 16 requests.
    for (const std::uint8_t code : g.keycodes)
        for (const std::uint16_t locks : kLockCombinations) {
            const auto mods = static_cast<std::uint16_t>(keys.modifiers | locks);
            cookies.push_back(
                {{code, mods},
                 xcb_grab_key_checked(connection_, 1, root_, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    // A grab the server refuses sets refused. The grabs that succeeded are recorded so they can be
    // let go.
    for (auto& [grabbed, cookie] : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            std::free(error);
            refused = true;
        } else {
            g.grabbed.push_back(grabbed);
        }
    }
    // The Grab is stored even when refused, so that unregisterChord can ungrab its partial grabs
    // through the one path. The id is then spent and ref stays unset.
    const std::uint64_t id = next_++;
    grabs_[id] = std::move(g);
    if (refused) {
        unregisterChord(id);
        return ivukit::IvuHotKeyService::chordTaken;
    }
    ref = id;
    return ivukit::IvuHotKeyService::ok;
}

void XcbHotKeys::unregisterChord(std::uint64_t ref) {
    const auto it = grabs_.find(ref);
    if (it == grabs_.end()) return;
    if (connection_) {
        for (const auto& [code, mods] : it->second.grabbed) xcb_ungrab_key(connection_, code, root_, mods);
        // One round trip: once this returns the server has let the chord
        // go, and another client's grab right after cannot find it taken.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    down_.erase(it->second.chord);
    grabs_.erase(it);
}

void XcbHotKeys::readEvents() {
    if (!connection_) return;
    // Events are drained into a queue first, so that a release can look at the event after it.
    std::deque<xcb_generic_event_t*> events;
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) events.push_back(e);
    while (!events.empty()) {
        xcb_generic_event_t* e = events.front();
        events.pop_front();
        // The top bit marks an event sent by another client. Masking it out treats those like the
        // server's own events.
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<xcb_key_release_event_t*>(e);
            // The key's auto-repeat is a release and a press at the same
            // moment: neither reaches the hot keys.
            if (events.empty())
                if (xcb_generic_event_t* next = xcb_poll_for_queued_event(connection_)) events.push_back(next);
            if (!events.empty() && (events.front()->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(events.front());
                if (press->detail == release->detail && press->time == release->time) {
                    std::free(events.front());
                    events.pop_front();
                    std::free(e);
                    continue;
                }
            }
            keyEvent(false, release->detail, release->state);
        } else if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(e);
            keyEvent(true, press->detail, press->state);
        } else if (type == XCB_MAPPING_NOTIFY) {
            // After a keyboard remap, this refreshes the keysym table that keyEvent reads.
            xcb_refresh_keyboard_mapping(symbols_, reinterpret_cast<xcb_mapping_notify_event_t*>(e));
        }
        std::free(e);
    }
    // A broken connection is torn down. Because tried_ stays set, no later call reconnects.
    if (xcb_connection_has_error(connection_)) disconnect();
}

void XcbHotKeys::keyEvent(bool press, std::uint8_t keycode, std::uint16_t state) {
    // The keysym is read from column 0, the unshifted symbol. The state is passed on as the server
    // sent it, lock bits included.
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols_, keycode, 0);
    // The first grab that matches decides, so each event delivers at most once. For example,
    // pressing the chord's key with its modifiers stores down_[chord] = keycode and delivers
    // pressed. A later release of that same keycode delivers released even if the modifiers were
    // let go first.
    for (const auto& [id, g] : grabs_) {
        const ivukit::IvuChord chord = g.chord;
        if (press) {
            if (down_.contains(chord)) continue;  // a repeat the server did not pair
            if (!ivukit::IvuChords::keys(chord).matches(keysym, state)) continue;
            down_[chord] = keycode;
            return handlers_.deliver(chord, ivukit::IvuHotKeyEvent::pressed);
        }
        // The release of the chord's key ends it, whatever modifiers are
        // still down.
        const auto held = down_.find(chord);
        if (held == down_.end() || held->second != keycode) continue;
        down_.erase(held);
        return handlers_.deliver(chord, ivukit::IvuHotKeyEvent::released);
    }
}

}  // namespace vantorel
