/*
 * Keeps one product's consent state and queued signal batch as files in the signals folder,
 * reading state.json once into a cache that later calls read and update. Every record call goes
 * through mutateQueueLocked, which refuses unless consent is on, loads or starts a batch, applies
 * one change and rewrites the queue file within its byte cap. The daily run turns the queue into
 * wire bytes, stamps the attempt day and deletes the queue, then sends outside the mutex. Methods
 * named Locked expect the caller to hold mutex_.
 */
#include "qevkit/signals/pipeline/signals_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/signals/batch/signal_allow_list.h"

namespace qevkit {

namespace {

// Falls back to a fixed id when random generation yields none, so a state always carries some
// install id.
std::string freshInstallId() { return randomUuidString().value_or("00000000-0000-4000-8000-000000000000"); }

// Cuts text after count UTF-8 scalars by counting lead bytes (any byte not of the form 10xxxxxx),
// and returns what precedes the lead byte of scalar count+1. With count 2, "aéb" has lead bytes at
// 0, 1 and 3, so it is cut at byte 3 and gives "aé". Text of count scalars or fewer comes back
// whole.
std::string firstScalars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

}  // namespace

SignalsShareConfirmation::SignalsShareConfirmation(std::string_view shownText) {
    const auto [surface, kind] = SignalsClassifier::classify(shownText);
    // The classifier sees the full shown text, while the stored idea holds at most
    // maxSharedTextCharacters scalars.
    idea = {surface, kind, firstScalars(shownText, SignalAllowList::maxSharedTextCharacters)};
}

SignalsPipeline::SignalsPipeline(std::string folder, SignalsTransport& transport, std::optional<std::string> regionCode,
                                 SignalAppFacts facts, const Clock& clock)
    : folder_(std::move(folder)),
      transport_(transport),
      regionCode_(std::move(regionCode)),
      facts_(std::move(facts)),
      clock_(clock),
      bannerMode_(SignalsRegion::bannerMode(regionCode_)) {}

std::string SignalsPipeline::defaultFolder(const std::string& supportFolder) { return supportFolder + "/signals"; }

std::string SignalsPipeline::queueName() const { return "queue-" + std::string(rawValue(facts_.product)) + ".json"; }

SignalsState SignalsPipeline::stateLocked() {
    // Once loaded, the cache is what every call uses: later changes to the file are not seen, so
    // each write path updates cached_ itself.
    if (cached_) return *cached_;
    const auto outcome = QevSafeRead::regularFileOutcome(folder_ + "/state.json", stateCapBytes);
    SignalsState state{SignalsChoice::off, freshInstallId(), std::nullopt};
    if (outcome.kind == QevSafeRead::Outcome::Kind::data) {
        const auto json = BoundedJson::parse(outcome.bytes);
        if (auto decoded = SignalsState::fromJson(json)) state = std::move(*decoded);
    } else if (outcome.kind == QevSafeRead::Outcome::Kind::absent) {
        // Only a missing file owes the banner: the choice is cleared and the new id is written, so
        // the same id is read back on the next start.
        state.choice.reset();
        writeStateLocked(state);
    }
    // Anything else (a link, too large, unreadable, undecodable) is off, in
    // memory only: the file is left as it is.
    cached_ = state;
    return state;
}

void SignalsPipeline::writeStateLocked(const SignalsState& state) {
    (void)OnboardingFileIO::writePrivately(state.toJson().dump(), folder_ + "/state.json");
}

SignalsState SignalsPipeline::state() {
    std::lock_guard lock(mutex_);
    return stateLocked();
}

bool SignalsPipeline::isOn() {
    std::lock_guard lock(mutex_);
    return stateLocked().isOn();
}

void SignalsPipeline::deleteQueueLocked() const {
    // If the folder can't be opened this way nothing is deleted; unlinking relative to the opened
    // folder's descriptor keeps the removal inside that folder.
    auto opened = OnboardingFileIO::openFolderRefusingUserLinks(folder_, false);
    if (!opened) return;
    ::unlinkat(opened->get(), queueName().c_str(), 0);
}

void SignalsPipeline::choose(SignalsChoice choice) {
    std::lock_guard lock(mutex_);
    auto state = stateLocked();
    state.choice = choice;
    // The cache changes before the write, so the choice holds in memory even when the file can't
    // be written; turning off also drops any queued batch.
    cached_ = state;
    writeStateLocked(state);
    if (!state.isOn()) deleteQueueLocked();
}

void SignalsPipeline::rotateInstallId() {
    std::lock_guard lock(mutex_);
    auto state = stateLocked();
    // The id is stamped onto a batch only when its bytes are made, so the new id also covers data
    // queued before the rotation.
    state.installId = freshInstallId();
    cached_ = state;
    writeStateLocked(state);
}

std::optional<SignalBatch> SignalsPipeline::loadQueueLocked() const {
    const auto outcome = QevSafeRead::regularFileOutcome(folder_ + "/" + queueName(), queueCapBytes);
    if (outcome.kind != QevSafeRead::Outcome::Kind::data) return std::nullopt;
    return SignalBatch::fromJson(BoundedJson::parse(outcome.bytes));
}

template <class Change>
bool SignalsPipeline::mutateQueueLocked(Change change) {
    if (!stateLocked().isOn()) return false;
    auto batch = loadQueueLocked();
    // A fresh batch carries an empty install id and today's day key; the real id is filled in only
    // by nextBatchBytesLocked.
    if (!batch) batch = SignalBatch("", SignalDay::key(clock_.now()), facts_);
    if (!change(*batch)) return false;
    const auto bytes = batch->toJson().dump();
    // A batch that would grow past queueCapBytes is not written, so the file keeps its previous
    // version and this change is lost.
    if (bytes.size() > queueCapBytes) return false;
    return OnboardingFileIO::writePrivately(bytes, folder_ + "/" + queueName()).has_value();
}

void SignalsPipeline::recordUsage(SignalSurface surface) {
    std::lock_guard lock(mutex_);
    // The comma expression increments the counter, creating it at zero, and yields true so the
    // batch is written.
    mutateQueueLocked([&](SignalBatch& b) { return ++b.usage[std::string(rawValue(surface))], true; });
}

void SignalsPipeline::recordError(SignalErrorCode code) {
    std::lock_guard lock(mutex_);
    mutateQueueLocked([&](SignalBatch& b) { return ++b.errors[std::string(rawValue(code))], true; });
}

void SignalsPipeline::recordPerf(SignalPerfMetric metric, double value) {
    // NaN, infinities and negatives are dropped before locking; -0.0 passes this test and is
    // stored as 0.0 by the ternary below.
    if (!std::isfinite(value) || value < 0) return;
    std::lock_guard lock(mutex_);
    mutateQueueLocked([&](SignalBatch& b) {
        b.perf[std::string(rawValue(metric))] = value == 0 ? 0.0 : value;
        return true;
    });
}

void SignalsPipeline::recordProposal(std::string_view text) {
    // Only the classified surface and kind are counted; the proposal's text is never queued.
    const auto [surface, kind] = SignalsClassifier::classify(text);
    std::lock_guard lock(mutex_);
    mutateQueueLocked([&](SignalBatch& b) { return ++b.proposals[SignalBatch::proposalKey(surface, kind)], true; });
}

bool SignalsPipeline::share(const SignalsShareConfirmation& confirmation) {
    std::lock_guard lock(mutex_);
    if (!stateLocked().isOn()) return false;
    bool appended = false;
    // The lambda declines once the queue holds maxShared ideas; mutateQueueLocked's result is not
    // used, as the reread below decides.
    mutateQueueLocked([&](SignalBatch& b) {
        if (b.shared.size() >= SignalAllowList::maxShared) return false;
        b.shared.push_back(confirmation.idea);
        appended = true;
        return true;
    });
    if (!appended) return false;
    // True only if the reread queue holds an equal idea, so a write that failed or exceeded the
    // cap gives false unless an equal idea was already queued.
    const auto queued = loadQueueLocked();
    if (!queued) return false;
    return std::ranges::find(queued->shared, confirmation.idea) != queued->shared.end();
}

std::optional<std::string> SignalsPipeline::nextBatchBytesLocked() {
    const auto state = stateLocked();
    if (!state.isOn()) return std::nullopt;
    auto batch = loadQueueLocked();
    if (!batch || batch->isEmpty()) return std::nullopt;
    // The install id and app facts are stamped at this moment, so a rotated id or changed facts
    // also apply to data queued before them.
    batch->installId = state.installId;
    batch->app = facts_;
    return SignalAllowList::wireBytes(*batch);
}

std::optional<std::string> SignalsPipeline::nextBatchBytes() {
    std::lock_guard lock(mutex_);
    return nextBatchBytesLocked();
}

SignalsRunOutcome SignalsPipeline::runDailyIfDue(SignalsTransport* transport) {
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        auto state = stateLocked();
        if (!state.isOn()) {
            deleteQueueLocked();
            return SignalsRunOutcome::off;
        }
        const auto today = SignalDay::key(clock_.now());
        // At most one attempt per UTC day: once today is stamped, later steps on the same day stop
        // here.
        if (state.lastAttemptDay == today) return SignalsRunOutcome::notDue;
        const auto batch = loadQueueLocked();
        // A batch whose day is today or later is still filling and waits for a later day.
        if (!batch || batch->day >= today) return SignalsRunOutcome::nothingToSend;
        const auto next = nextBatchBytesLocked();
        if (!next) return SignalsRunOutcome::nothingToSend;
        bytes = *next;
        // The attempt day is stored and the queue is deleted before sending, so a failed or
        // dropped send never retries the same bytes.
        state.lastAttemptDay = today;
        cached_ = state;
        writeStateLocked(state);
        deleteQueueLocked();
    }
    // The send runs after the lock is released; a transport passed in overrides the one the
    // pipeline was built with.
    const bool accepted = (transport ? *transport : transport_).send(bytes);
    return accepted ? SignalsRunOutcome::sent : SignalsRunOutcome::dropped;
}

}  // namespace qevkit
