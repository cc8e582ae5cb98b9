#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/surfaces/selftracking/self_track_status.h"

namespace qevkit {

// The self-tracking card of the general tab: the checklist rows as they
// read to assistive technology, and the note "Ensure self-track" leaves.
namespace SelfTrackSection {

struct Row {
    std::string objectId;  // "settings-self-track-<id>"
    std::string label;
    bool ok = false;
    std::string accessibleLabel;  // "<label>: ready" or "<label>: missing"
    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const ProjectSelfTrack::Status& status);
// The status's base summary, then " · " and the configuration note.
std::string ensureNote(const ProjectSelfTrack::Status& status);

// Self-tracking concerns only someone with a checkout of this product's own
// source. Without one, the card says so calmly instead of warning, and
// "Ensure self-track" has nothing to set up.
struct Standing {
    bool warn = false;                  // the summary in the warning colour
    std::optional<std::string> aside;   // why there is nothing to do
    bool canEnsure = true;
    bool operator==(const Standing&) const = default;
};
Standing standing(const std::optional<ProjectSelfTrack::Status>& status, bool ready);

}  // namespace SelfTrackSection

}  // namespace qevkit
