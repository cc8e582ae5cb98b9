#include <gtest/gtest.h>

#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "runtime_rig.h"

namespace {

using ivukit::IvuHearOutcome;
using ivukit::IvuSettings;
using ivukit::IvuUnavailable;
using ivukit::IvuVoiceState;
using Change = ivukit::IvuVoiceRuntime::Change;

std::string runtimeDone() { return R"(echo "{\"event\":\"done\",\"id\":\"$id\"}")"; }

// voice() follows the mic, the input and output levels and thinking. A level change within the
// same kind is told as live, not as voice.
TEST(IvuVoiceRuntimeState, LevelsReachTheRelayAndKindsReachTheViews) {
    voicetest::RuntimeRig rig("levels");
    auto mic = std::make_shared<voicetest::ScriptedListener>();
    rig.listener = mic;
    rig.make();
    EXPECT_EQ(rig.runtime->voice(), IvuVoiceState::of(IvuVoiceState::Kind::idle));

    mic->listening = true;
    // The scripted mic reports listening, so an input level makes the mic live and the kind
    // listening, with micLive told once.
    rig.runtime->setInputLevel(0.2f);
    EXPECT_TRUE(rig.runtime->micLive());
    EXPECT_TRUE(rig.runtime->micLiveNow());
    EXPECT_EQ(rig.told(Change::micLive), 1);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::listening);
    const int voiceTold = rig.told(Change::voice);
    const int liveTold = rig.told(Change::live);
    // Moving the level from 0.2 to 0.6 keeps the kind listening: voice is not told again, live is
    // told once, and live() carries 0.6.
    rig.runtime->setInputLevel(0.6f);
    EXPECT_EQ(rig.told(Change::voice), voiceTold);
    EXPECT_EQ(rig.told(Change::live), liveTold + 1);
    EXPECT_FLOAT_EQ(rig.runtime->live().voice().level, 0.6f);

    mic->listening = false;
    // With the mic off, an output level makes the kind speaking.
    rig.runtime->setOutputLevel(0.5f);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::speaking);
    EXPECT_FALSE(rig.runtime->micLive());
    // Clearing the output level lets thinking take over the kind.
    rig.runtime->setOutputLevel(std::nullopt);
    rig.runtime->setThinking(true);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::thinking);

    // Two unavailable states are the same only with the same reason.
    EXPECT_TRUE(ivukit::IvuVoiceRuntime::sameState(IvuVoiceState::speaking(0.1f), IvuVoiceState::speaking(0.9f)));
    EXPECT_FALSE(ivukit::IvuVoiceRuntime::sameState(IvuVoiceState::unavailable(IvuUnavailable::sidecarExited(1)),
                                                    IvuVoiceState::unavailable(IvuUnavailable::sidecarExited(2))));
}

