/*
 * Tests speech recognition end to end. espeak-ng speaks English phrases, which are resampled to 16
 * kHz, written to a WAV file and read back. ListeningFeed hands them in 800-sample blocks to an
 * IvuSpeechIn built on the real Sphinx recogniser, wrapped by ListeningTap, which counts final and
 * partial texts. Scheduled callbacks run on a ManualClock and ManualScheduler, so
 * ListeningRig::until keeps calling runDue while the recogniser works through its backlog. Later
 * tests cover the lazily loaded recogniser library, a missing model, and the PulseAudio microphone
 * engine, readiness checks and runtime slot on a private pulseaudio server, skipping when
 * pulseaudio cannot start or answer.
 */
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>

#include "built_audio_module.h"
#include "support/qt_wait.h"
#include "support/test_env.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/services/voice/ivu_listening_live.h"
#include "vantorel-audio/ivu_pulse_mic_engine.h"
#include "vantorel/services/voice/ivu_sphinx_recognizer.h"
#include "vantorel/services/voice/ivu_voice_assembly.h"
#include "vantorel/services/voice/private_pulse_server.h"
#include "vantorel-audio/pulse_call_probe.h"
#include "vantorel/services/voice/sphinx_library.h"

namespace {

// English speech from espeak-ng, resampled to 16 kHz mono, written as a WAV
// file and read back: the fixture the recogniser hears.
std::vector<std::int16_t> listeningSpeech(const std::string& text) {
    // espeak-ng keeps global state and its callback reaches the output only through a static
    // pointer, so calls are serialised and the engine is initialised once. rate is the synthesis
    // sample rate it returns; zero or less means it failed, and every later call then returns
    // empty.
    static std::mutex once;
    std::lock_guard guard(once);
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) return {};
    // The callback is a captureless lambda, usable as a C function pointer, so it finds the
    // current output vector through this static, which each call points at its own local.
    static std::vector<std::int16_t>* sink = nullptr;
    std::vector<std::int16_t> spoken;
    sink = &spoken;
    espeak_SetSynthCallback([](short* wav, int count, espeak_EVENT*) -> int {
        if (wav && count > 0) sink->insert(sink->end(), wav, wav + count);
        return 0;
    });
    if (espeak_SetVoiceByName("en-us") != EE_OK) return {};
    // A little slower than espeak-ng's own pace: the recogniser's model was
    // trained on people, and hears the synthetic voice best at this speed.
    espeak_SetParameter(espeakRATE, 155, 0);
    // The length counts the terminating null; espeak_Synchronize waits for synthesis to finish, so
    // spoken is complete before resampling.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    std::vector<std::int16_t> resampled;
    // Linear interpolation down to 16 kHz: output index i reads source position i × rate / 16000,
    // blended from its two neighbours. If the rate were 22,050 Hz, i = 10 would read position
    // 13.78, taking about 22% of sample 13 and 78% of sample 14. The loop stops once the right
    // neighbour would run past the end.
    const double ratio = static_cast<double>(rate) / 16000.0;
    for (std::size_t i = 0;; ++i) {
        const double at = static_cast<double>(i) * ratio;
        const std::size_t left = static_cast<std::size_t>(at);
        if (left + 1 >= spoken.size()) break;
        const double part = at - static_cast<double>(left);
        resampled.push_back(static_cast<std::int16_t>(spoken[left] * (1 - part) + spoken[left + 1] * part));
    }
    return resampled;
}

