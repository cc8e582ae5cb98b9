/*
 * Runs pocketsphinx recognition. Each request buffers incoming frames in a bounded deque. begin
 * starts a thread that takes a pooled decoder, feeds it steps of a tenth of a second, and reports
 * each changed partial hypothesis, then the final one once the audio has ended and drained. The
 * shared Decoders object owns the idle pool and a backlog counter: append raises it, and decoding,
 * dropping or destroying a request lowers it. A cancel wakes the worker, which discards pending
 * audio and returns its decoder to the pool. The task's destructor cancels and joins its worker.
 */
#include "vantorel/services/voice/ivu_sphinx_recognizer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "vantorel/services/voice/sphinx_library.h"

namespace vantorel {

namespace {
// Only reached once the recogniser has found the library loaded: no
// decoder exists before.
const SphinxLibrary& recognizerSphinx() { return *sphinxLibrary(); }
}  // namespace

// Idle decoders, made on demand from the model folder.
struct IvuSphinxRecognizer::Decoders {
    // Set by the recogniser's constructor after its file checks; take builds every model path from
    // it.
    std::string folder;
    std::mutex lock;
    // Decoders returned after use; they are owned here and freed in the destructor, while a
    // decoder in use belongs to its worker.
    std::vector<ps_decoder_t*> idle;
    // Frames taken in and not yet decoded (or dropped), over all requests.
    std::atomic<std::size_t> backlog{0};

    ~Decoders() {
        for (ps_decoder_t* decoder : idle) recognizerSphinx().ps_free(decoder);
    }
    // An idle decoder is reused when there is one. Otherwise a new one is built outside the lock,
    // so other requests are not held up while the models load. The result is null if configuration
    // or init fails.
    ps_decoder_t* take() {
        {
            std::lock_guard guard(lock);
            if (!idle.empty()) {
                ps_decoder_t* decoder = idle.back();
                idle.pop_back();
                return decoder;
            }
        }
        const std::string hmm = folder + "/en-us";
        const std::string lm = folder + "/en-us.lm.bin";
        const std::string dict = folder + "/cmudict-en-us.dict";
        // The rate is 16000 Hz, which sphinxStep and sphinxPendingCap assume, and the decoder's
        // log goes to /dev/null.
        cmd_ln_t* config = recognizerSphinx().cmd_ln_init(nullptr, recognizerSphinx().ps_args(), TRUE, "-hmm",
                                                          hmm.c_str(), "-lm", lm.c_str(), "-dict", dict.c_str(),
                                                          "-samprate", "16000", "-logfn", "/dev/null", nullptr);
        if (!config) return nullptr;
        ps_decoder_t* decoder = recognizerSphinx().ps_init(config);
        recognizerSphinx().cmd_ln_free_r(config);
        return decoder;
    }
    void give(ps_decoder_t* decoder) {
        std::lock_guard guard(lock);
        idle.push_back(decoder);
    }
};

namespace {

// At most a minute of audio waits for the decoder; more is dropped.
constexpr std::size_t sphinxPendingCap = 16000 * 60;
// The decoder takes audio in tenths of a second.
constexpr std::size_t sphinxStep = 1600;

struct SphinxRequest final : ivukit::IvuRecognitionRequest {
    explicit SphinxRequest(std::shared_ptr<IvuSphinxRecognizer::Decoders> decoders) : decoders(std::move(decoders)) {}
    // A request destroyed with audio still buffered removes that audio from the shared backlog, so
    // the counter matches the frames that are really waiting.
    ~SphinxRequest() override { decoders->backlog -= pending.size(); }

    std::shared_ptr<IvuSphinxRecognizer::Decoders> decoders;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::int16_t> pending;
    bool ended = false;
    bool cancelled = false;