// Five ways a heard line can go. It can be spoken, or shown because the locale is not English, or
// shown because the model folder is missing. A model_load_failed error or a sidecar exit turns it
// into an unavailable reason. Every case expects the caption to hold the line.
TEST(IvuVoiceRuntimeSpeaking, ALineIsSpokenOrShownAsTheVoiceAllows) {
    struct HearCase {
        const char* name;
        std::string locale;
        bool modelInstalled;
        std::string onSpeak;
        // Computes the expected shown text from the runtime, because the not-installed and exit
        // lines come from it.
        std::function<std::optional<std::string>(const ivukit::IvuVoiceRuntime&)> shown;
        std::optional<IvuUnavailable> reason;
        int speakRequests;
    };
    const IvuUnavailable notInstalled = IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled);
    // The German and not-installed cases send no speak request. model_load_failed maps to the same
    // voiceNotInstalled reason as a missing model folder. exit 3 becomes sidecarExited(3).
    const std::vector<HearCase> cases = {
        {"spoken", "en", true, runtimeDone(), [](const auto&) { return std::nullopt; }, std::nullopt, 1},
        {"german", "de", true, runtimeDone(),
         [](const auto&) { return std::optional(ivukit::VoiceCopy::englishOnlyVoice()); }, std::nullopt, 0},
        {"notInstalled", "en", false, runtimeDone(), [](const auto& r) { return std::optional(r.notInstalledLine()); },
         notInstalled, 0},
        {"modelFails", "en", true, R"(echo "{\"code\":\"model_load_failed\",\"event\":\"error\",\"id\":\"$id\"}")",
         [](const auto& r) { return std::optional(r.notInstalledLine()); }, notInstalled, 1},
        {"sidecarCrashes", "en", true, "exit 3",
         [](const auto& r) { return std::optional(r.lineFor(IvuUnavailable::sidecarExited(3))); },
         IvuUnavailable::sidecarExited(3), 1},
    };
    for (const HearCase& c : cases) {
        SCOPED_TRACE(c.name);
        voicetest::RuntimeRig rig(std::string("hear-") + c.name);
        rig.locale = c.locale;
        rig.modelInstalled = c.modelInstalled;
        rig.standIn.onSpeak = c.onSpeak;
        rig.make();
        const auto result = rig.hear("Atlas is reviewed.");
        // wait pumps the manual scheduler until the callback fills the result, and ASSERT ends the
        // case if it never does.
        ASSERT_TRUE(rig.wait(result));
        EXPECT_EQ(rig.runtime->caption(), "Atlas is reviewed.");
        EXPECT_EQ((*result)->shown, c.shown(*rig.runtime));
        EXPECT_EQ(rig.runtime->state().unavailable, c.reason);
        EXPECT_EQ(rig.requestsOf("speak"), c.speakRequests);
        if (c.reason) {
            EXPECT_EQ(rig.runtime->voice(), IvuVoiceState::unavailable(*c.reason));
        }
    }
}

// A spoken line uses the English cast of the current persona and clears a sidecar reason, but a
// microphone reason survives it.
TEST(IvuVoiceRuntimeSpeaking, ASpokenLineUsesThePersonasCastAndClearsSpeakingReasons) {
    voicetest::RuntimeRig rig("cast");
    rig.make();
    rig.runtime->setPersona("sentinel");
    // A sidecar-exit reason is placed directly in the state to see the spoken line remove it.
    rig.runtime->state().unavailable = IvuUnavailable::sidecarExited(9);
    const auto result = rig.hear("Everything is reviewed.");
    ASSERT_TRUE(rig.wait(result));
    EXPECT_TRUE((*result)->wasSpoken());
    EXPECT_FALSE(rig.runtime->state().unavailable);
    const ivukit::IvuCast sentinel = *rig.runtime->casting().cast("sentinel", "en");
    const std::vector<std::string> requests = rig.standIn.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("\"voice\":\"" + sentinel.voice + "\""), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find("\"text\":\"Everything is reviewed.\""), std::string::npos);

    // A microphone reason stays through a spoken line.
    rig.runtime->state().unavailable = IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
    const auto again = rig.hear("Still here.");
    ASSERT_TRUE(rig.wait(again));
    EXPECT_EQ(rig.runtime->state().unavailable, IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied));
}

// An exit code of 0 as the request arrives counts as idle, and the request is tried once more on a
// new sidecar. A second idle exit, or any non-zero exit, ends with sidecarExited carrying that
// code.
TEST(IvuVoiceRuntimeSpeaking, ARequestMeetingAnIdleExitIsTriedOnceOnANewSidecar) {
    struct RetryCase {
        const char* name;
        int exits;     // how many sidecars leave as the request reaches them
        int exitCode;  // 0: an idle exit
        bool spoken;
        int speakRequests;
    };
    for (const RetryCase& c : {RetryCase{"idleOnce", 1, 0, true, 2}, RetryCase{"idleTwice", 2, 0, false, 2},
                               RetryCase{"crash", 1, 4, false, 1}}) {
        SCOPED_TRACE(c.name);
        voicetest::RuntimeRig rig(std::string("retry-") + c.name);
        const std::string count = rig.standIn.folder + "/exits";
        // The snippet counts lines in an exits file, treating a missing file as 0. While the file
        // holds fewer than c.exits lines, it appends one and exits with c.exitCode; after that it
        // answers done. For idleTwice, both speak requests exit, so the line is not spoken and two
        // speaks are logged.
        rig.standIn.onSpeak = "n=$(wc -l < '" + count + "' 2>/dev/null || echo 0); if [ \"$n\" -lt " +
                              std::to_string(c.exits) + " ]; then echo x >> '" + count + "'; exit " +
                              std::to_string(c.exitCode) + "; fi; " + runtimeDone();
        rig.make();
        const auto result = rig.hear("Atlas has two findings.");
        ASSERT_TRUE(rig.wait(result));
        EXPECT_EQ((*result)->wasSpoken(), c.spoken);
        EXPECT_EQ(rig.requestsOf("speak"), c.speakRequests);
        if (!c.spoken) {
            EXPECT_EQ(rig.runtime->state().unavailable,
                      IvuUnavailable::sidecarExited(static_cast<std::int32_t>(c.exitCode)));
        }
    }
}

