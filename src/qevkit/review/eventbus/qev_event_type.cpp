/*
 * Builds the seven bus event cases and derives from each one its deduplication fingerprint and its
 * preferred delivery lane. The factories move their arguments into the payload. Both derivations
 * are a single std::visit over an overload set with one lambda per case, so a case added to the
 * variant without a matching lambda here fails to compile.
 */
#include "qevkit/review/eventbus/qev_event_type.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// Severity is compared after uppercasing, so "high" and "Critical" both go immediate; any other
// text, including empty or "MEDIUM", is batched.
QevEventLane findingLane(const std::string& severity) {
    const std::string word = UnicodeText::uppercased(severity);
    return word == "HIGH" || word == "CRITICAL" ? QevEventLane::immediate : QevEventLane::batched;
}

// Merges the lambdas into one callable with an operator() overload per case; C++20 aggregate
// deduction supplies Ts.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

QevEventType QevEventType::findingCreated(std::string id, std::string severity, std::string project) {
    return {FindingCreated{std::move(id), std::move(severity), std::move(project)}};
}
QevEventType QevEventType::findingUpdated(std::string id, std::string severity, std::string project) {
    return {FindingUpdated{std::move(id), std::move(severity), std::move(project)}};
}
QevEventType QevEventType::findingLifecycle(std::string id, std::string from, std::string to) {
    return {FindingLifecycleChanged{std::move(id), std::move(from), std::move(to)}};
}
QevEventType QevEventType::postureChanged(std::int64_t previousScore, std::int64_t newScore,
                                          std::optional<std::string> triggerFindingId) {
    return {PostureChanged{previousScore, newScore, std::move(triggerFindingId)}};
}
QevEventType QevEventType::scanCompleted(std::string scanType, std::int64_t findingsCount) {
    return {ScanCompleted{std::move(scanType), findingsCount}};
}
QevEventType QevEventType::projectAdded(std::string projectId) { return {ProjectAdded{std::move(projectId)}}; }
QevEventType QevEventType::projectRemoved(std::string projectId) { return {ProjectRemoved{std::move(projectId)}}; }

// Each case has its own prefix, so equal payload text in different cases gives different keys; for
// example findingCreated("F1", "HIGH", "p") gives "created:p:F1:HIGH". Severity is part of the
// key, so a finding published again with a new severity is a distinct event.
std::string QevEventType::dedupeFingerprint() const {
    return std::visit(
        Overloaded{
            [](const FindingCreated& e) { return "created:" + e.project + ":" + e.id + ":" + e.severity; },
            [](const FindingUpdated& e) { return "updated:" + e.project + ":" + e.id + ":" + e.severity; },
            [](const FindingLifecycleChanged& e) { return "lifecycle:" + e.id + ":" + e.from + "->" + e.to; },
            [](const PostureChanged& e) {
                // An absent trigger is written as "nil": postureChanged(40, 55, nullopt) gives
                // "posture:40->55:nil".
                return "posture:" + std::to_string(e.previousScore) + "->" + std::to_string(e.newScore) + ":" +
                       e.triggerFindingId.value_or("nil");
            },
            [](const ScanCompleted& e) { return "scan:" + e.scanType + ":" + std::to_string(e.findingsCount); },
            [](const ProjectAdded& e) { return "project+:" + e.projectId; },
            [](const ProjectRemoved& e) { return "project-:" + e.projectId; },
        },
        value);
}

// Only finding events depend on their payload, through findingLane. Every other case has a fixed
// lane: lifecycle and posture immediate, scans periodic, project changes batched.
QevEventLane QevEventType::preferredLane() const {
    return std::visit(Overloaded{
                          [](const FindingCreated& e) { return findingLane(e.severity); },
                          [](const FindingUpdated& e) { return findingLane(e.severity); },
                          [](const FindingLifecycleChanged&) { return QevEventLane::immediate; },
                          [](const PostureChanged&) { return QevEventLane::immediate; },
                          [](const ScanCompleted&) { return QevEventLane::periodic; },
                          [](const ProjectAdded&) { return QevEventLane::batched; },
                          [](const ProjectRemoved&) { return QevEventLane::batched; },
                      },
                      value);
}

}  // namespace qevkit
