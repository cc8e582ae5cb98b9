// The speech path: a second of sidecar audio (five 0.2 s chunk lines at
// 22,050 Hz) read, decoded and handed to a sink, beside copying the same
// bytes; and the first chunk of a sentence through a fresh ivu-voiced,
// beside espeak-ng synthesising the whole sentence in this process.
#include <benchmark/benchmark.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "ivukit/voice/sidecar/ivu_sidecar_process.h"
#include "ivukit/voice/sidecar/ivu_sidecar_protocol.h"
#include "ivukit/voice/speech/ivu_pcm_sink.h"
#include "qevkit/foundation/core/base64.h"
#include "support/build_places.h"

namespace {

// The rate matches the "sr":22050 written into every chunk line below.
constexpr int kRate = 22050;
constexpr char kSentence[] = "Your review of the payments service is ready, with two findings to look at.";

// Each chunk holds kRate / 5 = 4,410 samples at 2 bytes each, which is 8,820 bytes. Five chunks
// give 22,050 samples, one second of audio. The byte pattern (i * 7 + c) & 0xFF differs per chunk
// c, so no two chunks encode alike. The bytes are base64-encoded into a chunk event line.
std::vector<std::string> secondOfChunkLines() {
    std::vector<std::string> lines;
    for (int c = 0; c < 5; ++c) {
        std::string bytes(kRate / 5 * 2, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + c) & 0xFF);
        lines.push_back(R"({"event":"chunk","id":"ivu-1","pcm_s16le":")" + qevkit::Base64::encode(bytes) +
                        R"(","sr":22050})");
    }
    return lines;
}

// The sink accepts every buffer and only counts samples; it ignores the rate, so the measured cost
// is parsing and decoding.
struct CountingSink final : ivukit::IvuPCMSink {
    std::size_t samples = 0;
    bool enqueue(std::vector<std::int16_t> pcm, double) override {
        samples += pcm.size();
        return true;
    }
    void stopAll() override {}
};

// Each iteration parses the five lines, takes the Chunk alternative, decodes its base64 into
// samples and moves them into the sink. The dereferences rely on every line parsing and decoding.
// std::get throws if a line parses to a different event. sink.samples keeps growing across
// iterations.
void BM_ChunkPathPerSecondOfAudio(benchmark::State& state) {
    const std::vector<std::string> lines = secondOfChunkLines();
    CountingSink sink;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            const auto event = ivukit::IvuSidecarProtocol::parseEvent(line);
            const auto& chunk = std::get<ivukit::IvuSidecarProtocol::Chunk>(*event);
            auto pcm = ivukit::IvuSidecarProtocol::samples(*chunk.pcmBase64);
            sink.enqueue(std::move(*pcm), chunk.sampleRate);
        }
        benchmark::DoNotOptimize(sink.samples);
    }
}
BENCHMARK(BM_ChunkPathPerSecondOfAudio);

// The floor is a memcpy of 22,050 int16 samples, 44,100 bytes. ClobberMemory makes the copy count
// as a write that must happen.
void BM_CopyingASecondOfAudio(benchmark::State& state) {
    std::vector<std::int16_t> from(kRate, 3), to(kRate);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::int16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyingASecondOfAudio);

// The clock and scheduler are driven by hand: the loops below call runDue until the chunk or end
// flag changes, and yield when nothing was due.
void BM_FirstChunkThroughIvuVoiced(benchmark::State& state) {
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    // The build folder holds the installed layout.
    const ivukit::IvuSidecarInstall install =
        ivukit::IvuSidecarInstall::standard(testsupport::buildFolder(), ivukit::IvuSidecarInstall::espeakDataFolders());
    for (auto _ : state) {
        // A new process is made for each iteration, so the timed span includes starting
        // ivu-voiced.
        ivukit::IvuSidecarProcess process(install, "/tmp", scheduler);
        bool chunk = false;
        bool ended = false;
        // A true result from start is treated as the failure case, and the benchmark stops with an
        // error. The first callback records only whether any line contains "chunk".
        if (process.start({[&](std::string line) { chunk = chunk || line.find("\"chunk\"") != std::string::npos; },
                           [&] { ended = true; }})) {
            state.SkipWithError("ivu-voiced did not start");
            break;
        }
        // The hello request goes first, then one speak request for the sentence.
        process.send(ivukit::IvuSidecarProtocol::helloRequest());
        process.send(ivukit::IvuSidecarProtocol::speakRequest("ivu-1", "en", 1.0, kSentence, "af_heart"));
        // The timed part ends at the first chunk line, or when the process ends without one.
        while (!chunk && !ended) {
            if (scheduler->runDue() == 0) std::this_thread::yield();
        }
        // Terminating the process and waiting for it to end is left out of the time. Waiting for
        // the end keeps the next iteration's process from overlapping this one.
        state.PauseTiming();
        process.terminate();
        while (!ended) {
            if (scheduler->runDue() == 0) std::this_thread::yield();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstChunkThroughIvuVoiced)->Unit(benchmark::kMillisecond);

// This is a global because the espeak synth callback is a plain function pointer with no place for
// captured state.
std::size_t espeakSamples = 0;

// A negative count is added as zero. Returning 0 tells espeak to keep synthesising.
int everySampleKept(short*, int count, espeak_EVENT*) {
    espeakSamples += static_cast<std::size_t>(std::max(count, 0));
    return 0;
}

// espeak-ng is loaded once per process and never terminated: its
// termination, like a callback that asks it to stop, can hang inside the
// library.
bool espeakLoaded() {
    // The static local runs this lambda once per process. A failure is remembered as false and
    // never retried.
    static const bool loaded = [] {
        const std::string data =
            ivukit::IvuSidecarInstall::standard("/", ivukit::IvuSidecarInstall::espeakDataFolders()).modelDir;
        espeak_ng_InitializePath(data.c_str());
        // Synchronous output with a 200 ms buffer means audio reaches the callback rather than a
        // device.
        if (espeak_ng_Initialize(nullptr) != ENS_OK ||
            espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 200, nullptr) != ENS_OK)
            return false;
        espeak_SetSynthCallback(everySampleKept);
        return espeak_SetVoiceByName("en-us+f1") == EE_OK;
    }();
    return loaded;
}

void BM_WholeSentenceFromEspeakInProcess(benchmark::State& state) {
    if (!espeakLoaded()) {
        state.SkipWithError("espeak-ng did not load");
        return;
    }
    // The count is reset so that the per-sentence counter covers only this run's iterations.
    espeakSamples = 0;
    for (auto _ : state) {
        // sizeof kSentence includes the terminating NUL. espeak_ng_Synchronize waits until the
        // whole sentence has gone through the callback, so each iteration times a full synthesis.
        if (espeak_Synth(kSentence, sizeof kSentence, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) !=
                EE_OK ||
            espeak_ng_Synchronize() != ENS_OK) {
            state.SkipWithError("espeak-ng did not synthesise the sentence");
            break;
        }
    }
    if (espeakSamples == 0 && !state.error_occurred()) state.SkipWithError("espeak-ng gave no samples");
    // The samples are averaged over the iterations. max(…, 1) avoids dividing by zero when the
    // loop broke before any iteration was counted.
    state.counters["samples_per_sentence"] = benchmark::Counter(
        static_cast<double>(espeakSamples) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_WholeSentenceFromEspeakInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
