/*
 * Runs IvuSpeechOut against a bash script sidecar launched as a real child, and records what
 * reaches a PCM sink. SpeechRig wires the speaker to a launch counter, a manual scheduler and
 * clock, that sink and fixed time limits. speak queues one line and keeps its end callback's
 * outcome, and wait pumps the scheduler until that callback has run. The script logs every
 * request, so tests compare outcomes, sink chunks and request lines. This covers hello parsing,
 * chunk decoding, error mapping, exits, ids across restarts, cancelling, timeouts, a sink with no
 * device and voice listing.
 */
#include "ivukit/voice/speech/ivu_speech_out.h"

#include <gtest/gtest.h>

#include <mutex>

#include "../voice_standin.h"
#include "ivukit/voice/sidecar/ivu_sidecar_process.h"

namespace {

using ivukit::IvuSpeechOut;
using ivukit::IvuSpeechOutError;
using ivukit::IvuUnavailable;
using Kind = IvuUnavailable::Kind;

// Keeps each chunk's sample count and rate, and counts prepare and stopAll calls, all under one
// mutex. enqueue returns deviceOpens, which tells the speaker whether the audio could play.
struct RecordingSink final : ivukit::IvuPCMSink {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, double>> chunks;  // samples, rate
    int stops = 0;
    int prepared = 0;  // utterances announced
    bool deviceOpens = true;
    void prepare() override {
        std::lock_guard lock(mutex);
        ++prepared;
    }
    bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) override {
        std::lock_guard lock(mutex);
        chunks.emplace_back(pcm.size(), sampleRate);
        return deviceOpens;
    }
    void stopAll() override {
        std::lock_guard lock(mutex);
        ++stops;
    }
};

// Each rig gets its own folder by name, so its script and request log are kept apart from other
// cases.
struct SpeechRig {
    voicetest::StandIn standIn;
    std::shared_ptr<qevkit::ManualScheduler> scheduler =
        std::make_shared<qevkit::ManualScheduler>(std::make_shared<qevkit::ManualClock>());
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    int launches = 0;
    std::unique_ptr<IvuSpeechOut> out;

    explicit SpeechRig(const std::string& name) : standIn(name) {}

    void make() {
        const ivukit::IvuSidecarInstall install = standIn.install();
        // Each launch bumps launches, so tests can tell when a new sidecar started. As the timeout
        // test shows, the limits are 10 s for hello, 30 s of request silence before a cancel, and
        // 5 s more before the line fails.
        out = std::make_unique<IvuSpeechOut>(
            [this, install] {
                ++launches;
                return std::make_unique<ivukit::IvuSidecarProcess>(install, testsupport::TestEnv::current().home,
                                                                   scheduler);
            },
            sink, [] { return std::string("en"); }, scheduler,
            IvuSpeechOut::Limits{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::seconds(5)});
    }

    struct Result {
        bool ended = false;
        std::optional<IvuSpeechOutError> error;
    };
    // The shared Result outlives this call, so the callback can fill it in whenever the speaker
    // ends the line.
    std::shared_ptr<Result> speak(const std::string& voice = "af_heart") {
        auto result = std::make_shared<Result>();
        out->speakText("Hello there", voice, 1.0, [result](std::optional<IvuSpeechOutError> error) {
            result->ended = true;
            result->error = error;
        });
        return result;
    }
    bool wait(const std::shared_ptr<Result>& result) {
        return voicetest::pumpUntil(*scheduler, [&] { return result->ended; });
    }
    // Counts logged request lines containing the exact `"op":"<op>"` text.
    int requestsOf(const std::string& op) const {
        int n = 0;
        for (const std::string& line : standIn.requests()) n += line.find("\"op\":\"" + op + "\"") != std::string::npos;
        return n;
    }
};

IvuSpeechOutError speechUnavailable(Kind kind) { return IvuSpeechOutError::unavailable(IvuUnavailable::of(kind)); }

// Builds a bash echo of a done event. Passing "$id" lets the script fill in the id of the request
// it is answering.
std::string doneOf(const std::string& id) {
    return "echo \"{\\\"event\\\":\\\"done\\\",\\\"id\\\":\\\"" + id + "\\\"}\"";
}
// sr is spliced in raw, so it can be a number or quoted text, and it is left out when empty.
std::string chunkOf(const std::string& base64, const std::string& sr) {
    return "echo \"{\\\"event\\\":\\\"chunk\\\",\\\"id\\\":\\\"$id\\\",\\\"pcm_s16le\\\":\\\"" + base64 + "\\\"" +
           (sr.empty() ? "" : ",\\\"sr\\\":" + sr) + "}\"";
}

