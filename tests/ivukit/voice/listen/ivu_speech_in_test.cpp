/*
 * Tests IvuSpeechIn, which opens a microphone engine, streams its frames into a recognition
 * request and turns recognizer texts into transcripts, in push-to-talk and live-session modes.
 * ListenEngine, ListenRequest, ListenTask and ListenRecognizer are fakes. The engine delivers
 * frames only when speak is called, and the recognizer keeps each request's text callback so the
 * test decides when a partial or final text arrives. ListenRig wires them to a manual clock and
 * scheduler. Its say delivers a text and runs whatever became due, and scheduler advances fire the
 * waits that end utterances. Tests check the transcripts heard, request counts, cancellations and
 * why the microphone stays closed.
 */
#include "ivukit/voice/listen/ivu_speech_in.h"

#include <gtest/gtest.h>

#include <vector>

#include "ivukit/voice/runtime/ivu_listener_slot.h"

namespace ivukit {
namespace {

using ListenKind = IvuUnavailable::Kind;

// Setting opens to false makes start fail after counting the attempt; isRunning and tapInstalled
// both follow the running flag.
struct ListenEngine final : IvuMicEngine {
    bool opens = true;
    bool runningNow = false;
    int starts = 0;
    Frames frames;
    bool isRunning() const override { return runningNow; }
    bool tapInstalled() const override { return runningNow; }
    bool start(Frames onFrames) override {
        ++starts;
        if (!opens) return false;
        frames = std::move(onFrames);
        runningNow = true;
        return true;
    }
    void stop() override { runningNow = false; }
    // Sends one block of count samples, each 1000, to the callback kept by the last successful
    // start; it does nothing before one.
    void speak(std::size_t count) {
        const std::vector<std::int16_t> block(count, 1000);
        if (frames) frames(block);
    }
};

// Counts the samples appended across all blocks and records whether the end of audio was
// signalled.
struct ListenRequest final : IvuRecognitionRequest {
    std::size_t frames = 0;
    bool ended = false;
    void append(std::span<const std::int16_t> block) override { frames += block.size(); }
    void endAudio() override { ended = true; }
};

// The speech input deletes its tasks: whether each was cancelled outlives it.
struct ListenTask final : IvuRecognitionTask {
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    void cancel() override { *cancelled = true; }
};

// Texts are delivered only when the test says so.
struct ListenRecognizer final : IvuRecognizing {
    bool onDevice = true;
    std::vector<std::shared_ptr<ListenRequest>> requests;
    // cancelledTasks and texts grow together in begin order, so index i is the i-th task begun;
    // tests use these indexes as request numbers.
    std::vector<std::shared_ptr<bool>> cancelledTasks;
    std::vector<OnText> texts;
    bool supportsOnDevice() const override { return onDevice; }
    std::shared_ptr<IvuRecognitionRequest> makeRequest() override {
        requests.push_back(std::make_shared<ListenRequest>());
        return requests.back();
    }
    std::unique_ptr<IvuRecognitionTask> begin(std::shared_ptr<IvuRecognitionRequest>, OnText onText) override {
        auto task = std::make_unique<ListenTask>();
        cancelledTasks.push_back(task->cancelled);
        texts.push_back(std::move(onText));
        return task;
    }
    // at throws for a request that was never begun.
    void say(std::size_t request, const std::string& text, bool isFinal) { texts.at(request)(text, isFinal); }
};

struct ListenRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ListenEngine> engine = std::make_shared<ListenEngine>();
    std::shared_ptr<ListenRecognizer> recognizer = std::make_shared<ListenRecognizer>();
    int authorizations = 0;
    std::vector<std::string> heard;
    std::shared_ptr<IvuSpeechIn> input;

    // The authorization callback counts each call and always grants. Passing withRecognizer as
    // false gives the input a null recognizer.
    explicit ListenRig(std::string locale = "en-US", bool withRecognizer = true) {
        input = IvuSpeechIn::make({std::move(locale), engine, withRecognizer ? recognizer : nullptr,
                                   [this] {
                                       ++authorizations;
                                       return true;
                                   },
                                   scheduler, clock});
        input->onTranscript([this](const std::string& text) { heard.push_back(text); });
    }
    void say(std::size_t request, const std::string& text, bool isFinal) {
        recognizer->say(request, text, isFinal);
        // Runs at once the work the text scheduled for now, without advancing the clock.
        scheduler->runDue();
    }
};

// Frames reach request 0, a partial sets lastHeard, and stop ends the audio. A final text arriving
// 400 ms after stop is handed on once, even after 2 more seconds, and no second request is made.
TEST(IvuSpeechIn, PushToTalkHandsOnTheFinalTextOnceWhenItComesInTime) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    EXPECT_TRUE(rig.input->isListening());
    rig.engine->speak(320);
    EXPECT_EQ(rig.recognizer->requests.at(0)->frames, 320u);
    rig.say(0, "what", false);
    EXPECT_TRUE(rig.input->lastHeard().has_value());
    rig.input->stop();
    EXPECT_FALSE(rig.input->isListening());
    EXPECT_TRUE(rig.recognizer->requests.at(0)->ended);
    rig.scheduler->advance(std::chrono::milliseconds(400));
    rig.say(0, "what is new", true);
    rig.scheduler->advance(std::chrono::seconds(2));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"what is new"}));
    EXPECT_EQ(rig.recognizer->requests.size(), 1u);
}

