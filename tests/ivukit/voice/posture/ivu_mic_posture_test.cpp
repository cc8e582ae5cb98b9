/*
 * Drives the microphone posture through a rig of fakes: a manual clock and scheduler, an in-memory
 * settings store, a listener that logs each open and close, and a hot-key service that logs chord
 * grabs and releases. The posture reads and changes settings through the voice callbacks. A
 * changed mode reaches it again only as a posted modeChanged, so the tests call settleNow to let
 * that land. Each table case starts hosting and ready with a cleared log, runs its steps, then
 * checks the owner, the recorded ending, the stored mode and the exact order of calls. Separate
 * tests cover presses without readiness, the silence limit, chord registration, teardown and the
 * wording of each ending.
 */
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/posture/ivu_mic_posture_words.h"
#include "qevkit/foundation/l10n/english_floor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ivukit::IvuMicMode;
using ivukit::IvuMicPosture;
using ivukit::IvuUnavailable;
using std::chrono::minutes;
using std::chrono::seconds;
using Owner = IvuMicPosture::Owner;
using Ended = IvuMicPosture::Ended;

// The posture over a manual clock, a recording microphone and hot-key
// service, and settings whose changes come back as the runtime's would.
struct PostureRig {
    // The scheduler is built over this clock and the posture is given the same clock, so advancing
    // the scheduler moves the time the posture sees.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    ivukit::IvuSettings settings;
    std::vector<std::string> log;  // microphone, settings and chord calls in order
    // When set, start returns this as its failure after logging the open, so a failed open still
    // shows in the log.
    std::optional<IvuUnavailable> startFailure;
    // Makes start throw after logging the open; the tests expect the posture to report this as
    // micPermissionDenied.
    bool startThrows = false;
    // Status the fake registerKey returns; it hands back a ref only for ok.
    int registerStatus = ivukit::IvuHotKeyService::ok;
    // Read fresh on each call of the posture's last-heard source; the silence test sets it to move
    // the silence reference.
    std::optional<qevkit::TimePoint> lastHeard;
    std::vector<IvuUnavailable> errors;
    // Every value the posture publishes for the taken flag, in order; the chord test expects true
    // then false when the flag is set and then cleared.
    std::vector<bool> chordTakenPublished;
    std::vector<bool> chordUnavailablePublished;
    // Counts onChange calls; the host-role test uses it to show that a repeated setHosting(true)
    // changes nothing.
    int changes = 0;
    // Held by pointer so a test can destroy the posture while the scheduler lives on. The
    // callbacks capture this rig, so the rig must outlive the posture.
    std::unique_ptr<IvuMicPosture> posture;

    explicit PostureRig(IvuMicMode mode = IvuMicMode::pushToTalk, std::int64_t silentMinutes = 30) {
        settings.micMode = mode;
        settings.silentSessionMinutes = silentMinutes;
        IvuMicPosture::Voice voice;
        voice.settings = [this] { return settings; };
        // Logs the resulting mode on every update, changed or not, but posts modeChanged only when
        // the mode really changed.
        voice.update = [this](const std::function<void(ivukit::IvuSettings&)>& change) {
            const IvuMicMode before = settings.micMode;
            change(settings);
            log.push_back("mode " + std::string(ivukit::IvuMicModes::rawValue(settings.micMode)));
            // The runtime tells its subscribers on the main thread.
            if (settings.micMode != before)
                scheduler.post([this, mode = settings.micMode] { posture->modeChanged(mode); });
        };
        voice.setChordTaken = [this](bool taken) { chordTakenPublished.push_back(taken); };
        voice.setChordUnavailable = [this](bool no) { chordUnavailablePublished.push_back(no); };
        voice.setInputLevel = [](float) {};
        voice.refreshVoice = [] {};
        IvuMicPosture::Listener listener;
        // The log entry names the mode asked for: "open talk" for push-to-talk, "open live"
        // otherwise.
        listener.start = [this](IvuMicMode m) -> std::optional<IvuUnavailable> {
            log.push_back(m == IvuMicMode::pushToTalk ? "open talk" : "open live");
            if (startThrows) throw std::runtime_error("device");
            return startFailure;
        };
        listener.stop = [this] { log.push_back("close"); };
        ivukit::IvuHotKeyService keys;
        // Installing the handler always succeeds and removal does nothing, so only register and
        // unregister calls show in the log.
        keys.install = [](ivukit::IvuHotKeyService::Handler, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            ref = 1;
            return ivukit::IvuHotKeyService::ok;
        };
        keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
        keys.registerKey = [this](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
            log.push_back("grab");
            if (registerStatus == ivukit::IvuHotKeyService::ok) ref = 2;
            return registerStatus;
        };
        keys.unregister = [this](ivukit::IvuHotKeyService::Ref) { log.push_back("ungrab"); };
        // The last-heard source is a lambda over the rig's field, so a change to lastHeard is seen
        // on the posture's next check.
        posture = std::make_unique<IvuMicPosture>(
            std::move(voice), std::move(listener), [this] { return lastHeard; }, std::move(keys), scheduler, *clock);
        posture->onError = [this](const IvuUnavailable& why) { errors.push_back(why); };
        posture->onChange = [this] { ++changes; };
    }

