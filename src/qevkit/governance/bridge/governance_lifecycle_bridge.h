#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/governance/events/governance_event.h"
#include "qevkit/governance/store/governance_event_store.h"
#include "qevkit/review/records/finding_lifecycle.h"

namespace qevkit {

// Writes each lifecycle transition of a review finding into the governance
// log as one event that stands alone (no previous digest). The store is
// opened on the first transition and kept; when it cannot be opened the
// next transition tries again. Nothing is shown to the user, but every
// failed open, refused id and failed append is logged (event id and reason,
// never the payload), so a lost audit record leaves a trace.
class GovernanceLifecycleBridge {
public:
    GovernanceLifecycleBridge(std::string directory, std::shared_ptr<const Clock> clock,
                              Log log = Log::application("governance"));

    // The outcome, for the caller that wants it; the hub ignores it.
    std::optional<GovernanceEventAppendResult> record(const std::string& findingId, FindingLifecycle from,
                                                      FindingLifecycle to, std::int64_t postureScore);

    // "qev-lifecycle-<finding>-<from>-<to>", the states in lower case.
    static std::string eventIdText(const std::string& findingId, FindingLifecycle from, FindingLifecycle to);
    static GovernanceResult<GovernanceEvent> lifecycleEvent(const std::string& findingId, FindingLifecycle from,
                                                            FindingLifecycle to, std::int64_t postureScore,
                                                            TimePoint now);

    bool storeOpen() const { return store_ != nullptr; }

private:
    std::string directory_;
    std::shared_ptr<const Clock> clock_;
    Log log_;
    std::unique_ptr<GovernanceEventStore> store_;
};

}  // namespace qevkit
