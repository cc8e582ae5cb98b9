// ivu-voiced: the assistant's voice sidecar. Reads one JSON request per line
// on standard input (hello, speak, cancel) and answers with JSON events on
// standard output, synthesising with espeak-ng. Arguments: the voice map
// (voices.json) and "--idle-seconds N"; espeak-ng's data folder comes in
// IVU_VOICE_MODEL_DIR. It ends after N seconds without a request, or when
// its input closes.
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "voice_map.h"
#include "wire.h"

namespace {

using Json = nlohmann::json;

// Writes one event line and flushes it at once, so the host sees each event as soon as it is made.
// Because main ignores SIGPIPE, a closed pipe shows up here as a failed write. Any failure ends
// the process at once with status 0, without running destructors.
void writeLine(const std::string& line) {
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF ||
        std::fflush(stdout) != 0)
        std::_Exit(0);  // nobody reads us any more
}

// Requests as the reader thread hands them over. A cancel never queues: it
// marks its id, which stops that request between two chunks. Requests that
// came before the input closed are still answered.
class Inbox {
public:
    // The lock is released before notify_one, so the woken main thread can take the mutex straight
    // away.
    void push(Json request) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(request));
        }
        ready_.notify_one();
    }
    // Records the cancel even when the id has not started yet, so that begin can refuse it later.
    // If the id is the request being spoken, it also sets stop_, which onSamples polls between
    // chunks.
    void cancel(const std::string& id) {
        std::lock_guard lock(mutex_);
        cancelled_.insert(id);
        if (id == current_) stop_ = true;
    }
    // Sets closed_ so that next stops waiting. Requests already queued are still handed out first.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_one();
    }
    // The next request, or none when the input closed or `idle` passed.
    std::optional<Json> next(std::chrono::seconds idle) {
        std::unique_lock lock(mutex_);
        // With the predicate, wait_for returns false only when `idle` ran out with nothing queued
        // and the input still open. That false is the idle exit.
        if (!ready_.wait_for(lock, idle, [this] { return !queue_.empty() || closed_; })) return std::nullopt;
        // Reached when the input closed and the queue is drained: this ends the main loop.
        if (queue_.empty()) return std::nullopt;
        Json request = std::move(queue_.front());
        queue_.pop_front();
        return request;
    }
    // Starts work on `id`: false when it was cancelled before it began.
    bool begin(const std::string& id) {
        std::lock_guard lock(mutex_);
        current_ = id;
        // A cancel that arrived while the request was still queued makes begin return false, and
        // speak answers "cancelled" without synthesising.
        stop_ = cancelled_.contains(id);
        return !stop_;
    }
    void end() {
        std::lock_guard lock(mutex_);
        // Only the current id's mark is removed. Marks for ids never spoken stay until the set
        // grows past 64 entries, and then all of them are dropped together.
        cancelled_.erase(current_);
        current_.clear();
        if (cancelled_.size() > 64) cancelled_.clear();
    }
    // Called from the espeak callback on the main thread while the reader thread may be inside
    // cancel, so it takes the lock.
    bool stopped() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Json> queue_;
    std::set<std::string> cancelled_;
    std::string current_;
    bool stop_ = false;
    bool closed_ = false;
};

// Every line but a blank one is a request and is answered in turn, a
// malformed one with an error: the host waits for an answer to each. Only a
// well-formed cancel skips the queue; it is answered by its request's end.
void readRequests(Inbox& inbox) {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Lines made only of spaces, tabs or CR get no answer at all.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json request = qevkit::BoundedJson::parse(line);
        // A malformed or non-object line becomes an empty object. It is still queued, so main
        // answers it as bad_request with an empty id.
        if (request.is_discarded() || !request.is_object()) request = Json::object();
        const auto op = request.find("op");
        const auto id = request.find("id");
        // A cancel whose id is missing or not a string is not treated as a cancel. It is queued,
        // and main answers it bad_request because its op is neither hello nor speak.
        if (op != request.end() && *op == "cancel" && id != request.end() && id->is_string()) {
            inbox.cancel(id->get<std::string>());
            continue;
        }
        inbox.push(std::move(request));
    }
    // Reached on end of input or a read error. Without this call, next would only return after the
    // idle timeout.
    inbox.close();
}

// The state of one speak request, handed to espeak as user_data. `pending` holds samples that do
// not yet fill a chunk.
struct Synthesis {
    std::string id;
    int sampleRate = 22050;
    std::size_t chunkSamples = 4410;  // about 0.2 s
    std::vector<std::int16_t> pending;
    Inbox* inbox = nullptr;
    bool cancelled = false;
};

