/*
 * Turns a finding's lifecycle transition into a governance event and appends it to an event store
 * opened lazily in the configured directory. record is the entry point: it opens the store on
 * demand, builds the event through lifecycleEvent with the injected clock's time, and appends it,
 * logging and returning nothing at each failed step. eventIdText and lifecycleEvent are static and
 * touch no state, so an event can be built without any store.
 */
#include "qevkit/governance/bridge/governance_lifecycle_bridge.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

GovernanceLifecycleBridge::GovernanceLifecycleBridge(std::string directory, std::shared_ptr<const Clock> clock, Log log)
    : directory_(std::move(directory)), clock_(std::move(clock)), log_(std::move(log)) {}

std::string GovernanceLifecycleBridge::eventIdText(const std::string& findingId, FindingLifecycle from,
                                                   FindingLifecycle to) {
    // The id depends only on finding and transition, so recording the same transition twice for
    // one finding builds the same id both times; a finding id the id rules reject makes
    // lifecycleEvent fail.
    return "qev-lifecycle-" + findingId + "-" + UnicodeText::lowercased(rawValue(from)) + "-" +
           UnicodeText::lowercased(rawValue(to));
}

GovernanceResult<GovernanceEvent> GovernanceLifecycleBridge::lifecycleEvent(const std::string& findingId,
                                                                            FindingLifecycle from, FindingLifecycle to,
                                                                            std::int64_t postureScore, TimePoint now) {
    // A refused id is passed on unchanged rather than logged here; record does the logging.
    auto id = GovernanceEventID::make(eventIdText(findingId, from, to));
    if (!id) return std::unexpected(id.error());
    GovernanceEventIdentity identity{"vantorel", "qev-pipeline", "qev-lifecycle-bridge", "qev-finding-" + findingId};
    GovernanceProducer producer{{"local-device", GovernanceProvenance::locallyObserved},
                                {"qev-pipeline", GovernanceProvenance::declared},
                                {"qev-lifecycle-bridge", GovernanceProvenance::locallyObserved},
                                {"qev-triad", GovernanceProvenance::declared},
                                {"QEV Governance Engine", GovernanceProvenance::declared}};
    GovernanceBylawHashes bylaw{std::string(64, '0'), std::nullopt, std::nullopt, std::nullopt};
    // The single posture score fills both score fields of the payload, and the states keep their
    // raw spelling, not lower-cased as in the id.
    GovernanceEventPayload payload{GovernanceQevLifecyclePayload{
        findingId, std::string(rawValue(from)), std::string(rawValue(to)), postureScore, postureScore}};
    return GovernanceEvent::make(std::move(*id), std::move(identity), std::move(producer), std::move(bylaw), now,
                                 std::move(payload), std::nullopt);
}

std::optional<GovernanceEventAppendResult> GovernanceLifecycleBridge::record(const std::string& findingId,
                                                                             FindingLifecycle from, FindingLifecycle to,
                                                                             std::int64_t postureScore) {
    // A failed open leaves store_ empty, so the next call tries to open it again.
    if (!store_) {
        auto opened = GovernanceEventStore::open(directory_);
        if (!opened) {
            log_.error("governance log not opened: " + opened.error().message());
            return std::nullopt;
        }
        store_ = std::move(*opened);
    }
    // Built separately so the failure messages can name the event even when no event could be
    // made.
    const std::string idText = eventIdText(findingId, from, to);
    auto event = lifecycleEvent(findingId, from, to, postureScore, clock_->now());
    if (!event) {
        log_.error("lifecycle event " + idText + " refused: " + event.error().message());
        return std::nullopt;
    }
    auto appended = store_->append(*event);
    if (!appended) {
        log_.error("lifecycle event " + idText + " not stored: " + appended.error().message());
        return std::nullopt;
    }
    return *appended;
}

}  // namespace qevkit
