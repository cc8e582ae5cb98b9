// The microphone card's line over a real posture: its end reasons and its
// push-to-talk chord, on a manual clock with the hot keys at the desktop's edge.
#include <gtest/gtest.h>

#include "ivukit/chat/words/ivu_mic_words.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

// Builds a real IvuMicPosture over a manual clock and scheduler, with scripted voice, listener and
// hot-key hooks, so tests move time and run scheduled work by hand.
struct CardPostureRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    IvuSettings settings;
    // The status that the scripted key registration returns; only ok hands back a key ref. Tests
    // set it before hostReady to model a chord that is taken or unavailable.
    int grabStatus = IvuHotKeyService::ok;
    std::unique_ptr<IvuMicPosture> posture;

    explicit CardPostureRig(IvuMicMode mode) {
        settings.micMode = mode;
        IvuMicPosture::Voice voice;
        // Settings are read and changed through the rig's own field, so a test can edit
        // rig.settings after construction and the posture sees the change.
        voice.settings = [this] { return settings; };
        voice.update = [this](const std::function<void(IvuSettings&)>& change) { change(settings); };
        voice.setChordTaken = [](bool) {};
        voice.setInputLevel = [](float) {};
        voice.refreshVoice = [] {};
        IvuMicPosture::Listener listener;
        // Listening always starts without an unavailable reason.
        listener.start = [](IvuMicMode) -> std::optional<IvuUnavailable> { return std::nullopt; };
        listener.stop = [] {};
        IvuHotKeyService keys;
        // Installing the handler always succeeds with ref 1; registering the chord gives ref 2
        // only when grabStatus is ok.
        keys.install = [](IvuHotKeyService::Handler, bool, std::optional<IvuHotKeyService::Ref>& ref) {
            ref = 1;
            return IvuHotKeyService::ok;
        };
        keys.remove = [](IvuHotKeyService::Ref) {};
        keys.registerKey = [this](IvuChord, std::optional<IvuHotKeyService::Ref>& ref) {
            if (grabStatus == IvuHotKeyService::ok) ref = 2;
            return grabStatus;
        };
        keys.unregister = [](IvuHotKeyService::Ref) {};
        posture = std::make_unique<IvuMicPosture>(
            std::move(voice), std::move(listener), [] { return std::optional<qevkit::TimePoint>(); }, std::move(keys),
            scheduler, *clock);
        // Tells the posture its starting mode right after construction.
        posture->modeChanged(mode);
    }
    // Hosting and readiness are set before due work runs, so anything those changes schedule takes
    // effect before the test reads the card.
    void hostReady() {
        posture->setHosting(true);
        posture->setReady(true);
        scheduler.runDue();
    }
};

// Localized text for a key with optional arguments, used to build the expected lines.
std::string cardText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

TEST(IvuMicCardPostureTest, AnEndedSessionNamesItsReasonBeforeReadinessAndMode) {
    CardPostureRig rig(IvuMicMode::off);
    rig.hostReady();
    IvuMicWords::CardInput input;
    input.hosting = true;
    input.readiness = IvuMicReadiness::unsupportedLanguage;
    // With nothing ended, this input gives no line, even though readiness reports an unsupported
    // language.
    EXPECT_EQ(IvuMicWords::cardLine(input, *rig.posture), std::nullopt);

    // Once the lock ends the session, the card names the lock as the reason ahead of readiness and
    // mode.
    rig.posture->startConversation();
    rig.posture->systemEnded(IvuMicPosture::Ended::of(IvuMicPosture::Ended::Kind::lock));
    EXPECT_EQ(IvuMicWords::cardLine(input, *rig.posture),
              cardText("qev.ivu.micMode.ended", {{"reason", cardText("qev.ivu.micMode.endedLock")}}));
    // While the microphone is live again the reason gives way.
    input.live = true;
    EXPECT_EQ(IvuMicWords::cardLine(input, *rig.posture), std::nullopt);
}

TEST(IvuMicCardPostureTest, ASilentLiveSessionCountsItsMinutes) {
    CardPostureRig rig(IvuMicMode::liveSession);
    // Set after construction, and read through the rig's settings hook.
    rig.settings.silentSessionMinutes = 3;
    rig.hostReady();
    rig.posture->startConversation();
    ASSERT_TRUE(rig.posture->owner());
    // Three minutes on the clock reach the three-minute limit, so checkSilence ends the session
    // and the reason uses the plural form for 3.
    rig.clock->advance(std::chrono::minutes(3));
    rig.posture->checkSilence();
    ASSERT_TRUE(rig.posture->ended());
    IvuMicWords::CardInput input;
    input.mode = rig.settings.micMode;
    input.hosting = true;
    const auto line = IvuMicWords::cardLine(input, *rig.posture);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, cardText("qev.ivu.micMode.ended",
                              {{"reason", qevkit::L10n::shared().plural("qev.ivu.micMode.endedSilence", 3)}}));
}

TEST(IvuMicCardPostureTest, TheChordTakenElsewhereChangesThePushToTalkLine) {
    struct Row {
        int status;
        const char* key;
    };
    // Each grab status gives its own push-to-talk line: ok asks the user to hold the chord,
    // chordTaken says the chord is taken, and notAvailable gives the unavailable line.
    for (const Row row : {Row{IvuHotKeyService::ok, "qev.ivu.micMode.cardHold"},
                          Row{IvuHotKeyService::chordTaken, "qev.ivu.micMode.chordTaken"},
                          Row{IvuHotKeyService::notAvailable, "qev.ivu.micMode.chordUnavailableLine"}}) {
        CardPostureRig rig(IvuMicMode::pushToTalk);
        rig.grabStatus = row.status;
        rig.hostReady();
        IvuMicWords::CardInput input;
        input.mode = IvuMicMode::pushToTalk;
        input.hosting = true;
        // The notAvailable text comes from chordUnavailableLine rather than a single key, so it is
        // compared against that function's result.
        const std::string expected =
            row.status == IvuHotKeyService::notAvailable ? IvuMicWords::chordUnavailableLine() : cardText(row.key);
        EXPECT_EQ(IvuMicWords::cardLine(input, *rig.posture), expected) << row.key;
    }
}

}  // namespace
}  // namespace ivukit
