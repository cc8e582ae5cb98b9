#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace testsupport {

// The voice's speaker at the machine's edge: each line is kept with its
// `done`, which the test runs when the line would have finished playing.
class IvuRecordingSpeaker final : public ivukit::IvuVoiceSpeaker {
public:
    struct Spoken {
        std::string text;
        std::string voice;
        Done done;
    };
    void speak(const ivukit::IvuLine& line, const ivukit::IvuCast& cast, Done done) override {
        spoken.push_back({line.text, cast.voice, std::move(done)});
    }
    void cancelAll() override { ++cancels; }
    // Ends the oldest line still playing.
    void finish(std::optional<ivukit::IvuSpeechOutError> error = std::nullopt) {
        for (auto& line : spoken)
            if (line.done) {
                auto done = std::move(line.done);
                line.done = nullptr;
                done(error);
                return;
            }
    }
    std::vector<Spoken> spoken;
    int cancels = 0;
};

// The microphone at the machine's edge: listening when the test says so.
class IvuOrbTestListener final : public ivukit::IvuListening {
public:
    void onTranscript(std::function<void(const std::string&)>) override {}
    bool isListening() const override { return listening; }
    std::optional<ivukit::IvuUnavailable> start(ivukit::IvuMicMode) override {
        listening = true;
        return std::nullopt;
    }
    void stop() override { listening = false; }
    bool listening = false;
};

// The real voice runtime over the test's home: an installed local voice
// (stand-in files where the sidecar's layout expects them), the shipped
// casts, a recording speaker and the manual scheduler.
struct IvuOrbRuntimeFixture {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(kNow);
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<IvuRecordingSpeaker> speaker = std::make_shared<IvuRecordingSpeaker>();
    std::shared_ptr<IvuOrbTestListener> listener = std::make_shared<IvuOrbTestListener>();
    std::string folder;
    std::unique_ptr<ivukit::IvuVoiceRuntime> runtime;

    explicit IvuOrbRuntimeFixture(std::string locale = "en",
                                  std::shared_ptr<const ivukit::IvuCallDetector> call = nullptr) {
        namespace fs = std::filesystem;
        const std::string root = TestEnv::current().root;
        folder = root + "/ivu";
        fs::create_directories(folder);
        ivukit::IvuSidecarInstall install;
        install.python = root + "/voice/python";
        install.script = root + "/voice/ivu-voiced";
        install.modelDir = root + "/voice/model";
        fs::create_directories(install.modelDir);
        writeFile(install.python, "#!/bin/sh\n");
        fs::permissions(install.python, fs::perms::owner_all);
        writeFile(install.script, "");
        ivukit::IvuVoiceRuntime::Parts parts;
        parts.settingsDirectory = folder;
        parts.locale = [locale] { return locale; };
        parts.voiceInstall = install;
        parts.home = TestEnv::current().home;
        parts.speaker = speaker;
        parts.listener = listener;
        parts.clock = clock;
        parts.casting = ivukit::IvuCasting::live(root + "/support");
        parts.minuteOfDay = [](qevkit::TimePoint) { return 12 * 60; };
        parts.call = std::move(call);
        runtime = std::make_unique<ivukit::IvuVoiceRuntime>(std::move(parts), scheduler);
    }

    // The microphone opens or closes and the runtime notices.
    void setMicLive(bool live) {
        listener->listening = live;
        runtime->refreshVoice();
    }
};

}  // namespace testsupport