// stopSpeaking bumps auditionGeneration, clears the output level and returns the voice to idle.
// The hear result then shows "not measured" while the caption stays.
TEST(IvuVoiceRuntimeSpeaking, SilenceStopsPlaybackAndKeepsTheCaption) {
    voicetest::RuntimeRig rig("silence");
    rig.standIn.onSpeak = ":";  // answers only its cancel
    rig.make();
    const auto result = rig.hear("A long line.");
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("speak") == 1; }));
    // The output level is set by hand to put the voice into speaking.
    rig.runtime->setOutputLevel(0.7f);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::speaking);
    const std::int64_t generation = rig.runtime->auditionGeneration();
    rig.runtime->stopSpeaking();
    EXPECT_EQ(rig.runtime->auditionGeneration(), generation + 1);
    EXPECT_FALSE(rig.runtime->state().outputLevel);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::idle);
    ASSERT_TRUE(rig.wait(result));
    EXPECT_EQ(**result, IvuHearOutcome::showing("not measured"));  // stopped, so not heard
    EXPECT_EQ(rig.runtime->caption(), "A long line.");
    // The stopped line costs exactly one cancel request.
    EXPECT_EQ(rig.requestsOf("cancel"), 1);
}

// Heard or auditioned, a line no sound device could play says so.
TEST(IvuVoiceRuntimeSpeaking, ALineNoDeviceCouldPlayIsNotSaidToBeSpoken) {
    voicetest::RuntimeRig rig("noDevice");
    rig.standIn.onSpeak =
        R"(echo "{\"event\":\"chunk\",\"id\":\"$id\",\"pcm_s16le\":\"AAAA\",\"sr\":22050}"; )" + runtimeDone();
    rig.sink->plays = false;
    rig.make();
    const std::string noDevice = qevkit::L10n::shared().t("qev.ivu.voice.noAudioOutput");
    // The localised text is checked for its English wording, so the comparisons below test the
    // right message.
    EXPECT_NE(noDevice.find("no sound device"), std::string::npos) << noDevice;
    const auto result = rig.hear("Nobody hears this.");
    ASSERT_TRUE(rig.wait(result));
    EXPECT_EQ(**result, IvuHearOutcome::showing(noDevice));
    // A missing sound device is not recorded as an unavailable reason.
    EXPECT_FALSE(rig.runtime->state().unavailable);
    const auto auditioned = rig.audition({"af_heart", 1.0});
    ASSERT_TRUE(rig.wait(auditioned));
    EXPECT_EQ(**auditioned, IvuHearOutcome::showing(noDevice));
}

