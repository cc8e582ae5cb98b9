#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/status/qev_root_health.h"
#include "qevkit/review/status/qev_status_snapshot.h"

namespace qevkit {

// One labelled row of the heartbeat pane's status and doctor sections.
struct LabelledRow {
    enum class Style { plain, readError };

    std::string label;
    std::string value;
    Style style = Style::plain;
    std::string accessibilityId;  // empty: none

    bool operator==(const LabelledRow&) const = default;
};

// The status section: tool, pipeline, its read error while there is one,
// the roots present, unread, and the last scan once there was one.
std::vector<LabelledRow> pipelineStatusRows(const QevStatusSnapshot& status, TimePoint now);

// What the surface doctor found, as the heartbeat pane shows it. The
// doctor's own snapshot is reduced to this by whoever publishes it.
struct SurfaceDoctorReading {
    std::string tone;  // "alert", "beacon" or "signal"
    std::string summaryLine;
    std::int64_t notifyPending = 0;
    bool globalInjectPresent = false;
    bool globalInjectUnconsumed = false;
    bool globalLivePresent = false;
    bool injectHookPresent = false;
    std::string injectHookPath;
    bool grokRulePresent = false;
    std::int64_t grokSessionCount = 0;
    std::int64_t runnableRootCount = 0;
    std::int64_t watchRootCount = 0;
    std::int64_t reviewHookRootCount = 0;  // roots whose review hook was measured
    std::int64_t reviewHookDarkCount = 0;  // of those, the ones no registration covers
    std::optional<std::string> reviewHookNote;

    bool operator==(const SurfaceDoctorReading&) const = default;
};

// The doctor's rows, the review-hook note kept apart (it sits between the
// review-hook and Grok rows).
struct DoctorRows {
    std::vector<LabelledRow> beforeNote;
    std::optional<std::string> note;
    std::vector<LabelledRow> afterNote;
    bool operator==(const DoctorRows&) const = default;
};
DoctorRows surfaceDoctorRows(const SurfaceDoctorReading& doctor);

// One watch root's health row: its dot and lines, and whether it offers a
// run of its last work.
struct RootHealthRow {
    std::string root;
    std::string label;
    std::string tone;
    std::optional<std::string> note;
    bool runOffered = false;  // the folder exists and is not switched off
    std::string accessibilityId;
    bool operator==(const RootHealthRow&) const = default;
};
std::vector<RootHealthRow> rootHealthRows(const std::vector<QevRootHealth>& health);

}  // namespace qevkit