// With no final text, the last partial is handed on 1500 ms after stop: nothing at 1400 ms, then
// the transcript at 1400 + 100. The task is cancelled at that point, and a final text arriving
// afterwards is ignored.
TEST(IvuSpeechIn, PushToTalkWithoutAFinalTextHandsOnTheLastPartialAfterTheWait) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    rig.say(0, "what is", false);
    rig.input->stop();
    rig.scheduler->advance(std::chrono::milliseconds(1400));
    EXPECT_TRUE(rig.heard.empty());
    rig.scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"what is"}));
    EXPECT_TRUE(*rig.recognizer->cancelledTasks.at(0));
    rig.say(0, "what is new", true);  // too late
    EXPECT_EQ(rig.heard.size(), 1u);
}

// Starting again 500 ms into the wait hands on the earlier partial at once. A final text arriving
// later for request 0 is ignored, and the new utterance runs on request 1.
TEST(IvuSpeechIn, PressingAgainDuringTheWaitHandsOnTheEarlierUtteranceFirst) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    rig.say(0, "first", false);
    rig.input->stop();
    rig.scheduler->advance(std::chrono::milliseconds(500));
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"first"}));
    rig.say(0, "first and more", true);  // the old request is done with
    rig.say(1, "second", false);
    rig.input->stop();
    rig.scheduler->advance(std::chrono::seconds(2));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"first", "second"}));
}

// The pause timer restarts with each partial: after the second partial at 500 ms, nothing is
// handed on 1100 ms later, and the transcript comes at 1200 ms. Cutting ends the old request's
// audio, cancels its task and begins request 1, which then gets the frames. A late final text from
// request 0 is ignored, and the mode stays liveSession.
TEST(IvuSpeechIn, ALiveSessionCutsAnUtteranceAtAPause) {
    ListenRig rig;
    std::vector<std::string> partials;
    rig.input->onPartial = [&partials](const std::string& text) { partials.push_back(text); };
    ASSERT_EQ(rig.input->start(IvuMicMode::liveSession), std::nullopt);
    rig.say(0, "one", false);
    rig.scheduler->advance(std::chrono::milliseconds(500));
    rig.say(0, "one two three", false);
    rig.scheduler->advance(std::chrono::milliseconds(1100));
    EXPECT_TRUE(rig.heard.empty());
    rig.scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"one two three"}));
    EXPECT_EQ(partials, (std::vector<std::string>{"one", "one two three"}));
    ASSERT_EQ(rig.recognizer->requests.size(), 2u);
    EXPECT_TRUE(rig.recognizer->requests.at(0)->ended);
    EXPECT_TRUE(*rig.recognizer->cancelledTasks.at(0));
    rig.say(0, "one two three four", true);  // late, from the old request
    rig.engine->speak(160);
    EXPECT_EQ(rig.recognizer->requests.at(1)->frames, 160u);
    rig.say(1, "again", false);
    rig.scheduler->advance(std::chrono::milliseconds(1200));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"one two three", "again"}));
    EXPECT_EQ(rig.input->mode(), IvuMicMode::liveSession);
}

// A final text is trimmed before it is handed on, and a whitespace-only final gives nothing. Each
// final text begins a new request, so one initial request plus two finals makes 3.
TEST(IvuSpeechIn, ALiveFinalTextIsHandedOnAndListeningGoesOn) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::liveSession), std::nullopt);
    rig.say(0, "  hello there \n", true);
    rig.say(1, "   ", true);
    rig.scheduler->advance(std::chrono::seconds(3));
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"hello there"}));
    EXPECT_EQ(rig.recognizer->requests.size(), 3u);
    EXPECT_TRUE(rig.input->isListening());
}

// Stopping a live session drops its partial text, and a final text arriving later is ignored; the
// mode returns to off.
TEST(IvuSpeechIn, StoppingALiveSessionDropsTheUnfinishedUtterance) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::liveSession), std::nullopt);
    rig.say(0, "half a sent", false);
    rig.input->stop();
    rig.scheduler->advance(std::chrono::seconds(5));
    rig.say(0, "half a sentence", true);
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_FALSE(rig.input->isListening());
    EXPECT_EQ(rig.input->mode(), IvuMicMode::off);
}

// Starting while open returns no reason, keeps the first mode and does not restart the engine.
// start with off closes the microphone.
TEST(IvuSpeechIn, StartingAnOpenMicrophoneChangesNothing) {
    ListenRig rig;
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    EXPECT_EQ(rig.input->start(IvuMicMode::liveSession), std::nullopt);
    EXPECT_EQ(rig.input->mode(), IvuMicMode::pushToTalk);
    EXPECT_EQ(rig.engine->starts, 1);
    EXPECT_EQ(rig.input->start(IvuMicMode::off), std::nullopt);
    EXPECT_FALSE(rig.input->isListening());
}