// An audition bypasses the hear queue. A second audition started while the first hangs ends the
// first with "not measured" and is spoken itself.
TEST(IvuVoiceRuntimeSpeaking, AuditionsPlayOutsideTheQueueAndANewerOneWins) {
    voicetest::RuntimeRig rig("audition");
    // The first line hangs until cancelled; later ones are done at once.
    rig.standIn.onSpeak = "if [ \"$id\" = ivu-1 ]; then :; else " + runtimeDone() + "; fi";
    rig.make();
    const ivukit::IvuCast heart{"af_heart", 1.0};
    // auditionOff is empty when the locale is English and a speaker is present.
    EXPECT_FALSE(rig.runtime->auditionOff());

    const auto first = rig.audition(heart);
    // Waiting for the first speak request makes the second audition meet one that is playing, not
    // one still queued.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("speak") == 1; }));
    const auto second = rig.audition({"bf_emma", 1.2});
    ASSERT_TRUE(rig.wait(second));
    ASSERT_TRUE(rig.wait(first));
    EXPECT_EQ(**first, IvuHearOutcome::showing("not measured"));
    EXPECT_TRUE((*second)->wasSpoken());
    EXPECT_FALSE(rig.runtime->caption());  // auditions are not captioned
    // The newer cast's speed of 1.2 appears in the last request.
    EXPECT_NE(rig.standIn.requests().back().find("\"speed\":1.2"), std::string::npos);

    // Stopped by the user: not tried again.
    rig.standIn.onSpeak = ":";
    // install() is called again after changing onSpeak so that the new snippet applies.
    rig.standIn.install();
    const auto stopped = rig.audition(heart);
    // speaks holds the earlier count. After stopAudition at most one more speak may appear,
    // showing the stopped audition was not tried again.
    const int speaks = rig.requestsOf("speak");
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("speak") >= 1; }));
    rig.runtime->stopAudition();
    ASSERT_TRUE(rig.wait(stopped));
    EXPECT_EQ(**stopped, IvuHearOutcome::showing("not measured"));
    EXPECT_LE(rig.requestsOf("speak"), speaks + 1);

    // A cast the catalogue does not have is refused with its reason.
    const auto unknown = rig.audition({"no_such_voice", 1.0});
    // The refusal is decided at once: the result is set with no pumping.
    ASSERT_TRUE(unknown->has_value());
    EXPECT_EQ(**unknown, IvuHearOutcome::showing(*ivukit::IvuCasting::why({"no_such_voice", 1.0}, "en")));
}

// Under a German locale, auditionOff gives the English-only line, and auditions show it without
// setting a reason. With no speaker, an audition shows the not-installed line and the voice turns
// unavailable.
TEST(IvuVoiceRuntimeSpeaking, AuditionIsOffWithoutEnglishOrAVoice) {
    {
        voicetest::RuntimeRig rig("auditionGerman");
        rig.locale = "de-DE";
        rig.make();
        EXPECT_EQ(rig.runtime->auditionOff(), ivukit::VoiceCopy::englishOnlyVoice());
        const auto result = rig.audition({"af_heart", 1.0});
        EXPECT_EQ(**result, IvuHearOutcome::showing(ivukit::VoiceCopy::englishOnlyVoice()));
        EXPECT_FALSE(rig.runtime->state().unavailable);
    }
    {
        voicetest::RuntimeRig rig("auditionNoSpeaker");
        rig.withSpeaker = false;
        rig.make();
        const auto result = rig.audition({"af_heart", 1.0});
        EXPECT_EQ(**result, IvuHearOutcome::showing(rig.runtime->notInstalledLine()));
        EXPECT_EQ(rig.runtime->voice(),
                  IvuVoiceState::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)));
    }
}

// A hear with no model folder sets voiceNotInstalled. installVoice then runs a script, and success
// clears the reason, returns the voice to idle and tells install changes at least twice.
TEST(IvuVoiceRuntimeSpeaking, ASuccessfulInstallClearsTheNotInstalledReason) {
    voicetest::RuntimeRig rig("install");
    rig.modelInstalled = false;
    rig.make();
    const auto result = rig.hear("Hello.");
    ASSERT_TRUE(rig.wait(result));
    EXPECT_EQ(rig.runtime->voice(),
              IvuVoiceState::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)));
    const std::string script = rig.standIn.folder + "/setup.sh";
    testsupport::writeFile(script, "echo installing\nmkdir -p '" + rig.standIn.folder + "/model'\n");
    std::optional<bool> installed;
    // The callback records the result so the pump below can stop as soon as it arrives.
    rig.runtime->installVoice(script, std::nullopt, [&](bool ok) { installed = ok; });
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return installed.has_value(); }));
    EXPECT_TRUE(*installed);
    EXPECT_TRUE(rig.runtime->voiceInstalled());
    EXPECT_EQ(rig.runtime->install().kind, ivukit::IvuInstallState::Kind::installed);
    EXPECT_FALSE(rig.runtime->state().unavailable);
    EXPECT_EQ(rig.runtime->voice().kind, IvuVoiceState::Kind::idle);
    EXPECT_GE(rig.told(Change::install), 2);
}

