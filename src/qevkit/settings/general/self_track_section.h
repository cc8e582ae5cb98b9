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

}  // namespace SelfTrackSection

}  // namespace qevkit