struct SpeechCase {
    const char* name;
    std::string onHello;
    std::string onSpeak;
    std::optional<IvuSpeechOutError> expected;
    std::vector<std::pair<std::size_t, double>> chunks;  // what reached the sink
    int speakRequests = 1;
};

TEST(IvuSpeechOut, EachSidecarAnswerEndsTheLineAsItShould) {
    const std::string hello = R"(echo '{"event":"hello","voices":["af_heart"]}')";
    const std::string done = doneOf("$id");
    // 4801 zero bytes, base64 encoded: an odd byte count, so 2400 whole 16-bit samples.
    const std::string bytes4801 = "$(head -c 4801 /dev/zero | base64 -w0)";
    // A hello without a voice list, with a non-string voice, or with a non-empty model_error sends
    // no speak and fails voiceNotInstalled. "AAAA" decodes to 3 bytes, giving 1 sample with the
    // odd byte dropped. A rate given as text falls back to 24000, while a fractional rate is kept.
    // Error codes are mapped, or kept as sidecar text when unknown.
    const std::vector<SpeechCase> cases = {
        {"helloWithoutVoices", R"(echo '{"event":"hello"}')", done, speechUnavailable(Kind::voiceNotInstalled), {}, 0},
        {"helloWithANumber",
         R"(echo '{"event":"hello","voices":["af_heart",3]}')",
         done,
         speechUnavailable(Kind::voiceNotInstalled),
         {},
         0},
        {"modelError",
         R"(echo '{"event":"hello","model_error":"broken","voices":["af_heart"]}')",
         done,
         speechUnavailable(Kind::voiceNotInstalled),
         {},
         0},
        {"emptyModelErrorIsFine",
         R"(echo '{"event":"hello","model_error":"","voices":["af_heart"]}')",
         done,
         std::nullopt,
         {}},
        {"logLinesAndOtherIdsSkipped",
         "echo 'starting up'; echo '[1,2]'; " + hello,
         doneOf("ivu-0") + "; echo '{\"event\":\"done\"}'; echo 'noise'; " + done,
         std::nullopt,
         {}},
        {"oddByteDropped", hello, chunkOf(bytes4801, "22050") + "; " + done, std::nullopt, {{2400, 22050}}},
        {"rateAsTextIsDefault", hello, chunkOf("AAAA", "\\\"fast\\\"") + "; " + done, std::nullopt, {{1, 24000}}},
        {"realRateKept", hello, chunkOf("AAAA", "16000.5") + "; " + done, std::nullopt, {{1, 16000.5}}},
        {"brokenBase64Dropped",
         hello,
         chunkOf("AA\\\\nAA", "22050") + "; " + chunkOf("AA!A", "") + "; " + done,
         std::nullopt,
         {}},
        {"errorWithoutCode",
         hello,
         R"(echo "{\"event\":\"error\",\"id\":\"$id\"}")",
         IvuSpeechOutError::sidecar("unknown"),
         {}},
        {"errorModelLoadFailed",
         hello,
         R"(echo "{\"code\":\"model_load_failed\",\"event\":\"error\",\"id\":\"$id\"}")",
         speechUnavailable(Kind::voiceNotInstalled),
         {}},
        {"errorNoVoiceForLanguage",
         hello,
         R"(echo "{\"code\":\"voice_locale_mismatch\",\"event\":\"error\",\"id\":\"$id\"}")",
         speechUnavailable(Kind::noVoiceForLanguage),
         {}},
        {"errorOtherCodeKept",
         hello,
         R"(echo "{\"code\":\"Voice_Unknown\",\"event\":\"error\",\"id\":\"$id\"}")",
         IvuSpeechOutError::sidecar("Voice_Unknown"),
         {}},
        {"exitMidRequest",
         hello,
         chunkOf("AAAA", "") + "; exit 3",
         IvuSpeechOutError::unavailable(IvuUnavailable::sidecarExited(3)),
         {{1, 24000}}},
        {"exitDuringHello", "exit 7", done, IvuSpeechOutError::unavailable(IvuUnavailable::sidecarExited(7)), {}, 0},
    };
    for (const SpeechCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpeechRig rig(c.name);
        rig.standIn.onHello = c.onHello;
        rig.standIn.onSpeak = c.onSpeak;
        rig.make();
        const auto result = rig.speak();
        // The sidecar answers, exits or goes quiet in every case, so the end callback must run.
        ASSERT_TRUE(rig.wait(result));
        EXPECT_EQ(result->error, c.expected) << (result->error ? result->error->text() : "spoken");
        EXPECT_EQ(rig.sink->chunks, c.chunks);
        EXPECT_EQ(rig.requestsOf("speak"), c.speakRequests);
        EXPECT_EQ(rig.requestsOf("hello"), 1);
        // The speaker records a last unavailable reason exactly when the line failed as
        // unavailable.
        const bool setsReason = c.expected && c.expected->kind == IvuSpeechOutError::Kind::unavailable;
        EXPECT_EQ(rig.out->lastUnavailable().has_value(), setsReason);
    }
}

