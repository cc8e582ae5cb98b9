#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/signals/batch/signal_batch.h"
#include "qevkit/signals/consent/signals_consent.h"
#include "qevkit/signals/pipeline/signals_transport.h"

namespace qevkit {

enum class SignalsRunOutcome { off, notDue, nothingToSend, sent, dropped };

// An idea the user saw and confirmed, classified, cut to 2000 scalars.
struct SignalsShareConfirmation {
    SignalSharedIdea idea;
    bool operator==(const SignalsShareConfirmation&) const = default;
    explicit SignalsShareConfirmation(std::string_view shownText);
};

// One product's usage signals in the signals folder: the consent state
// (state.json) and the product's queued batch (queue-<product>.json).
// Nothing is recorded, shown or sent unless the user said yes; a batch is
// sent at most once, after its UTC day, and is gone before it is sent.
// Operations run one at a time (a mutex); the transport's send runs outside
// it.
class SignalsPipeline {
public:
    static constexpr std::size_t stateCapBytes = 4096;
    static constexpr std::size_t queueCapBytes = 65536;

    SignalsPipeline(std::string folder, SignalsTransport& transport, std::optional<std::string> regionCode,
                    SignalAppFacts facts, const Clock& clock);

    // <data home>/Vantorel/signals: $XDG_DATA_HOME's Vantorel folder.
    static std::string defaultFolder(const std::string& supportFolder);

    const std::string& folder() const { return folder_; }
    SignalProduct product() const { return facts_.product; }
    SignalsBannerMode bannerMode() const { return bannerMode_; }
    const std::optional<std::string>& regionCode() const { return regionCode_; }

    SignalsState state();
    bool isOn();
    void choose(SignalsChoice choice);
    void rotateInstallId();
    void recordUsage(SignalSurface surface);
    void recordError(SignalErrorCode code);
    void recordPerf(SignalPerfMetric metric, double value);
    void recordProposal(std::string_view text);
    bool share(const SignalsShareConfirmation& confirmation);
    std::optional<std::string> nextBatchBytes();
    SignalsRunOutcome runDailyIfDue(SignalsTransport* transport = nullptr);

private:
    SignalsState stateLocked();
    void writeStateLocked(const SignalsState& state);
    std::optional<SignalBatch> loadQueueLocked() const;
    void deleteQueueLocked() const;
    template <class Change>
    bool mutateQueueLocked(Change change);
    std::optional<std::string> nextBatchBytesLocked();
    std::string queueName() const;

    std::string folder_;
    SignalsTransport& transport_;
    std::optional<std::string> regionCode_;
    SignalAppFacts facts_;
    const Clock& clock_;
    SignalsBannerMode bannerMode_;
    std::mutex mutex_;
    std::optional<SignalsState> cached_;
};

}  // namespace qevkit