    // Frames after end or cancel are ignored. Room is the cap minus what is pending, clamped at
    // zero. For example, with 959,000 frames pending and 3,200 arriving, room is 1,000, so 1,000
    // frames are kept and 2,200 are dropped.
    void append(std::span<const std::int16_t> frames) override {
        {
            std::lock_guard guard(lock);
            if (ended || cancelled) return;
            const std::size_t room = sphinxPendingCap - std::min(sphinxPendingCap, pending.size());
            const std::size_t taken = std::min(room, frames.size());
            pending.insert(pending.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(taken));
            // Only the frames kept are counted into the backlog.
            decoders->backlog += taken;
        }
        wake.notify_one();
    }
    void endAudio() override {
        {
            std::lock_guard guard(lock);
            ended = true;
        }
        wake.notify_one();
    }
    void cancel() {
        {
            std::lock_guard guard(lock);
            cancelled = true;
        }
        wake.notify_one();
    }
};

void sphinxDecode(const std::shared_ptr<IvuSphinxRecognizer::Decoders>& decoders,
                  const std::shared_ptr<SphinxRequest>& request, const ivukit::IvuRecognizing::OnText& onText) {
    // take may build a new decoder. If the utterance cannot start, the decoder goes back to the
    // pool and the request is treated as undecodable.
    ps_decoder_t* decoder = decoders->take();
    if (decoder && recognizerSphinx().ps_start_utt(decoder) < 0) {
        decoders->give(decoder);
        decoder = nullptr;
    }
    if (!decoder) {
        // Nothing can be decoded: the audio is dropped as it comes.
        request->cancel();
        std::lock_guard guard(request->lock);
        decoders->backlog -= request->pending.size();
        request->pending.clear();
        return;
    }
    // The last partial text told; a hypothesis is reported only when it differs from this.
    std::string last;
    std::vector<std::int16_t> step;
    bool finished = false;
    while (!finished) {
        {
            std::unique_lock guard(request->lock);
            // Wakes on cancel, on end, or on new audio. At end with an empty deque, count is 0 and
            // finished becomes true on this pass.
            request->wake.wait(
                guard, [&request] { return request->cancelled || request->ended || !request->pending.empty(); });
            if (request->cancelled) break;
            // At most 1600 frames are taken per pass. For example, 4,000 pending frames are
            // decoded as 1,600, 1,600 and 800.
            const std::size_t count = std::min(sphinxStep, request->pending.size());
            step.assign(request->pending.begin(), request->pending.begin() + static_cast<std::ptrdiff_t>(count));
            request->pending.erase(request->pending.begin(),
                                   request->pending.begin() + static_cast<std::ptrdiff_t>(count));
            // finished holds only once end was signalled and this pass emptied the deque, so every
            // frame appended before endAudio gets decoded.
            finished = request->ended && request->pending.empty();
        }
        if (!step.empty()) {
            // Decoding runs outside the request's lock, so append is never blocked by the decoder.
            recognizerSphinx().ps_process_raw(decoder, step.data(), step.size(), FALSE, FALSE);
            const char* hyp = recognizerSphinx().ps_get_hyp(decoder, nullptr);
            // Empty and repeated hypotheses are skipped; onText runs on this worker thread.
            if (hyp && *hyp && last != hyp) {
                last = hyp;
                onText(last, false);
            }
            // The backlog is lowered only after onText, so backlog() reads zero only once that
            // text has been told.
            decoders->backlog -= step.size();
            step.clear();
        }
    }
    {
        // After a cancel, any frames left over are dropped and taken off the backlog.
        std::lock_guard guard(request->lock);
        decoders->backlog -= request->pending.size();
        request->pending.clear();
    }
    recognizerSphinx().ps_end_utt(decoder);
    // The final text follows only a full drain, and not if a cancel came meanwhile; with no
    // hypothesis, an empty final string is sent.
    if (finished) {
        const char* hyp = recognizerSphinx().ps_get_hyp(decoder, nullptr);
        bool cancelled = false;
        {
            std::lock_guard guard(request->lock);
            cancelled = request->cancelled;
        }
        if (!cancelled) onText(hyp ? hyp : "", true);
    }
    // The decoder goes back to the pool for the next request, whether the utterance finished or
    // was cancelled.
    decoders->give(decoder);
}

class SphinxTask final : public ivukit::IvuRecognitionTask {
public:
    // request_ is copied from the parameter before the lambda moves it; this depends on request_
    // being declared before worker_.
    SphinxTask(std::shared_ptr<IvuSphinxRecognizer::Decoders> decoders, std::shared_ptr<SphinxRequest> request,
               ivukit::IvuRecognizing::OnText onText)
        : request_(request),
          worker_([decoders = std::move(decoders), request = std::move(request), onText = std::move(onText)] {
              sphinxDecode(decoders, request, onText);
          }) {}
    // The cancel comes first so that a worker waiting for audio wakes and returns; otherwise join
    // would wait until endAudio.
    ~SphinxTask() override {
        cancel();
        if (worker_.joinable()) worker_.join();
    }
    void cancel() override { request_->cancel(); }

private:
    std::shared_ptr<SphinxRequest> request_;
    std::thread worker_;
};

// A request of another recogniser gets no text.
class SphinxNoTask final : public ivukit::IvuRecognitionTask {
public:
    // Nothing runs, so onText is never called.
    void cancel() override {}
};

}  // namespace

// The three paths are checked once, here. The error-code overloads make a path that cannot be read
// count as absent instead of throwing.
IvuSphinxRecognizer::IvuSphinxRecognizer(std::string modelFolder) : decoders_(std::make_shared<Decoders>()) {
    std::error_code error;
    modelPresent_ = std::filesystem::is_directory(modelFolder + "/en-us", error) &&
                    std::filesystem::is_regular_file(modelFolder + "/en-us.lm.bin", error) &&
                    std::filesystem::is_regular_file(modelFolder + "/cmudict-en-us.dict", error);
    decoders_->folder = std::move(modelFolder);
}

// The library is opened here, when listening is first offered, rather than
// when the recogniser is made.
bool IvuSphinxRecognizer::supportsOnDevice() const { return modelPresent_ && sphinxLibrary().has_value(); }

IvuSphinxRecognizer::~IvuSphinxRecognizer() = default;

std::shared_ptr<ivukit::IvuRecognitionRequest> IvuSphinxRecognizer::makeRequest() {
    // Each request shares the pool, so its frames count toward backlog().
    return std::make_shared<SphinxRequest>(decoders_);
}

std::size_t IvuSphinxRecognizer::backlog() const { return decoders_->backlog.load(); }

std::unique_ptr<ivukit::IvuRecognitionTask> IvuSphinxRecognizer::begin(
    std::shared_ptr<ivukit::IvuRecognitionRequest> request, OnText onText) {
    // Only requests from makeRequest can be decoded. Any other request, a missing model, or a
    // library that does not load gets a task that never calls onText.
    auto ours = std::dynamic_pointer_cast<SphinxRequest>(request);
    if (!ours || !supportsOnDevice()) return std::make_unique<SphinxNoTask>();
    return std::make_unique<SphinxTask>(decoders_, std::move(ours), std::move(onText));
}

}  // namespace vantorel
