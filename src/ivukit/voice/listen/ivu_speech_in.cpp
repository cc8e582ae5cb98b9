/*
 * Turns microphone frames into trimmed utterance texts through an on-device recogniser. start
 * opens a request and then the engine; frames go, under the box lock, to whatever request the
 * shared RequestBox holds. Recogniser texts are posted to the scheduler tagged with a generation,
 * and recognized drops any text whose generation is no longer current, so a cancelled, replaced or
 * closed request never speaks. A final text, or in a live session a quiet gap, hands the utterance
 * on and rotates to a fresh request. A push-to-talk stop waits finalWait for the final text before
 * closing.
 */
#include "ivukit/voice/listen/ivu_speech_in.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ivukit {

namespace {

std::string speechInTrimmed(const std::string& text) {
    constexpr std::string_view blank = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blank);
    if (first == std::string::npos) return {};
    // Keeps everything from the first to the last non-blank character; an all-blank text gives an
    // empty string, which handOn drops.
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Underscores count as hyphens and ASCII letters ignore case, so "en_us" matches onDeviceLocale
// while "en-GB" or "en" do not.
bool speechInLocaleIsOnDevice(std::string locale) {
    std::replace(locale.begin(), locale.end(), '_', '-');
    if (locale.size() != IvuSpeechIn::onDeviceLocale.size()) return false;
    return std::equal(locale.begin(), locale.end(), IvuSpeechIn::onDeviceLocale.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

std::chrono::milliseconds speechInDelay(double seconds) {
    // Negative seconds count as zero; 1.2 s rounds to 1200 ms.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * 1000)));
}

}  // namespace

std::shared_ptr<IvuSpeechIn> IvuSpeechIn::make(Parts parts) {
    if (!parts.clock) parts.clock = std::make_shared<qevkit::SystemClock>();
    // make_shared cannot reach the private constructor, hence the explicit new; the object has to
    // live in a shared_ptr for weak_from_this to work.
    return std::shared_ptr<IvuSpeechIn>(new IvuSpeechIn(std::move(parts)));
}

float IvuSpeechIn::level(std::span<const std::int16_t> frames) {
    if (frames.empty()) return 0;
    double sum = 0;
    for (const std::int16_t sample : frames) {
        const double value = sample / 32768.0;
        sum += value * value;
    }
    // Scaled by 4 and capped at 1: a block whose RMS is 0.1 (about 3277 in every sample) reads
    // 0.4, and any RMS of 0.25 or more reads 1.
    return static_cast<float>(std::min(1.0, std::sqrt(sum / static_cast<double>(frames.size())) * 4));
}

bool IvuSpeechIn::running() const { return parts_.engine->isRunning() && parts_.engine->tapInstalled(); }

bool IvuSpeechIn::isListening() const { return running(); }

std::optional<IvuUnavailable> IvuSpeechIn::start(IvuMicMode mode) {
    if (mode == IvuMicMode::off) {
        stop();
        return std::nullopt;
    }
    // Already capturing: a second start, even in another mode, changes nothing.
    if (running()) return std::nullopt;
    if (!speechInLocaleIsOnDevice(parts_.locale) || !parts_.recognizer || !parts_.recognizer->supportsOnDevice())
        return IvuUnavailable::of(IvuUnavailable::Kind::onDeviceRecognitionUnsupported);
    if (parts_.authorize && !parts_.authorize()) return IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
    // A release still waiting for its final text is settled first, so that
    // the earlier utterance is handed on before the new one begins.
    if (finishing_) finishWaiting(generation_);
    mode_ = mode;
    heard_.clear();
    lastHeard_.reset();
    beginRequest();
    // The capture callback holds the box rather than this; rotation swaps the request inside the
    // same box, so frames reach each new request.
    const std::shared_ptr<RequestBox> box = current_;
    // Copied once, so a later change to onLevel does not reach this capture run.
    const std::function<void(float)> levelSink = onLevel;
    const bool opened = parts_.engine->start([box, levelSink](std::span<const std::int16_t> frames) {
        {
            std::lock_guard guard(box->lock);
            if (box->request) box->request->append(frames);
        }
        if (levelSink) levelSink(level(frames));
    });
    // The engine did not open: hardStop cancels the task and closes the request just made.
    if (!opened) {
        hardStop();
        mode_ = IvuMicMode::off;
        return IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
    }
    return std::nullopt;
}

void IvuSpeechIn::beginRequest() {
    // Each request gets a new generation, so texts from older requests carry an older number and
    // are ignored.
    const std::uint64_t generation = ++generation_;
    std::shared_ptr<IvuRecognitionRequest> request = parts_.recognizer->makeRequest();
    {
        std::lock_guard guard(current_->lock);
        current_->request = request;
    }
    const std::weak_ptr<IvuSpeechIn> weak = weak_from_this();
    const std::shared_ptr<qevkit::Scheduler> scheduler = parts_.scheduler;
    task_ = parts_.recognizer->begin(request, [weak, scheduler, generation](const std::string& text, bool isFinal) {
        // The recogniser may call from any thread, so the text is posted to the scheduler; the
        // weak pointer lets a destroyed object drop it.
        scheduler->post([weak, generation, text, isFinal] {
            if (const std::shared_ptr<IvuSpeechIn> self = weak.lock()) self->recognized(text, isFinal, generation);
        });
    });
}

void IvuSpeechIn::recognized(const std::string& text, bool isFinal, std::uint64_t generation) {
    if (generation != generation_) return;
    if (isFinal) {
        heard_.clear();
        handOn(text);
        // After a push-to-talk release, the final text ends the wait early, and the request is
        // closed rather than replaced.
        if (finishing_) {
            closeRequest();
            return;
        }
        if (mode_ != IvuMicMode::off && running() && parts_.recognizer) rotate();
        return;
    }
    heard_ = text;
    lastHeard_ = parts_.clock->now();
    if (onPartial) onPartial(text);
    if (mode_ != IvuMicMode::liveSession) return;
    // Each partial restarts the gap: only the timer posted by the latest partial matches stamp_,
    // so speech that keeps changing is never cut.
    const std::uint64_t stamp = ++stamp_;
    const std::weak_ptr<IvuSpeechIn> weak = weak_from_this();
    parts_.scheduler->postAfter(speechInDelay(utteranceGap), [weak, generation, stamp] {
        if (const std::shared_ptr<IvuSpeechIn> self = weak.lock()) self->gapElapsed(generation, stamp);
    });
}

void IvuSpeechIn::endCurrentAudio() {
    std::lock_guard guard(current_->lock);
    if (current_->request) current_->request->endAudio();
}

void IvuSpeechIn::rotate() {
    endCurrentAudio();
    if (task_) task_->cancel();
    beginRequest();
}

void IvuSpeechIn::handOn(const std::string& text) {
    const std::string trimmed = speechInTrimmed(text);
    if (!trimmed.empty() && onTranscript_) onTranscript_(trimmed);
}

void IvuSpeechIn::stop() {
    const IvuMicMode was = mode_;
    mode_ = IvuMicMode::off;
    parts_.engine->stop();
    endCurrentAudio();
    // Only a push-to-talk hold with a task waits for a final text; live sessions close at once.
    if (was == IvuMicMode::pushToTalk && task_) {
        finishing_ = true;
        const std::uint64_t generation = generation_;
        const std::weak_ptr<IvuSpeechIn> weak = weak_from_this();
        parts_.scheduler->postAfter(speechInDelay(finalWait), [weak, generation] {
            if (const std::shared_ptr<IvuSpeechIn> self = weak.lock()) self->finishWaiting(generation);
        });
        return;
    }
    hardStop();
}

void IvuSpeechIn::finishWaiting(std::uint64_t generation) {
    // A timer left over after a final text or a new start finds finishing_ cleared or the
    // generation moved, and does nothing.
    if (!finishing_ || generation != generation_) return;
    const std::string last = std::move(heard_);
    heard_.clear();
    handOn(last);
    if (task_) task_->cancel();
    closeRequest();
}

void IvuSpeechIn::hardStop() {
    if (task_) task_->cancel();
    heard_.clear();
    closeRequest();
    parts_.engine->stop();
}

void IvuSpeechIn::closeRequest() {
    finishing_ = false;
    task_.reset();
    {
        std::lock_guard guard(current_->lock);
        current_->request.reset();
    }
    // Bumping the generation turns any text still queued from this request into a no-op.
    ++generation_;
}

void IvuSpeechIn::gapElapsed(std::uint64_t generation, std::uint64_t stamp) {
    if (generation != generation_ || stamp != stamp_) return;
    // The session may have ended or changed mode while the timer waited.
    if (mode_ != IvuMicMode::liveSession || !running() || !parts_.recognizer) return;
    const std::string last = std::move(heard_);
    heard_.clear();
    handOn(last);
    rotate();
}

}  // namespace ivukit
