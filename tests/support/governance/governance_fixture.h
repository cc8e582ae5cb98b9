/*
 * Builds one lifecycle governance event from fixed parts for tests. Each part comes from a
 * defaulted argument, so a test replaces only the part it checks and keeps the rest identical
 * across events.
 */
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "qevkit/governance/events/governance_event.h"

namespace governancetest {

// 2025-03-07T09:05:00Z and some milliseconds.
inline qevkit::TimePoint march7(int millis = 0) {
    // The millisecond offset is added to a fixed whole-second base, so events built with different
    // offsets order by that offset alone.
    return qevkit::TimePoint{std::chrono::seconds{1'741'338'300} + std::chrono::milliseconds{millis}};
}

// Each entry pairs a value with whether it was declared or observed locally. Only the second
// entry, the lane, can be changed by the caller.
inline qevkit::GovernanceProducer producer(std::string lane = "qev/pipeline") {
    using P = qevkit::GovernanceProvenance;
    return {{"local-device", P::locallyObserved},
            {std::move(lane), P::declared},
            {"s1", P::locallyObserved},
            {"qev-triad", P::declared},
            {"QEV Governance Engine", P::declared}};
}

inline qevkit::GovernanceEventIdentity identity() { return {"vantorel", "wt/main", "s1", "qev-finding-F12"}; }

inline qevkit::GovernanceEventPayload lifecycle(std::int64_t before = 80, std::int64_t after = 80) {
    // `before` and `after` default to the same number, so the figure stays unchanged across the
    // transition unless a test passes different ones.
    return {qevkit::GovernanceQevLifecyclePayload{"F12", "CREATED", "ACKNOWLEDGED", before, after}};
}

inline qevkit::GovernanceResult<qevkit::GovernanceEvent> make(std::string id = "qev-lifecycle-F12-created-acknowledged",
                                                              qevkit::TimePoint at = march7(750),
                                                              std::optional<std::string> previous = std::nullopt,
                                                              qevkit::GovernanceEventPayload payload = lifecycle(),
                                                              qevkit::GovernanceEventIdentity who = identity(),
                                                              qevkit::GovernanceProducer by = producer()) {
    // The ID result is dereferenced without a check, so `id` must be one that
    // GovernanceEventID::make accepts. The event's own result is returned as is, for the test to
    // inspect.
    return qevkit::GovernanceEvent::make(*qevkit::GovernanceEventID::make(id), std::move(who), std::move(by),
                                         {"b1", std::nullopt, std::nullopt, std::nullopt}, at, std::move(payload),
                                         std::move(previous));
}

}  // namespace governancetest