    // Hosting and ready: push-to-talk wanted.
    PostureRig& hostReady() {
        posture->setHosting(true);
        posture->setReady(true);
        // Runs whatever the two calls posted, so the table's steps start from a settled posture.
        scheduler.runDue();
        return *this;
    }
    void settleNow() { scheduler.runDue(); }
    void clearLog() { log.clear(); }
};

// One course of events. A nullopt owner means nothing holds the microphone, and a nullopt ended
// means no ending was recorded. The log is the one after hostReady's entries were cleared.
struct PostureCase {
    const char* name;
    IvuMicMode mode;
    std::function<void(PostureRig&)> steps;
    std::optional<Owner> owner;
    std::optional<Ended> ended;
    IvuMicMode modeAfter;
    std::vector<std::string> log;  // after hostReady()
};

TEST(IvuMicPosture, OwnerEndingAndModeAfterEachCourseOfEvents) {
    // Each helper makes one call and then drains the scheduler, so posted work such as a deferred
    // open lands before the next step.
    const auto press = [](PostureRig& r) {
        r.posture->pushToTalk(true);
        r.settleNow();
    };
    const auto release = [](PostureRig& r) {
        r.posture->pushToTalk(false);
        r.settleNow();
    };
    // Stores the mode first, as the runtime's settings would already show it, then tells the
    // posture directly without going through update.
    const auto liveMode = [](PostureRig& r) {
        r.settings.micMode = IvuMicMode::liveSession;
        r.posture->modeChanged(IvuMicMode::liveSession);
        r.settleNow();
    };
    const auto converse = [](PostureRig& r) {
        r.posture->startConversation();
        r.settleNow();
    };
    const std::vector<PostureCase> cases{
        {"a hold opens and its release closes",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             press(r);
             EXPECT_EQ(r.posture->owner(), Owner::pushToTalk());
             release(r);
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk", "close"}},
        {"released before the microphone opened: closed at once",
         IvuMicMode::pushToTalk,
         [](PostureRig& r) {
             // Press and release with no settle in between: the release closes at once, and the
             // open posted by the press still runs and is closed again, giving close, open, close.
             r.posture->pushToTalk(true);
             r.posture->pushToTalk(false);
             r.settleNow();
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"close", "open talk", "close"}},
        {"a press during a conversation does nothing",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             // The conversation owns the microphone as live(false). A press and release leave it
             // alone, so the log holds only its open.
             converse(r);
             press(r);
             release(r);
         },
         Owner::live(false),
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open live"}},
        {"the hold limit closes without a release",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             press(r);
             // The hold limit is 120 s: at 119 s the hold still owns the microphone, and the 120th
             // second closes it without a release.
             r.scheduler.advance(seconds(119));
             EXPECT_TRUE(r.posture->owner());
             r.scheduler.advance(seconds(1));
             EXPECT_FALSE(r.posture->held());
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk", "close"}},
        {"an earlier hold's limit spares a later hold",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             press(r);
             // Timeline: the first hold starts at 0 s and ends at 60 s, and the second starts at
             // 90 s. Reaching 120 s fires the first hold's check, which must leave the second hold
             // open.
             r.scheduler.advance(seconds(60));
             release(r);
             r.scheduler.advance(seconds(30));
             press(r);
             r.scheduler.advance(seconds(30));  // the first hold's check: 30 s into this one
         },
         Owner::pushToTalk(),
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk", "close", "open talk"}},
        {"the screen lock during a hold records nothing",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             press(r);
             // The lock closes the hold, but a hold records no ending.
             r.posture->systemEnded(Ended::of(Ended::Kind::lock));
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk", "close"}},
        {"the screen lock ends a live session and turns it off",
         IvuMicMode::off,
         [&](PostureRig& r) {
             // The case starts in off mode, and liveMode opens a mode-started session. The lock
             // closes it, writes the mode off through update and records a lock ending.
             liveMode(r);
             r.posture->systemEnded(Ended::of(Ended::Kind::lock));
             r.settleNow();
         },
         std::nullopt,
         Ended::of(Ended::Kind::lock),
         IvuMicMode::off,
         {"open live", "close", "mode off"}},
        {"sleep ends a button conversation, the mode untouched",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             converse(r);
             // Sleep closes a button-started conversation and records the ending, but the log
             // shows no mode update.
             r.posture->systemEnded(Ended::of(Ended::Kind::sleep));
         },
         std::nullopt,
         Ended::of(Ended::Kind::sleep),
         IvuMicMode::pushToTalk,
         {"open live", "close"}},
        {"losing the host role ends a mode-started session",
         IvuMicMode::off,
         [&](PostureRig& r) {
             // A mode-started session is ended by losing the host role, which records a handover
             // and turns the stored mode off.
             r.settings.micMode = IvuMicMode::liveSession;
             r.posture->modeChanged(IvuMicMode::liveSession);
             r.settleNow();
             r.posture->setHosting(false);
             r.settleNow();
         },
         std::nullopt,
         Ended::of(Ended::Kind::handover),
         IvuMicMode::off,
         {"open live", "close", "mode off"}},
        {"losing the host role leaves a button conversation running",
         IvuMicMode::off,
         [&](PostureRig& r) {
             // A button-started conversation survives losing the host role. With the mode off, the
             // log also shows no ungrab.
             converse(r);
             r.posture->setHosting(false);
         },
         Owner::live(false),
         std::nullopt,
         IvuMicMode::off,
         {"open live"}},
        {"losing the host role during a hold closes it",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             press(r);
             // Losing the host role closes the hold and then releases the chord, in that order.
             r.posture->setHosting(false);
             EXPECT_FALSE(r.posture->held());
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk", "close", "ungrab"}},
        {"leaving the live mode stops its session but not a button one",
         IvuMicMode::off,
         [&](PostureRig& r) {
             converse(r);
             // Called directly, with no settings change and no settle, so the stored mode stays
             // off. Leaving the live mode does not touch a button-started live(false)
             // conversation.
             r.posture->modeChanged(IvuMicMode::liveSession);
             r.posture->modeChanged(IvuMicMode::off);
         },
         Owner::live(false),
         std::nullopt,
         IvuMicMode::off,
         {"open live"}},
        {"choosing the live mode while hosting and ready opens at once",
         IvuMicMode::off,
         [&](PostureRig& r) {
             // A mode-started session shows as live(true). The later modeChanged(off) closes it,
             // but the stored mode stays liveSession because only the posture was told.
             r.settings.micMode = IvuMicMode::liveSession;
             r.posture->modeChanged(IvuMicMode::liveSession);
             r.settleNow();
             EXPECT_EQ(r.posture->owner(), Owner::live(true));
             r.posture->modeChanged(IvuMicMode::off);
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::liveSession,
         {"open live", "close"}},
        {"readiness lost closes and records nothing",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             converse(r);
             // Losing readiness closes the conversation and releases the chord. A new
             // startConversation while not ready opens nothing, and no ending is recorded.
             r.posture->setReady(false);
             r.posture->startConversation();
             r.settleNow();
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open live", "close", "ungrab"}},
        {"stop turns a live mode off",
         IvuMicMode::off,
         [&](PostureRig& r) {
             liveMode(r);
             converse(r);  // already open: nothing
             // stop closes the live session and writes the mode off through update, but records no
             // ending.
             r.posture->stop();
             r.settleNow();
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::off,
         {"open live", "close", "mode off"}},
        {"a failed mode-started session turns the mode off",
         IvuMicMode::off,
         [&](PostureRig& r) {
             // The open is logged but never closed. onError receives the listener's own kind, and
             // the mode is written off.
             r.startFailure = IvuUnavailable::of(IvuUnavailable::Kind::onDeviceRecognitionUnsupported);
             r.settings.micMode = IvuMicMode::liveSession;
             r.posture->modeChanged(IvuMicMode::liveSession);
             r.settleNow();
             r.settleNow();
             EXPECT_EQ(r.errors, std::vector<IvuUnavailable>{
                                     IvuUnavailable::of(IvuUnavailable::Kind::onDeviceRecognitionUnsupported)});
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::off,
         {"open live", "mode off"}},
        {"a failure of another kind is a refused microphone",
         IvuMicMode::pushToTalk,
         [&](PostureRig& r) {
             // A throwing start is reported as micPermissionDenied; no close is logged and nothing
             // owns the microphone.
             r.startThrows = true;
             press(r);
             EXPECT_EQ(r.errors,
                       std::vector<IvuUnavailable>{IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied)});
         },
         std::nullopt,
         std::nullopt,
         IvuMicMode::pushToTalk,
         {"open talk"}},
    };
    for (const PostureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case in the case's starting mode, so no timers or log entries leak
        // between cases.
        PostureRig rig(c.mode);
        rig.hostReady();
        rig.clearLog();
        c.steps(rig);
        EXPECT_EQ(rig.posture->owner(), c.owner);
        EXPECT_EQ(rig.posture->ended(), c.ended);
        EXPECT_EQ(rig.settings.micMode, c.modeAfter);
        EXPECT_EQ(rig.log, c.log);
    }
}

TEST(IvuMicPosture, PressesWithoutHostOrReadinessOnlyMarkTheHold) {
    // Hosting but not ready: the press marks the hold and nothing else. The log stays empty, with
    // no open and no chord grab.
    PostureRig notReady;
    notReady.posture->setHosting(true);
    notReady.posture->pushToTalk(true);
    notReady.settleNow();
    EXPECT_TRUE(notReady.posture->held());
    EXPECT_FALSE(notReady.posture->owner());
    notReady.posture->pushToTalk(false);
    EXPECT_TRUE(notReady.log.empty());

    // Ready but not hosting: the press opens nothing and grabs nothing.
    PostureRig elsewhere;
    elsewhere.posture->setReady(true);
    elsewhere.posture->pushToTalk(true);
    elsewhere.settleNow();
    EXPECT_FALSE(elsewhere.posture->owner());
    EXPECT_TRUE(elsewhere.log.empty());
}

// A liveSession mode already stored when the host role arrives is turned off once, logged as "mode
// off", and nothing opens. A second setHosting(true) changes nothing and fires no onChange.
TEST(IvuMicPosture, GainingTheHostRoleTurnsAStoredLiveSessionOffOnce) {
    PostureRig rig(IvuMicMode::liveSession);
    rig.posture->setReady(true);
    rig.posture->setHosting(true);
    rig.settleNow();
    const int changes = rig.changes;
    rig.posture->setHosting(true);  // nothing, not even the chord
    EXPECT_EQ(rig.log, (std::vector<std::string>{"mode off"}));
    EXPECT_EQ(rig.changes, changes);
    EXPECT_FALSE(rig.posture->owner());
    EXPECT_EQ(rig.posture->mode(), IvuMicMode::off);
}

TEST(IvuMicPosture, SilenceEndsALiveSessionWithinAQuarterMinuteOfTheLimit) {
    struct SilenceCase {
        std::int64_t setting;
        std::int64_t minutesUsed;
    };
    // The limit uses the setting in minutes, and the zero and negative cases both end after 1
    // minute.
    for (const SilenceCase c : {SilenceCase{30, 30}, SilenceCase{0, 1}, SilenceCase{-5, 1}}) {
        SCOPED_TRACE(c.setting);
        PostureRig rig(IvuMicMode::off, c.setting);
        rig.hostReady();
        rig.posture->startConversation();
        rig.settleNow();
        // Speech heard ten seconds in moves the reference.
        rig.scheduler.advance(seconds(10));
        // Speech at 10 s becomes the reference, so the limit counts from here rather than from the
        // open.
        rig.lastHeard = rig.clock->now();
        // One second short of the limit the session is still open.
        rig.scheduler.advance(minutes(c.minutesUsed) - seconds(1));
        EXPECT_EQ(rig.posture->owner(), Owner::live(false));
        // Sixteen more seconds puts the clock 15 s past the limit. By then the session must have
        // ended with a silence ending carrying the minutes used, and no timer must remain
        // scheduled.
        rig.scheduler.advance(seconds(16));
        EXPECT_EQ(rig.posture->owner(), std::nullopt);
        EXPECT_EQ(rig.posture->ended(), Ended::silence(c.minutesUsed));
        EXPECT_EQ(rig.scheduler.pending(), 0u);
    }
}

TEST(IvuMicPosture, TheChordIsTriedOncePerWantingPeriodAndTakenApartFromUnavailable) {
    struct ChordCase {
        const char* name;
        int status;
        bool taken;
        bool unavailable;
    };
    for (const ChordCase& c : {ChordCase{"registered", ivukit::IvuHotKeyService::ok, false, false},
                               ChordCase{"taken", ivukit::IvuHotKeyService::chordTaken, true, false},
                               ChordCase{"no chords here", ivukit::IvuHotKeyService::notAvailable, false, true}}) {
        SCOPED_TRACE(c.name);
        PostureRig rig;
        rig.registerStatus = c.status;
        // Hosting alone grabs nothing; readiness makes the one attempt.
        rig.posture->setHosting(true);
        EXPECT_TRUE(rig.log.empty());  // not wanted before the microphone is ready
        rig.posture->setReady(true);
        // A taken chord and an unavailable chord are separate flags, and the chord counts as
        // registered only when neither is set.
        EXPECT_EQ(rig.posture->chordTaken(), c.taken);
        EXPECT_EQ(rig.posture->chordUnavailable(), c.unavailable);
        EXPECT_EQ(rig.posture->isChordRegistered(), !c.taken && !c.unavailable);
        // Still wanted: not tried again.
        rig.posture->modeChanged(IvuMicMode::pushToTalk);
        rig.posture->setHosting(true);
        EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "grab"), 1);
        // Leaving push-to-talk clears both.
        rig.posture->modeChanged(IvuMicMode::off);
        EXPECT_FALSE(rig.posture->chordTaken());
        EXPECT_FALSE(rig.posture->chordUnavailable());
        EXPECT_FALSE(rig.posture->isChordRegistered());
        const std::vector<bool> published = c.taken ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(rig.chordTakenPublished, published);
        const std::vector<bool> none = c.unavailable ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(rig.chordUnavailablePublished, none);
        // Wanted again: tried again.
        rig.posture->modeChanged(IvuMicMode::pushToTalk);
        EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "grab"), 2);
    }
}

TEST(IvuMicPosture, NothingRunsAfterThePostureIsGone) {
    PostureRig rig;
    rig.hostReady();
    // The press posts its open without settling, then the posture is destroyed. Three minutes of
    // scheduler time, enough to pass the 120 s hold limit, must run none of its work.
    rig.posture->pushToTalk(true);
    rig.posture.reset();
    rig.scheduler.advance(minutes(3));
    EXPECT_TRUE(std::find(rig.log.begin(), rig.log.end(), "open talk") == rig.log.end());
}

}  // namespace

namespace {

TEST(IvuMicPostureWords, EachEndingSaysWhyTheMicrophoneClosed) {
    // The English floor table gives the literal strings compared below.
    const qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en};
    struct WordsCase {
        Ended ended;
        const char* reason;
    };
    // Silence endings choose "minute" or "minutes" by count: 1 gives "1 minute" and 30 gives "30
    // minutes". Every ending sits in the same sentence frame.
    for (const WordsCase& c :
         {WordsCase{Ended::silence(1), "nothing was said for 1 minute"},
          WordsCase{Ended::silence(30), "nothing was said for 30 minutes"},
          WordsCase{Ended::of(Ended::Kind::lock), "the screen locked"},
          WordsCase{Ended::of(Ended::Kind::sleep), "the computer went to sleep"},
          WordsCase{Ended::of(Ended::Kind::userSwitch), "another person switched to their account"}})
        EXPECT_EQ(ivukit::IvuMicPostureWords::endedLine(c.ended, l10n),
                  std::string("The live session ended: ") + c.reason + ". The microphone is off.");
    // The handover reason takes the assistant's name from the l10n rather than a fixed word.
    EXPECT_EQ(ivukit::IvuMicPostureWords::reason(Ended::of(Ended::Kind::handover), l10n),
              l10n.assistantName() + " now speaks from another app");
    EXPECT_EQ(ivukit::IvuMicPostureWords::chordUnavailable(l10n), "not available on this desktop");
}

}  // namespace