// en-US matches regardless of case or an underscore for the dash, while other locales are refused
// as unsupported before authorization is asked. A missing recognizer or one without on-device
// support is likewise unsupported with no authorization. An engine that fails to open is denied
// after one authorization. Each refusal leaves the mode off.
TEST(IvuSpeechIn, WhatKeepsTheMicrophoneClosed) {
    struct Case {
        std::string locale;
        bool withRecognizer;
        bool onDevice;
        bool opens;
        std::optional<IvuUnavailable> why;
        int authorizations;
    };
    const auto unsupported = IvuUnavailable::of(ListenKind::onDeviceRecognitionUnsupported);
    const auto denied = IvuUnavailable::of(ListenKind::micPermissionDenied);
    const Case cases[] = {
        {"en_us", true, true, true, std::nullopt, 1}, {"EN-US", true, true, true, std::nullopt, 1},
        {"en-GB", true, true, true, unsupported, 0},  {"de", true, true, true, unsupported, 0},
        {"en-US", false, true, true, unsupported, 0}, {"en-US", true, false, true, unsupported, 0},
        {"en-US", true, true, false, denied, 1},
    };
    for (const Case& c : cases) {
        ListenRig rig(c.locale, c.withRecognizer);
        rig.recognizer->onDevice = c.onDevice;
        rig.engine->opens = c.opens;
        EXPECT_EQ(rig.input->start(IvuMicMode::liveSession), c.why) << c.locale;
        EXPECT_EQ(rig.authorizations, c.authorizations) << c.locale;
        EXPECT_EQ(rig.input->isListening(), !c.why) << c.locale;
        if (c.why) {
            EXPECT_EQ(rig.input->mode(), IvuMicMode::off) << c.locale;
        }
    }
}

TEST(IvuSpeechIn, ARefusedAuthorisationIsADeniedMicrophone) {
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto input = IvuSpeechIn::make({"en-US", std::make_shared<ListenEngine>(), std::make_shared<ListenRecognizer>(),
                                    [] { return false; }, std::make_shared<qevkit::ManualScheduler>(clock), clock});
    EXPECT_EQ(input->start(IvuMicMode::pushToTalk), IvuUnavailable::of(ListenKind::micPermissionDenied));
}

// The level is 4 × the RMS of samples over 32768, capped at 1. Quiet: 3277 / 32768 ≈ 0.1, so 4 ×
// 0.1 = 0.4. Loud: RMS ≈ 0.316, so 4 × 0.316 ≈ 1.26, capped to 1. An empty block gives 0. The
// speak(100) block of 1000s gives one level of 4 × 1000 / 32768 ≈ 0.122.
TEST(IvuSpeechIn, TheLevelIsTheRootMeanSquareTimesFour) {
    const std::vector<std::int16_t> quiet{3277, -3277, 3277, -3277};     // mean square 0.01
    const std::vector<std::int16_t> loud{10362, -10362, 10362, -10362};  // mean square 0.1
    EXPECT_NEAR(IvuSpeechIn::level(quiet), 0.4, 1e-3);
    EXPECT_EQ(IvuSpeechIn::level(loud), 1.0f);
    EXPECT_EQ(IvuSpeechIn::level({}), 0.0f);
    ListenRig rig;
    std::vector<float> levels;
    rig.input->onLevel = [&levels](float level) { levels.push_back(level); };
    ASSERT_EQ(rig.input->start(IvuMicMode::pushToTalk), std::nullopt);
    rig.engine->speak(100);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_NEAR(levels[0], 4 * 1000 / 32768.0, 1e-4);
}

// An empty slot refuses start as a denied microphone and takes stop without effect. Once filled,
// it forwards start, stop and isListening, and a transcript callback set before filling receives
// the input's transcripts.
TEST(IvuSpeechIn, TheListenerSlotIsADeniedMicrophoneUntilTheInputFillsIt) {
    IvuListenerSlot slot;
    std::vector<std::string> heard;
    slot.onTranscript([&heard](const std::string& text) { heard.push_back(text); });
    EXPECT_FALSE(slot.isListening());
    EXPECT_EQ(slot.start(IvuMicMode::pushToTalk), IvuUnavailable::of(ListenKind::micPermissionDenied));
    slot.stop();
    ListenRig rig;
    slot.fill(rig.input);
    ASSERT_EQ(slot.start(IvuMicMode::liveSession), std::nullopt);
    EXPECT_TRUE(slot.isListening());
    rig.say(0, "through the slot", true);
    EXPECT_EQ(heard, (std::vector<std::string>{"through the slot"}));
    slot.stop();
    EXPECT_FALSE(slot.isListening());
}

}  // namespace
}  // namespace ivukit