// Writes a 44-byte PCM WAV header for mono 16 kHz 16-bit audio (byte rate 32000, block align 2),
// then the samples raw in memory order. The RIFF size is the data size plus the 36 header bytes
// after the size field.
std::string listeningWavFixture(const std::string& name, const std::vector<std::int16_t>& samples) {
    const std::string path = testsupport::TestEnv::current().root + "/" + name + ".wav";
    std::ofstream out(path, std::ios::binary);
    // Writes the low bytes of value least significant first, the order WAV header fields use.
    const auto word = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    word(36 + data, 4);
    out << "WAVEfmt ";
    word(16, 4), word(1, 2), word(1, 2), word(16000, 4), word(32000, 4), word(2, 2), word(16, 2);
    out << "data";
    word(data, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
    return path;
}

// Skips a fixed 44-byte header rather than parsing chunks, which fits the files
// listeningWavFixture writes. A file shorter than the header gives no frames, and an odd trailing
// byte is dropped.
std::vector<std::int16_t> listeningWavFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return {};
    std::vector<std::int16_t> frames((bytes.size() - 44) / 2);
    std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
    return frames;
}

std::vector<std::int16_t> listeningUtterance(const std::string& name, const std::string& text) {
    return listeningWavFrames(listeningWavFixture(name, listeningSpeech(text)));
}

// Frames the test hands in, as a microphone would.
struct ListeningFeed final : ivukit::IvuMicEngine {
    bool runningNow = false;
    Frames frames;
    bool isRunning() const override { return runningNow; }
    bool tapInstalled() const override { return runningNow; }
    bool start(Frames onFrames) override {
        frames = std::move(onFrames);
        runningNow = true;
        return true;
    }
    void stop() override { runningNow = false; }
    void play(const std::vector<std::int16_t>& samples) {
        for (std::size_t at = 0; at < samples.size(); at += 800)
            frames(std::span(samples).subspan(at, std::min<std::size_t>(800, samples.size() - at)));
    }
};

// The real recogniser, with its texts counted as they come.
struct ListeningTap final : ivukit::IvuRecognizing {
    vantorel::IvuSphinxRecognizer inner;
    std::atomic<int> finals{0};
    std::atomic<int> partials{0};
    bool supportsOnDevice() const override { return inner.supportsOnDevice(); }
    std::shared_ptr<ivukit::IvuRecognitionRequest> makeRequest() override { return inner.makeRequest(); }
    std::unique_ptr<ivukit::IvuRecognitionTask> begin(std::shared_ptr<ivukit::IvuRecognitionRequest> request,
                                                      OnText onText) override {
        return inner.begin(std::move(request), [this, onText](const std::string& text, bool isFinal) {
            ++(isFinal ? finals : partials);
            onText(text, isFinal);
        });
    }
};

