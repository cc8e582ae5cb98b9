/*
 * Tests the fixed chord table, chord parsing and matching, and the orb and push-to-talk hot-key
 * wrappers. The wrappers run against HotKeyDesk, a fake IvuHotKeyService whose four callbacks log
 * every call and can be told to refuse. A key registers by installing an event handler and then
 * registering its chord, and it undoes the two in the reverse order. Tests read the call log and
 * the captured handler to check that order and that a failure leaves nothing installed. Events are
 * fed straight into the captured handler to check which chord number and event kind each wrapper
 * acts on.
 */
#include "ivukit/voice/hotkeys/ivu_hot_key.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ivukit::IvuChord;
using ivukit::IvuChordKeys;
using ivukit::IvuHotKeyEvent;
using ivukit::IvuHotKeyService;
using ivukit::IvuHotKeyStatus;
namespace Mod = ivukit::IvuModifier;

// A hot-key service that records its calls and refuses on request.
struct HotKeyDesk {
    // Statuses the fake install and registerKey return; setting either to anything but ok makes
    // that step refuse.
    int installStatus = IvuHotKeyService::ok;
    int registerStatus = IvuHotKeyService::ok;
    // One entry per service call in call order; install is logged as "install+releases" when the
    // caller also asks for release events.
    std::vector<std::string> calls;
    // The handler from the last successful install, emptied by remove; tests call it directly to
    // deliver events.
    IvuHotKeyService::Handler handler;

    IvuHotKeyService service() {
        IvuHotKeyService s;
        // The call is logged before the status check, so a refused install still shows in calls
        // while handler and ref stay untouched.
        s.install = [this](IvuHotKeyService::Handler h, bool withReleases, std::optional<IvuHotKeyService::Ref>& ref) {
            calls.push_back(withReleases ? "install+releases" : "install");
            if (installStatus != IvuHotKeyService::ok) return installStatus;
            handler = std::move(h);
            ref = 7;
            return IvuHotKeyService::ok;
        };
        s.remove = [this](IvuHotKeyService::Ref) {
            calls.push_back("remove");
            handler = nullptr;
        };
        s.registerKey = [this](IvuChord chord, std::optional<IvuHotKeyService::Ref>& ref) {
            // Any chord other than orb is logged as "register talk", which is enough for the two
            // chords these tests use.
            calls.push_back(chord == IvuChord::orb ? "register orb" : "register talk");
            if (registerStatus != IvuHotKeyService::ok) return registerStatus;
            ref = 9;
            return IvuHotKeyService::ok;
        };
        s.unregister = [this](IvuHotKeyService::Ref) { calls.push_back("unregister"); };
        return s;
    }
};

// Uses the chords' own signature, so only the chord number and event kind vary between test
// events.
IvuHotKeyEvent hotKeyEvent(std::uint32_t number, std::uint32_t kind) {
    return {ivukit::IvuChords::signature, number, kind};
}

// Orb is number 1 and push-to-talk 2; number 3 maps to no chord. The text form round-trips through
// parse.
TEST(IvuChord, TheTwoFixedChordsAndTheirNumbers) {
    EXPECT_EQ(ivukit::IvuChords::signature, 0x49565521u);
    EXPECT_EQ(ivukit::IvuChords::keys(IvuChord::orb), IvuChordKeys::parse("Ctrl+Alt+K"));
    EXPECT_EQ(ivukit::IvuChords::keys(IvuChord::pushToTalk), IvuChordKeys::parse("Alt+Space"));
    EXPECT_EQ(ivukit::IvuChords::keys(IvuChord::orb).text(), "Ctrl+Alt+K");
    EXPECT_EQ(ivukit::IvuChords::keys(IvuChord::pushToTalk).text(), "Alt+Space");
    EXPECT_EQ(ivukit::IvuChords::number(IvuChord::orb), 1u);
    EXPECT_EQ(ivukit::IvuChords::ofNumber(2), IvuChord::pushToTalk);
    EXPECT_EQ(ivukit::IvuChords::ofNumber(3), std::nullopt);
}