// Each sidecar here exits after its first answer, so the third line needs a second launch.
TEST(IvuSpeechOut, RequestsGoOneAtATimeAndIdsKeepCountingAcrossRestarts) {
    SpeechRig rig("restarts");
    // The first sidecar ends after its first line; the next one is new.
    rig.standIn.onSpeak = doneOf("$id") + "; exit 0";
    rig.make();
    const auto first = rig.speak();
    ASSERT_TRUE(rig.wait(first));
    // The stand-in leaves right after its answer: let its end reach the
    // speaker, or the next request may still be written to the one leaving.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // Pumps for 500 ms of real time so the first sidecar's exit is handled before more lines are
    // queued.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return std::chrono::steady_clock::now() > settled; }));
    // "nobody" is not among the voices from hello, so it fails voiceNotInstalled without a speak
    // request and without using up an id.
    const auto second = rig.speak("nobody");
    const auto third = rig.speak();
    ASSERT_TRUE(rig.wait(third));
    EXPECT_FALSE(first->error);
    EXPECT_EQ(second->error, speechUnavailable(Kind::voiceNotInstalled));
    EXPECT_FALSE(third->error) << third->error->text();
    EXPECT_FALSE(rig.out->lastUnavailable());
    const std::vector<std::string> requests = rig.standIn.requests();
    // The log holds hello, speak ivu-1, a fresh hello from the second launch, then speak ivu-2, so
    // ids carry on across the restart.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], R"({"op":"hello","v":1})");
    EXPECT_EQ(requests[1],
              R"({"id":"ivu-1","locale":"en","op":"speak","speed":1.0,"text":"Hello there","v":1,"voice":"af_heart"})");
    EXPECT_EQ(requests[2], R"({"op":"hello","v":1})");
    EXPECT_NE(requests[3].find(R"("id":"ivu-2")"), std::string::npos);
    EXPECT_EQ(rig.launches, 2);
}

// Only ivu-1 gets a chunk and waits. Later ids are done at once, and a cancel is answered with
// done.
TEST(IvuSpeechOut, CancelAllStopsTheSinkAndFailsEverySpeakCalledBefore) {
    SpeechRig rig("cancel");
    // The first request sends one chunk, then waits for its cancel and
    // answers "done"; later ones are done at once.
    rig.standIn.onSpeak =
        "if [ \"$id\" = ivu-1 ]; then " + chunkOf("AAAA", "22050") + "; else " + doneOf("$id") + "; fi";
    rig.standIn.onCancel = doneOf("$id");
    rig.make();
    const auto first = rig.speak();
    const auto second = rig.speak();
    // Waits until ivu-1's chunk arrives, so that request is surely in flight when cancelled.
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return !rig.sink->chunks.empty(); }));
    rig.out->cancelAll();
    // The sink is stopped once, during the call itself.
    EXPECT_EQ(rig.sink->stops, 1);
    ASSERT_TRUE(rig.wait(second));
    // Both lines fail as cancelled, even though the sidecar answers the cancel with done. The
    // queued second line never reaches the sidecar, so there is one speak.
    EXPECT_EQ(first->error, IvuSpeechOutError::cancelled());
    EXPECT_EQ(second->error, IvuSpeechOutError::cancelled());
    EXPECT_EQ(rig.requestsOf("cancel"), 1);
    EXPECT_EQ(rig.requestsOf("speak"), 1);
    // The last logged request is the cancel, and it names ivu-1.
    EXPECT_NE(rig.standIn.requests().back().find(R"("id":"ivu-1")"), std::string::npos);

    // Nothing in flight: no cancel is sent, and a later speak is spoken.
    rig.out->cancelAll();
    rig.scheduler->runDue();
    // With nothing in flight, cancelAll sends no second cancel.
    EXPECT_EQ(rig.requestsOf("cancel"), 1);
    const auto later = rig.speak();
    ASSERT_TRUE(rig.wait(later));
    EXPECT_FALSE(later->error);
}