// Each rig builds its own speech input on the feed, the tap and manual time; heard collects the
// transcripts the input delivers once the scheduler runs.
struct ListeningRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ListeningFeed> feed = std::make_shared<ListeningFeed>();
    std::shared_ptr<ListeningTap> tap = std::make_shared<ListeningTap>();
    std::vector<std::string> heard;
    std::shared_ptr<ivukit::IvuSpeechIn> input =
        ivukit::IvuSpeechIn::make({"en-US", feed, tap, nullptr, scheduler, clock});
    ListeningRig() {
        input->onTranscript([this](const std::string& text) { heard.push_back(text); });
    }
    // Runs what the recogniser posted until `done`, for up to 30 seconds.
    bool until(const std::function<bool()>& done) {
        // 3000 rounds of runDue followed by a 10 ms sleep make the 30 seconds; done is checked
        // after each run, so callbacks just posted are counted.
        for (int i = 0; i < 3000; ++i) {
            scheduler->runDue();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Until the recogniser has decoded all it was given and told its texts.
    void settle() {
        // Waits until the backlog is empty, then one more runDue delivers what the last decode
        // posted.
        ASSERT_TRUE(until([this] { return tap->inner.backlog() == 0; }));
        scheduler->runDue();
    }
};

bool listeningHolds(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

// Push-to-talk: a quarter second of silence (4000 samples) before and after the question, then
// stop, which should give exactly one final text containing "status".
TEST(IvuSphinxRecognizer, AHeldQuestionIsHeard) {
    ListeningRig rig;
    ASSERT_TRUE(rig.tap->supportsOnDevice());
    const std::vector<std::int16_t> question = listeningUtterance("status", "what is the status");
    // More than 8000 samples, half a second at 16 kHz, shows synthesis produced speech rather than
    // the empty result of a failed setup.
    ASSERT_GT(question.size(), 8000u);
    ASSERT_EQ(rig.input->start(ivukit::IvuMicMode::pushToTalk), std::nullopt);
    rig.feed->play(std::vector<std::int16_t>(4000, 0));
    rig.feed->play(question);
    rig.feed->play(std::vector<std::int16_t>(4000, 0));
    rig.input->stop();
    ASSERT_TRUE(rig.until([&rig] { return rig.tap->finals.load() == 1; }));
    rig.scheduler->runDue();
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_TRUE(listeningHolds(rig.heard[0], "status")) << rig.heard[0];
}

// Two seconds of silence: stop still brings one final from the recogniser, but after 2 s of
// scheduler time no transcript has been delivered.
TEST(IvuSphinxRecognizer, SilenceGivesNothing) {
    ListeningRig rig;
    ASSERT_EQ(rig.input->start(ivukit::IvuMicMode::pushToTalk), std::nullopt);
    rig.feed->play(std::vector<std::int16_t>(32000, 0));
    rig.input->stop();
    ASSERT_TRUE(rig.until([&rig] { return rig.tap->finals.load() == 1; }));
    rig.scheduler->advance(std::chrono::seconds(2));
    EXPECT_TRUE(rig.heard.empty()) << rig.heard.front();
}

// In a live session, a one-second pause (16000 samples) after each utterance, plus 1.2 s of
// scheduler time, turns that utterance into its own transcript, and listening goes on afterwards.
TEST(IvuSphinxRecognizer, APauseCutsALiveSessionInTwo) {
    ListeningRig rig;
    ASSERT_EQ(rig.input->start(ivukit::IvuMicMode::liveSession), std::nullopt);
    const std::vector<std::int16_t> pause(16000, 0);
    rig.feed->play(listeningUtterance("status-first", "what is the status"));
    rig.feed->play(pause);
    rig.settle();
    // Advancing the manual clock, not sleeping, is what runs callbacks the input scheduled for
    // after the pause.
    rig.scheduler->advance(std::chrono::milliseconds(1200));
    ASSERT_EQ(rig.heard.size(), 1u);
    rig.feed->play(listeningUtterance("status-again", "what is the status"));
    rig.feed->play(pause);
    rig.settle();
    rig.scheduler->advance(std::chrono::milliseconds(1200));
    ASSERT_EQ(rig.heard.size(), 2u);
    EXPECT_TRUE(listeningHolds(rig.heard[0], "status")) << rig.heard[0];
    EXPECT_TRUE(listeningHolds(rig.heard[1], "status")) << rig.heard[1];
    EXPECT_TRUE(rig.input->isListening());
    rig.input->stop();
}

// The recogniser's library is opened when listening is first offered, not
// at start; a missing one is named with the loader's reason.
TEST(IvuSphinxRecognizer, ItsLibraryLoadsWhenFirstAskedForOrItsAbsenceIsNamed) {
    // The library is opened once and the same object returned on every call, checked by address.
    // Opening an absent name fails with an error that begins with the name and "could not be
    // loaded".
    const auto& library = vantorel::sphinxLibrary();
    ASSERT_TRUE(library) << library.error();
    EXPECT_EQ(&library, &vantorel::sphinxLibrary());
    EXPECT_NE(library->ps_args(), nullptr);
    const auto missing = vantorel::SphinxLibrary::open("libpocketsphinx-absent.so.3");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("libpocketsphinx-absent.so.3 could not be loaded: ", 0), 0u) << missing.error();
}

TEST(IvuSphinxRecognizer, AMissingModelCannotRecognise) {
    // A recogniser pointed at a folder with no model reports no on-device support, and a live
    // input built with that folder refuses to start with onDeviceRecognitionUnsupported.
    const vantorel::IvuSphinxRecognizer nowhere(testsupport::TestEnv::current().root + "/no-model");
    EXPECT_FALSE(nowhere.supportsOnDevice());
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto input = vantorel::liveSpeechIn("en-US", std::make_shared<qevkit::ManualScheduler>(clock),
                                        *voicetest::builtAudioModule(), std::nullopt,
                                        testsupport::TestEnv::current().root + "/no-model");
    EXPECT_EQ(input->start(ivukit::IvuMicMode::pushToTalk),
              ivukit::IvuUnavailable::of(ivukit::IvuUnavailable::Kind::onDeviceRecognitionUnsupported));
}

TEST(IvuPulseMicEngine, TheMicrophoneOfAPrivateSoundServer) {
    // A socket path no server listens on: the capture check fails, start fails, and stop may be
    // called twice without harm.
    const std::string nowhere = "unix:" + testsupport::TestEnv::current().root + "/no-server";
    EXPECT_FALSE(vantorel::IvuPulseMicEngine::captureDeviceOpens(nowhere));
    vantorel::IvuPulseMicEngine closed(nowhere);
    EXPECT_FALSE(closed.start([](std::span<const std::int16_t>) {}));
    EXPECT_FALSE(closed.isRunning());
    closed.stop();
    closed.stop();

    voicetest::PrivatePulseServer server(testsupport::TestEnv::current().root);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    if (!voicetest::PrivatePulseServer::awaitAnswer(
            [&server] { return vantorel::IvuPulseMicEngine::captureDeviceOpens(server.address()); }))
        GTEST_SKIP() << "pulseaudio did not answer";
    vantorel::IvuPulseMicEngine engine(server.address());
    std::atomic<std::size_t> frames{0};
    ASSERT_TRUE(engine.start([&frames](std::span<const std::int16_t> block) { frames += block.size(); }));
    EXPECT_TRUE(engine.isRunning());
    // At least 1600 samples must arrive before stopping, showing the engine captures from the
    // server's microphone.
    EXPECT_TRUE(voicetest::PrivatePulseServer::awaitAnswer([&frames] { return frames.load() >= 1600; }));
    engine.stop();
    EXPECT_FALSE(engine.isRunning());

    // Readiness table: the language is judged before the server, so a non-English language gives
    // unsupportedLanguage whether or not the server answers. English gives ready with a reachable
    // server and needsSignedBuild without one.
    struct Case {
        std::string language;
        std::string server;
        ivukit::IvuMicReadiness readiness;
    };
    const Case cases[] = {
        {"en", server.address(), ivukit::IvuMicReadiness::ready},
        {"de", server.address(), ivukit::IvuMicReadiness::unsupportedLanguage},
        {"en", nowhere, ivukit::IvuMicReadiness::needsSignedBuild},
        {"ja", nowhere, ivukit::IvuMicReadiness::unsupportedLanguage},
    };
    const auto audio = voicetest::builtAudioModule();
    for (const Case& c : cases)
        EXPECT_EQ(vantorel::desktopMicReadiness(c.language, *audio, c.server), c.readiness)
            << c.language << " " << c.server;

    // The live speech input opens the server's microphone; silence is heard as nothing.
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    // levels counts the microphone's level reports; more than two shows the input is fed, and
    // after stop three seconds of scheduler time bring no transcript from silence.
    auto input = vantorel::liveSpeechIn("en_US", scheduler, *audio, server.address());
    std::atomic<int> levels{0};
    input->onLevel = [&levels](float) { ++levels; };
    std::vector<std::string> heard;
    input->onTranscript([&heard](const std::string& text) { heard.push_back(text); });
    ASSERT_EQ(input->start(ivukit::IvuMicMode::liveSession), std::nullopt);
    EXPECT_TRUE(input->isListening());
    EXPECT_TRUE(voicetest::PrivatePulseServer::awaitAnswer([&levels] { return levels.load() > 2; }));
    input->stop();
    EXPECT_FALSE(input->isListening());
    scheduler->advance(std::chrono::seconds(3));
    EXPECT_TRUE(heard.empty());
}

// A desktop whose only source is the monitor of its output has no microphone.
TEST(IvuPulseMicEngine, TheMonitorOfTheSpeakersIsNoMicrophone) {
    // Waits until the call detector gives a measured reading, which shows the server answers,
    // before checking that capture fails and readiness is needsSignedBuild.
    voicetest::PrivatePulseServer server(testsupport::TestEnv::current().root, false);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    const ivukit::IvuCallDetector detector = vantorel::liveCallDetector(server.address());
    if (!voicetest::PrivatePulseServer::awaitAnswer(
            [&detector] { return detector.read(false) != ivukit::IvuCallReading::unmeasured; }))
        GTEST_SKIP() << "pulseaudio did not answer";
    EXPECT_FALSE(vantorel::IvuPulseMicEngine::captureDeviceOpens(server.address()));
    EXPECT_EQ(vantorel::desktopMicReadiness("en", *voicetest::builtAudioModule(), server.address()),
              ivukit::IvuMicReadiness::needsSignedBuild);
}

// The first ready check puts the speech input into the runtime's slot; the
// microphone's level then reaches the runtime on the GUI thread.
TEST(IvuPulseMicEngine, TheFirstReadyCheckFillsTheRuntimesSlot) {
    voicetest::PrivatePulseServer server(testsupport::TestEnv::current().root);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    if (!voicetest::PrivatePulseServer::awaitAnswer(
            [&server] { return vantorel::IvuPulseMicEngine::captureDeviceOpens(server.address()); }))
        GTEST_SKIP() << "pulseaudio did not answer";
    vantorel::IvuVoiceAssembly::Inputs inputs;
    inputs.scheduler = std::make_shared<vantorel::QtScheduler>();
    inputs.assistantFolder = testsupport::TestEnv::current().root + "/listening/ivu";
    inputs.home = testsupport::TestEnv::current().home;
    inputs.install = {"/nonexistent/ivu-voiced", "/nonexistent/voices.json", "/nonexistent/model", 600};
    inputs.audio = voicetest::builtAudioModule();
    vantorel::IvuVoiceAssembly voice = vantorel::IvuVoiceAssembly::make(inputs);
    vantorel::LazyAudioModule& audio = *inputs.audio;

    // A readiness other than ready leaves the slot empty. The first ready call fills it; a second
    // ready call returns false and keeps the same input.
    EXPECT_FALSE(vantorel::fillSpeechInputWhenReady(ivukit::IvuMicReadiness::needsSignedBuild, *voice.slot,
                                                    voice.runtime, "en-US", inputs.scheduler, audio,
                                                    server.address()));
    EXPECT_EQ(voice.slot->held(), nullptr);
    const ivukit::IvuMicReadiness readiness = vantorel::desktopMicReadiness("en", audio, server.address());
    ASSERT_TRUE(vantorel::fillSpeechInputWhenReady(readiness, *voice.slot, voice.runtime, "en-US", inputs.scheduler,
                                                   audio, server.address()));
    const std::shared_ptr<ivukit::IvuListening> input = voice.slot->held();
    EXPECT_FALSE(vantorel::fillSpeechInputWhenReady(readiness, *voice.slot, voice.runtime, "en-US", inputs.scheduler,
                                                    audio, server.address()));
    EXPECT_EQ(voice.slot->held(), input);

    // A level set by hand to 0.7 is then replaced by the silent microphone's own level, so the
    // runtime's voice becomes listening(0). After stop, refreshVoice moves the voice out of the
    // listening state.
    voice.runtime->setInputLevel(0.7f);
    ASSERT_EQ(voice.slot->start(ivukit::IvuMicMode::liveSession), std::nullopt);
    // The silent microphone's level replaces the one set by hand.
    EXPECT_TRUE(
        testsupport::waitUntil([&voice] { return voice.runtime->voice() == ivukit::IvuVoiceState::listening(0); }));
    voice.slot->stop();
    voice.runtime->refreshVoice();
    EXPECT_NE(voice.runtime->voice().kind, ivukit::IvuVoiceState::Kind::listening);
}

}  // namespace