// Modifier and key names are matched without regard to case or spaces around "+", and the key is
// stored in lower case. "SPACE" becomes ' ', and a bare key has no modifiers. A repeated modifier,
// a missing key, an unknown modifier, a key of two characters, a non-ASCII key and empty text all
// give nullopt.
TEST(IvuChord, ParsingAcceptsModifiersThenOneKey) {
    struct Case {
        const char* text;
        std::optional<IvuChordKeys> keys;
    };
    const std::vector<Case> cases{
        {"ctrl + alt + k", IvuChordKeys{'k', Mod::control | Mod::alt}},
        {"Control+Shift+7", IvuChordKeys{'7', Mod::control | Mod::shift}},
        {"Super+SPACE", IvuChordKeys{' ', Mod::super}},
        {"K", IvuChordKeys{'k', 0}},
        {"Alt+Alt+K", std::nullopt},
        {"Alt+", std::nullopt},
        {"Hyper+K", std::nullopt},
        {"Ctrl+KK", std::nullopt},
        {"Ctrl+é", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(IvuChordKeys::parse(c.text), c.keys) << c.text;
}

// Caps, num and scroll lock bits are ignored, and so is the letter's case. An extra shift, a
// missing control or a different key all fail to match.
TEST(IvuChord, MatchingIgnoresLockKeysButNotOtherModifiers) {
    const IvuChordKeys orb = ivukit::IvuChords::keys(IvuChord::orb);
    EXPECT_TRUE(orb.matches('k', Mod::control | Mod::alt));
    EXPECT_TRUE(orb.matches('K', Mod::control | Mod::alt | Mod::capsLock));
    EXPECT_TRUE(orb.matches('k', Mod::control | Mod::alt | Mod::numLock | Mod::scrollLock));
    EXPECT_FALSE(orb.matches('k', Mod::control | Mod::alt | Mod::shift));
    EXPECT_FALSE(orb.matches('k', Mod::alt));
    EXPECT_FALSE(orb.matches('j', Mod::control | Mod::alt));
}

// A second registerKey returns true without touching the service again; the orb installs without
// asking for release events.
TEST(IvuHotKey, RegisteringTwiceCallsTheDesktopOnce) {
    HotKeyDesk desk;
    ivukit::IvuOrbHotKey key(desk.service(), [] {});
    EXPECT_TRUE(key.registerKey());
    EXPECT_TRUE(key.registerKey());
    EXPECT_TRUE(key.isRegistered());
    EXPECT_EQ(key.status(), IvuHotKeyStatus::registered);
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"install", "register orb"}));
}

// Push-to-talk asks for release events. An install refused with -50 is reported as chordTaken, and
// so is a refused registration, which also removes the handler already installed. An install
// refused with notAvailable is reported as notAvailable.
TEST(IvuHotKey, RefusalsLeaveNothingInstalledAndSayWhy) {
    struct Case {
        const char* name;
        int installStatus;
        int registerStatus;
        std::vector<std::string> calls;
        IvuHotKeyStatus status;
    };
    const std::vector<Case> cases{
        {"handler refused", -50, 0, {"install+releases"}, IvuHotKeyStatus::chordTaken},
        {"chord taken",
         0,
         IvuHotKeyService::chordTaken,
         {"install+releases", "register talk", "remove"},
         IvuHotKeyStatus::chordTaken},
        {"no hot keys on this desktop",
         IvuHotKeyService::notAvailable,
         0,
         {"install+releases"},
         IvuHotKeyStatus::notAvailable},
    };
    for (const Case& c : cases) {
        HotKeyDesk desk;
        desk.installStatus = c.installStatus;
        desk.registerStatus = c.registerStatus;
        ivukit::IvuPushToTalkHotKey key(
            desk.service(), [] {}, [] {});
        EXPECT_FALSE(key.registerKey()) << c.name;
        EXPECT_FALSE(key.isRegistered()) << c.name;
        EXPECT_EQ(key.status(), c.status) << c.name;
        EXPECT_EQ(desk.calls, c.calls) << c.name;
        // Empty here whether install never stored a handler or remove cleared it after the chord
        // was refused.
        EXPECT_FALSE(desk.handler) << c.name;
        // A later attempt starts again from the beginning.
        desk.installStatus = desk.registerStatus = IvuHotKeyService::ok;
        desk.calls.clear();
        EXPECT_TRUE(key.registerKey()) << c.name;
        EXPECT_EQ(desk.calls, (std::vector<std::string>{"install+releases", "register talk"})) << c.name;
    }
}