// espeak calls this from inside espeak_Synth with each buffer of samples. Returning 1 asks espeak
// to stop. At 22050 Hz a chunk is 4410 samples: a 10000-sample buffer sends two chunks (8820
// samples) and keeps 1180 pending.
int onSamples(short* wav, int count, espeak_EVENT* events) {
    auto* synthesis = static_cast<Synthesis*>(events ? events->user_data : nullptr);
    // Without user_data there is no request to feed, so synthesis simply continues.
    if (!synthesis) return 0;
    if (wav && count > 0) synthesis->pending.insert(synthesis->pending.end(), wav, wav + count);
    while (synthesis->pending.size() >= synthesis->chunkSamples) {
        // The stop flag is checked before every chunk, so a cancel takes effect between two chunks
        // and not in the middle of one.
        if (synthesis->inbox->stopped()) {
            synthesis->cancelled = true;
            return 1;
        }
        const std::vector<std::int16_t> chunk(
            synthesis->pending.begin(),
            synthesis->pending.begin() + static_cast<std::ptrdiff_t>(synthesis->chunkSamples));
        synthesis->pending.erase(synthesis->pending.begin(),
                                 synthesis->pending.begin() + static_cast<std::ptrdiff_t>(synthesis->chunkSamples));
        writeLine(ivuvoiced::chunkLine(synthesis->id, chunk, synthesis->sampleRate));
    }
    // Also checked when no full chunk formed, for example on a call that carries no samples, so a
    // cancel is not delayed until the next chunk.
    if (synthesis->inbox->stopped()) {
        synthesis->cancelled = true;
        return 1;
    }
    return 0;
}

// A folder counts as espeak-ng data only if it holds a regular file named phontab. The empty check
// keeps an empty path from turning into "/phontab".
bool isFolderWithPhonemes(const std::string& folder) {
    struct stat st {};
    return !folder.empty() && ::stat((folder + "/phontab").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Engine {
    int sampleRate = 0;
    // When it is not empty, each speak fails with model_load_failed, and hello reports this text.
    std::string modelError;  // not empty: every speak fails
    // The catalogue ids whose espeak voice was accepted.
    std::vector<std::string> voices;
};

// Every failure is recorded in modelError and returned instead of ending the process, so hello can
// still report it.
Engine startEngine(const ivuvoiced::VoiceMap& map) {
    Engine engine;
    if (!map.error.empty()) {
        engine.modelError = map.error;
        return engine;
    }
    const char* env = std::getenv("IVU_VOICE_MODEL_DIR");
    const std::string dir = env ? env : "";
    std::string data;
    // Accepts either the data folder itself or a folder holding an espeak-ng-data subfolder.
    if (isFolderWithPhonemes(dir))
        data = dir;
    else if (isFolderWithPhonemes(dir + "/espeak-ng-data"))
        data = dir + "/espeak-ng-data";
    if (data.empty()) {
        engine.modelError = "espeak-ng data not found in IVU_VOICE_MODEL_DIR";
        return engine;
    }
    espeak_ng_InitializePath(data.c_str());
    // Synchronous mode delivers samples to onSamples inside espeak_Synth, which is why a Synthesis
    // on speak's stack can be its user_data. The 200 is espeak's buffer length in milliseconds.
    if (espeak_ng_Initialize(nullptr) != ENS_OK ||
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 200, nullptr) != ENS_OK) {
        engine.modelError = "espeak-ng failed to load";
        return engine;
    }
    engine.sampleRate = espeak_ng_GetSampleRate();
    espeak_SetSynthCallback(onSamples);
    // Each mapped voice is probed by selecting it, and only accepted ones are offered. This leaves
    // the last accepted voice selected, which is why speak selects its voice again each time.
    for (const auto& [id, voice] : map.voices)
        if (espeak_SetVoiceByName(voice.espeakName().c_str()) == EE_OK) engine.voices.push_back(id);
    return engine;
}

// A missing or non-string member reads as an empty string.
std::string stringMember(const Json& request, const char* key) {
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

void speak(const Json& request, const Engine& engine, const ivuvoiced::VoiceMap& map, Inbox& inbox) {
    const std::string id = stringMember(request, "id");
    // Without an id there is nothing to begin or end, so the error goes out with an empty id.
    if (id.empty()) return writeLine(ivuvoiced::endLine("error", id, "bad_request"));
    if (!inbox.begin(id)) {
        writeLine(ivuvoiced::endLine("cancelled", id));
        inbox.end();
        return;
    }
    // Each failure after begin must call end, or the request's cancel mark and current_ would
    // remain.
    const auto fail = [&](const char* code) {
        writeLine(ivuvoiced::endLine("error", id, code));
        inbox.end();
    };
    if (!engine.modelError.empty()) return fail("model_load_failed");
    const std::string voiceId = stringMember(request, "voice");
    const auto mapped = map.voices.find(voiceId);
    // The voice must be both in the map and accepted by the engine at start.
    if (mapped == map.voices.end() || std::ranges::find(engine.voices, voiceId) == engine.voices.end())
        return fail("voice_unknown");
    // A missing locale reads as empty and always fails. For a voice with language "en-US", a
    // locale of "en" or "en-US" passes.
    if (!mapped->second.speaks(stringMember(request, "locale"))) return fail("voice_locale_mismatch");
    const auto textIt = request.find("text");
    if (textIt == request.end() || !textIt->is_string()) return fail("bad_request");
    double speed = 1.0;
    if (const auto it = request.find("speed"); it != request.end() && it->is_number()) speed = it->get<double>();
    // A zero or negative speed falls back to 1.0.
    if (!(speed > 0)) speed = 1.0;
    if (espeak_SetVoiceByName(mapped->second.espeakName().c_str()) != EE_OK) return fail("voice_unknown");
    // The rate is 175 words per minute scaled by speed and kept within 80 to 450. Speed 2 gives
    // 350, speed 3 gives 525, which is held to 450, and speed 0.25 gives 43, which is raised to
    // 80.
    espeak_SetParameter(espeakRATE, std::clamp(static_cast<int>(175 * speed), 80, 450), 0);

    Synthesis synthesis;
    synthesis.id = id;
    synthesis.sampleRate = engine.sampleRate;
    // One chunk is a fifth of a second at the engine's real rate: 4410 samples at 22050 Hz.
    synthesis.chunkSamples = static_cast<std::size_t>(engine.sampleRate / 5);
    synthesis.inbox = &inbox;
    const std::string text = textIt->get<std::string>();
    const espeak_ERROR result =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &synthesis);
    // A cancel is checked first because a callback that returned 1 makes espeak_Synth return
    // early, and that must not be answered as synth_failed.
    if (synthesis.cancelled || inbox.stopped()) {
        writeLine(ivuvoiced::endLine("cancelled", id));
    } else if (result != EE_OK) {
        writeLine(ivuvoiced::endLine("error", id, "synth_failed"));
    } else {
        // The remainder shorter than a chunk is sent only on success, just before "done".
        if (!synthesis.pending.empty()) writeLine(ivuvoiced::chunkLine(id, synthesis.pending, synthesis.sampleRate));
        writeLine(ivuvoiced::endLine("done", id));
    }
    inbox.end();
}

}  // namespace

