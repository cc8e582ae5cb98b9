/*
 * Classifies lane names: the fixed lanes by exact lookup in kFixed, repository lanes by a
 * hand-written character check, and the unscoped lane by equality.
 */
#include "qevkit/lanes/bus/lane_names.h"

#include <algorithm>

namespace qevkit::LaneNames {

bool isFixed(std::string_view name) { return std::find(kFixed.begin(), kFixed.end(), name) != kFixed.end(); }

bool isRepoLane(std::string_view name) {
    constexpr std::string_view prefix = "repo-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // For example, "repo-ab-1" passes, while "repo-", "repo-ab-", "repo-ab--c" and any name with
    // capitals or underscores fail.
    bool groupOpen = false;  // at least one character since the last hyphen
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            groupOpen = true;
        } else if (c == '-' && groupOpen) {
            groupOpen = false;
        } else {
            return false;
        }
    }
    return groupOpen;
}

bool isLaneName(std::string_view name) { return isFixed(name) || isRepoLane(name) || name == kUnscoped; }

}  // namespace qevkit::LaneNames