// Unregistering a key that never registered makes no service call. A registered key unregisters
// its chord before removing its handler.
TEST(IvuHotKey, UnregisteringRemovesTheHotKeyBeforeItsHandler) {
    HotKeyDesk desk;
    ivukit::IvuOrbHotKey never(desk.service(), [] {});
    never.unregister();
    EXPECT_TRUE(desk.calls.empty());
    ivukit::IvuOrbHotKey key(desk.service(), [] {});
    ASSERT_TRUE(key.registerKey());
    key.unregister();
    EXPECT_FALSE(key.isRegistered());
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"install", "register orb", "unregister", "remove"}));
}

// The orb handler declines event number 2, a foreign signature and its own release, and acts only
// on its own press. The push-to-talk handler acts on both its press and its release and declines
// kind 7. "up down " shows each kind runs its own callback in delivery order.
TEST(IvuHotKey, EventsReachOnlyTheirOwnChordAndKind) {
    HotKeyDesk orbDesk;
    int opened = 0;
    ivukit::IvuOrbHotKey orb(orbDesk.service(), [&] { ++opened; });
    ASSERT_TRUE(orb.registerKey());
    EXPECT_EQ(orbDesk.handler(hotKeyEvent(2, IvuHotKeyEvent::pressed)), IvuHotKeyService::eventNotHandled);
    EXPECT_EQ(orbDesk.handler({0x41424344, 1, IvuHotKeyEvent::pressed}), IvuHotKeyService::eventNotHandled);
    EXPECT_EQ(orbDesk.handler(hotKeyEvent(1, IvuHotKeyEvent::released)), IvuHotKeyService::eventNotHandled);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(orbDesk.handler(hotKeyEvent(1, IvuHotKeyEvent::pressed)), IvuHotKeyService::ok);
    EXPECT_EQ(opened, 1);

    HotKeyDesk talkDesk;
    std::string heard;
    ivukit::IvuPushToTalkHotKey talk(
        talkDesk.service(), [&] { heard += "down "; }, [&] { heard += "up "; });
    ASSERT_TRUE(talk.registerKey());
    EXPECT_EQ(talkDesk.handler(hotKeyEvent(2, IvuHotKeyEvent::released)), IvuHotKeyService::ok);
    EXPECT_EQ(talkDesk.handler(hotKeyEvent(2, IvuHotKeyEvent::pressed)), IvuHotKeyService::ok);
    EXPECT_EQ(talkDesk.handler(hotKeyEvent(2, 7)), IvuHotKeyService::eventNotHandled);
    EXPECT_EQ(heard, "up down ");
}

// Destroying a registered key calls remove. A copy of its handler taken earlier can still be
// called, but it declines the event and does not run the key's callback.
TEST(IvuHotKey, ALateEventAfterTheHotKeyIsGoneRunsNothing) {
    HotKeyDesk desk;
    int opened = 0;
    IvuHotKeyService::Handler kept;
    {
        auto key = std::make_unique<ivukit::IvuOrbHotKey>(desk.service(), [&] { ++opened; });
        ASSERT_TRUE(key->registerKey());
        kept = desk.handler;
    }
    EXPECT_EQ(desk.calls.back(), "remove");
    EXPECT_EQ(kept(hotKeyEvent(1, IvuHotKeyEvent::pressed)), IvuHotKeyService::eventNotHandled);
    EXPECT_EQ(opened, 0);
}

}  // namespace