// The sidecar answers a cancel with a cancelled event, so a wrongly cancelled line would end with
// an error.
TEST(IvuSpeechOut, ACancelReachesOnlyTheLinesCalledBeforeIt) {
    SpeechRig rig("cancelThenSpeak");
    rig.standIn.onCancel = R"(echo "{\"event\":\"cancelled\",\"id\":\"$id\"}")";
    rig.make();
    ASSERT_TRUE(rig.wait(rig.speak()));  // a ready sidecar takes the next line at once
    // Stop whatever plays, then speak at once: the new line is on the wire
    // before the cancel goes out, and the cancel must not take it.
    rig.out->cancelAll();
    const auto next = rig.speak();
    const auto after = rig.speak();
    ASSERT_TRUE(rig.wait(after));  // the sidecar reads in order: a cancel for ivu-2 would be logged by now
    EXPECT_EQ(next->error, std::nullopt);
    EXPECT_EQ(after->error, std::nullopt);
    // The first line had ended before cancelAll, so no cancel is sent and both later lines are
    // spoken.
    EXPECT_EQ(rig.requestsOf("cancel"), 0);
    EXPECT_EQ(rig.requestsOf("speak"), 3);
}

TEST(IvuSpeechOut, AQuietSidecarHoldsNobody) {
    {
        SpeechRig rig("silentHello");
        rig.standIn.onHello = ":";
        rig.make();
        const auto result = rig.speak();
        ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("hello") == 1; }));
        // 9 s of manual time is under the 10 s hello limit, so the line is still waiting.
        rig.scheduler->advance(std::chrono::seconds(9));
        EXPECT_FALSE(result->ended);
        rig.scheduler->advance(std::chrono::seconds(1));
        ASSERT_TRUE(rig.wait(result));
        // A hello timeout is reported as voiceNotInstalled.
        EXPECT_EQ(result->error, speechUnavailable(Kind::voiceNotInstalled));
    }
    {
        SpeechRig rig("silentRequest");
        rig.standIn.onSpeak = chunkOf("AAAA", "");  // then nothing
        rig.make();
        const auto result = rig.speak();
        ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return !rig.sink->chunks.empty(); }));
        // After 30 s with no more events the speaker sends a cancel but does not yet end the line.
        rig.scheduler->advance(std::chrono::seconds(30));
        ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return rig.requestsOf("cancel") == 1; }));
        EXPECT_FALSE(result->ended);
        // Once 5 more seconds pass without an answer, the line fails as unavailable with kind
        // sidecarExited.
        rig.scheduler->advance(std::chrono::seconds(5));
        ASSERT_TRUE(rig.wait(result));
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->kind, IvuSpeechOutError::Kind::unavailable);
        EXPECT_EQ(result->error->reason.kind, Kind::sidecarExited);
        // The next line starts a new sidecar.
        rig.standIn.onSpeak = doneOf("$id");
        // Rewrites the script with the new speak answer, so the next launch uses it.
        rig.standIn.install();
        const auto next = rig.speak();
        ASSERT_TRUE(rig.wait(next));
        EXPECT_FALSE(next->error);
        // The timed-out sidecar is not reused: the next line launched a second one.
        EXPECT_EQ(rig.launches, 2);
    }
}

TEST(IvuSpeechOut, AudioNoDeviceCouldPlayIsNotSpeech) {
    SpeechRig rig("noDevice");
    rig.standIn.onSpeak = chunkOf("AAAA", "") + "; " + doneOf("$id");
    rig.sink->deviceOpens = false;
    rig.make();
    const auto result = rig.speak();
    ASSERT_TRUE(rig.wait(result));
    // A sink that cannot play yields the sidecar error "no-audio-output", which equals
    // noAudioOutput().
    EXPECT_EQ(result->error, IvuSpeechOutError::sidecar("no-audio-output"));
    EXPECT_EQ(result->error, IvuSpeechOutError::noAudioOutput());
    // Each utterance is announced to the sink once, before its audio: where
    // no output played, the next one looks for an output again.
    EXPECT_EQ(rig.sink->prepared, 1);
    const auto again = rig.speak();
    ASSERT_TRUE(rig.wait(again));
    // Each line calls prepare once, so a second line looks for an output again and enqueues its
    // own chunk.
    EXPECT_EQ(rig.sink->prepared, 2);
    EXPECT_EQ(rig.sink->chunks.size(), 2u);
}

TEST(IvuSpeechOut, VoicesStartTheSidecarAndComeSorted) {
    SpeechRig rig("voices");
    rig.standIn.onHello = R"(echo '{"event":"hello","voices":["bf_emma","af_heart"]}')";
    rig.make();
    std::optional<std::vector<std::string>> voices;
    bool ended = false;
    rig.out->voices([&](std::optional<std::vector<std::string>> names, std::optional<IvuSpeechOutError>) {
        voices = names;
        ended = true;
    });
    ASSERT_TRUE(voicetest::pumpUntil(*rig.scheduler, [&] { return ended; }));
    // Voices come back sorted, whatever order hello listed them in.
    EXPECT_EQ(voices, (std::vector<std::string>{"af_heart", "bf_emma"}));
}

}  // namespace