int main(int argc, char** argv) {
    // Ignoring SIGPIPE makes a write to a closed pipe fail in writeLine instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string mapPath;
    long idleSeconds = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::strtol(argv[++i], nullptr, 10);
        } else if (mapPath.empty()) {
            // The first argument that is not the idle option is the map path; any later ones are
            // ignored.
            mapPath = argv[i];
        }
    }
    // strtol yields 0 for text that is not a number, so a bad or non-positive value also falls
    // back to 600 seconds.
    if (idleSeconds <= 0) idleSeconds = 600;
    const ivuvoiced::VoiceMap map = ivuvoiced::readVoiceMap(mapPath);
    // The map and engine are loaded once. Their errors do not stop the process: they show up in
    // hello and in each speak's answer.
    const Engine engine = startEngine(map);

    Inbox inbox;
    std::thread reader(readRequests, std::ref(inbox));
    // Only the main loop ends the process, through _Exit, so the detached reader never needs
    // joining.
    reader.detach();  // blocked in a read; the process ends around it
    // Requests are handled one at a time on this thread. While speak runs, only the reader thread
    // can act on cancels, through the Inbox.
    while (const std::optional<Json> request = inbox.next(std::chrono::seconds(idleSeconds))) {
        const std::string op = stringMember(*request, "op");
        if (op == "hello") {
            writeLine(ivuvoiced::helloLine(engine.voices, engine.modelError));
        } else if (op == "speak") {
            speak(*request, engine, map, inbox);
        } else {
            writeLine(ivuvoiced::endLine("error", stringMember(*request, "id"), "bad_request"));
        }
    }
    std::fflush(stdout);
    // _Exit skips static destructors and does not wait for the reader, which may still be blocked
    // in getline.
    std::_Exit(0);
}
