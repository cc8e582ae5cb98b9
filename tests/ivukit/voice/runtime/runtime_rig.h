#pragma once
// A voice runtime over a temp home: its settings folder, the scripted
// stand-in sidecar behind a real speech output, a manual clock and an
// injected minute of the day.
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../voice_standin.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/voice/sidecar/ivu_sidecar_process.h"
#include "support/test_clock.h"

namespace voicetest {

struct QuietSink final : ivukit::IvuPCMSink {
    bool plays = true;  // false: no output device takes the audio
    // The samples are discarded. Only the plays flag decides whether the output counts as taken.
    bool enqueue(std::vector<std::int16_t>, double) override { return plays; }
    void stopAll() override {}
};

// A microphone that listens when the test says so.
struct ScriptedListener final : ivukit::IvuListening {
    bool listening = false;
    void onTranscript(std::function<void(const std::string&)>) override {}
    bool isListening() const override { return listening; }
    // start always succeeds and marks the listener as listening, whatever the mode.
    std::optional<ivukit::IvuUnavailable> start(ivukit::IvuMicMode) override {
        listening = true;
        return std::nullopt;
    }
    void stop() override { listening = false; }
};

struct RuntimeRig {
    StandIn standIn;
    std::string settingsDirectory;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    // The scheduler shares the manual clock that starts at testsupport::kNow, so queued work runs
    // only when a test advances or pumps it.
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::string locale = "en";
    // 600 is 10:00, which falls outside the quiet hours the tests set.
    int minute = 600;
    bool withSpeaker = true;
    bool modelInstalled = true;
    // Left null unless a test sets them; make() passes them to the runtime as they are.
    std::shared_ptr<ivukit::IvuListening> listener;
    std::shared_ptr<const ivukit::IvuCallDetector> call;
    ivukit::IvuResponseLength length = ivukit::IvuResponseLength::medium;
    std::unique_ptr<ivukit::IvuVoiceRuntime> runtime;
    std::vector<ivukit::IvuVoiceRuntime::Change> changes;
    std::shared_ptr<QuietSink> sink = std::make_shared<QuietSink>();

    explicit RuntimeRig(const std::string& name)
        : standIn(name), settingsDirectory(testsupport::TestEnv::current().root + "/" + name + "-ivu") {
        std::filesystem::create_directories(settingsDirectory);
        std::string voices;
        std::set<std::string> seen;
        const auto shipped = ivukit::IvuPersonaDefaults::shippedCasting();
        for (const auto& [persona, casts] : *shipped)
            for (const auto& [language, cast] : casts)
                if (seen.insert(cast.voice).second) voices += (voices.empty() ? "\\\"" : ",\\\"") + cast.voice + "\\\"";
        standIn.onHello = "echo \"{\\\"event\\\":\\\"hello\\\",\\\"voices\\\":[" + voices + "]}\"";
        // A cancel is answered with done for the same id.
        standIn.onCancel = R"(echo "{\"event\":\"done\",\"id\":\"$id\"}")";
    }

    std::string settingsFile() const { return settingsDirectory + "/settings.json"; }

    void make() {
        const ivukit::IvuSidecarInstall install = standIn.install();
        // Only the existence of the model folder is prepared here, and only when modelInstalled is
        // true.
        if (modelInstalled) std::filesystem::create_directories(install.modelDir);
        ivukit::IvuVoiceRuntime::Parts parts;
        parts.settingsDirectory = settingsDirectory;
        // The lambda reads the field each time it is called, so changing locale after make() still
        // takes effect.
        parts.locale = [this] { return locale; };
        parts.voiceInstall = install;
        parts.home = testsupport::TestEnv::current().home;
        if (withSpeaker) {
            const auto scheduler = this->scheduler;
            auto out = std::make_shared<ivukit::IvuSpeechOut>(
                [install, scheduler] {
                    return std::make_unique<ivukit::IvuSidecarProcess>(install, testsupport::TestEnv::current().home,
                                                                       scheduler);
                },
                sink, [] { return std::string("en"); }, scheduler);
            parts.speaker = std::make_shared<ivukit::IvuSpeechOutSpeaker>(out);
        }
        parts.listener = listener;
        parts.clock = clock;
        parts.casting = std::make_shared<ivukit::IvuCasting>(ivukit::IvuPersonaDefaults::shippedCasting().value(),
                                                             ivukit::IvuCasting::Table{}, std::nullopt);
        parts.length = std::make_shared<ivukit::IvuConstantLength>(length);
        parts.call = call;
        parts.minuteOfDay = [this](qevkit::TimePoint) { return minute; };
        parts.names = [] { return ivukit::IvuAccountNames{"tester", "Test Person"}; };
        runtime = std::make_unique<ivukit::IvuVoiceRuntime>(std::move(parts), scheduler);
        // Subscribing after construction means changes published during construction are not
        // recorded.
        runtime->observe([this](ivukit::IvuVoiceRuntime::Change change) { changes.push_back(change); });
    }

    int told(ivukit::IvuVoiceRuntime::Change change) const {
        int n = 0;
        // Each match adds true as 1.
        for (const auto c : changes) n += c == change;
        return n;
    }

    std::shared_ptr<std::optional<ivukit::IvuHearOutcome>> hear(const std::string& text) {
        auto result = std::make_shared<std::optional<ivukit::IvuHearOutcome>>();
        // The slot is shared with the callback, so it stays valid whichever of the two finishes
        // last.
        runtime->hear(text, "test.hear", std::nullopt, [result](ivukit::IvuHearOutcome outcome) { *result = outcome; });
        return result;
    }
    std::shared_ptr<std::optional<ivukit::IvuHearOutcome>> audition(const ivukit::IvuCast& cast) {
        auto result = std::make_shared<std::optional<ivukit::IvuHearOutcome>>();
        runtime->audition("Hello from this voice", cast,
                          [result](ivukit::IvuHearOutcome outcome) { *result = outcome; });
        return result;
    }
    bool wait(const std::shared_ptr<std::optional<ivukit::IvuHearOutcome>>& result) {
        return pumpUntil(*scheduler, [&] { return result->has_value(); });
    }
    int requestsOf(const std::string& op) const {
        int n = 0;
        // A request counts only when it contains "op":"<op>" with no space after the colon.
        for (const std::string& line : standIn.requests()) n += line.find("\"op\":\"" + op + "\"") != std::string::npos;
        return n;
    }
};

}  // namespace voicetest
