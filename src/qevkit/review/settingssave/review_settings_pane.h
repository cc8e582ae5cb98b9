#pragma once
#include <optional>
#include <span>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/review/repoconfig/routing_write.h"

namespace qevkit {

// The three review-settings panes of the review console, in this order.
// Each ends in the same Save; the pane only chooses how two key groups are
// written into the repositories.
enum class ReviewSettingsPane { pipeline, heartbeat, llm };

inline constexpr EnumName<ReviewSettingsPane> kReviewSettingsPaneNames[] = {
    {ReviewSettingsPane::pipeline, "pipeline"},
    {ReviewSettingsPane::heartbeat, "heartbeat"},
    {ReviewSettingsPane::llm, "llm"},
};
constexpr std::span<const EnumName<ReviewSettingsPane>> enumNames(ReviewSettingsPane) {
    return kReviewSettingsPaneNames;
}
static_assert(isNameTable(kReviewSettingsPaneNames));

// `enabled` is the operator's choice only from the pipeline pane, and only
// when the kill switch differs from where it stood when that pane opened:
// a switch flipped and flipped back never turns a repository back on.
inline QevService::RoutingWrite enabledWriteFor(ReviewSettingsPane pane, std::optional<bool> enabledAtOpen,
                                                bool enabled) {
    return pane == ReviewSettingsPane::pipeline && enabledAtOpen && *enabledAtOpen != enabled
               ? QevService::RoutingWrite::operatorChoice
               : QevService::RoutingWrite::preserveExisting;
}

// The models are written over the repositories' own only from the model pane.
inline QevService::RoutingWrite routingWriteFor(ReviewSettingsPane pane) {
    return pane == ReviewSettingsPane::llm ? QevService::RoutingWrite::operatorChoice
                                           : QevService::RoutingWrite::preserveExisting;
}

}  // namespace qevkit
