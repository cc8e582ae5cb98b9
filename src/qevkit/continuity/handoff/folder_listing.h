#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::FolderListing {

// The entry names of a folder ("." and ".." left out); empty when it cannot
// be listed.
std::vector<std::string> names(const std::string& folder);
// The modification time of the item at the path (links not followed).
std::optional<TimePoint> modified(const std::string& path);
// Whether anything is at the path (a link counts).
bool exists(const std::string& path);

}  // namespace qevkit::FolderListing