TEST(IvuVoiceRuntimeSpeaking, LaneAnnouncementsKeepQuietHoursAndCalls) {
    struct LaneCase {
        int minute;
        bool made;
    };
    // Quiet from 22:00 to 08:00; the voice is not installed, so what is
    // said shows as the caption alone.
    for (const LaneCase c : {LaneCase{1410, false}, LaneCase{479, false}, LaneCase{480, true}, LaneCase{1319, true}}) {
        SCOPED_TRACE(c.minute);
        voicetest::RuntimeRig rig("lane" + std::to_string(c.minute));
        rig.withSpeaker = false;
        // The rig's minuteOfDay returns this field, whatever the manual clock says.
        rig.minute = c.minute;
        rig.make();
        rig.runtime->update([](IvuSettings& s) {
            s.speak = IvuSettings::Speak::headlineOnly;
            s.quietHoursEnabled = true;
        });
        rig.runtime->announceLane("build-lane");
        EXPECT_EQ(rig.runtime->caption().has_value(), c.made);
        // offerAloud reports whether the line was made, and it agrees with the caption check.
        EXPECT_EQ(rig.runtime->offerAloud("Offered.", "test.offer"), c.made);
    }
    {
        voicetest::RuntimeRig rig("laneEqualBounds");
        rig.withSpeaker = false;
        rig.make();
        rig.runtime->update([](IvuSettings& s) {
            s.speak = IvuSettings::Speak::fullFinding;
            s.quietHoursEnabled = true;
            // Equal start and end minutes mean no quiet hours at all, even with quiet hours
            // enabled.
            s.quietHoursStartMinute = s.quietHoursEndMinute = 600;
        });
        EXPECT_TRUE(rig.runtime->offerAloud("No quiet hours.", "test.offer"));
    }
    {
        // The call detector cannot measure: nothing is announced.
        voicetest::RuntimeRig rig("laneCall");
        rig.withSpeaker = false;
        // A detector with an empty Probe, whose reading the test expects to be unmeasured.
        rig.call = std::make_shared<ivukit::IvuCallDetector>(ivukit::IvuCallDetector::Probe{}, 1);
        rig.make();
        EXPECT_EQ(rig.runtime->callReading(), ivukit::IvuCallReading::unmeasured);
        rig.runtime->update([](IvuSettings& s) {
            s.speak = IvuSettings::Speak::headlineOnly;
            s.callAwareness = true;
        });
        rig.runtime->announceLane("build-lane");
        EXPECT_FALSE(rig.runtime->caption());
        EXPECT_FALSE(rig.runtime->offerAloud("Offered.", "test.offer"));
        // Silent speaking announces nothing either.
        rig.runtime->update([](IvuSettings& s) {
            s.speak = IvuSettings::Speak::silent;
            s.callAwareness = false;
        });
        // Speak set to silent refuses offers even with callAwareness off.
        EXPECT_FALSE(rig.runtime->offerAloud("Offered.", "test.offer"));
    }
}

// With headlineOnly, each distinct reviewed key gives one caption and one speak request, in the
// order notified. A repeated key is taken once.
TEST(IvuVoiceRuntimeSpeaking, NotificationsReachTheCoordinatorInOrder) {
    voicetest::RuntimeRig rig("notify");
    rig.make();
    rig.runtime->update([](IvuSettings& s) { s.speak = IvuSettings::Speak::headlineOnly; });
    std::vector<std::string> captions;
    rig.runtime->observe([&](Change change) {
        if (change == Change::caption) captions.push_back(*rig.runtime->caption());
    });
    rig.runtime->notify({.key = "a", .project = "Atlas", .severity = "HIGH", .reviewed = true});
    rig.runtime->notify({.key = "b", .project = "Borealis", .severity = "CRITICAL", .reviewed = true});
    rig.runtime->notify({.key = "a", .project = "Atlas", .severity = "HIGH", .reviewed = true});  // taken once
    bool idle = false;
    rig.runtime->idle([&] { idle = true; });
    // Pumps until the idle callback fires, so both lines have finished before anything is counted.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return idle; }));
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_NE(captions[0].find("Atlas"), std::string::npos) << captions[0];
    EXPECT_NE(captions[1].find("Borealis"), std::string::npos) << captions[1];
    EXPECT_EQ(rig.requestsOf("speak"), 2);
}

}  // namespace
