#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::StoreItem {

// Whether anything is at `path` (links followed).
bool exists(const std::string& path);
// Whether `path` is a folder (links followed).
bool isFolder(const std::string& path);
// The modification date of the item itself (a link's own date); nothing when
// its attributes cannot be read.
std::optional<TimePoint> modificationDate(const std::string& path);

// Every item below `root` at any depth, hidden ones included, as paths
// relative to `root`, in the order the folders list them. Links to folders
// are not descended into; a subfolder that cannot be listed is passed over.
// Nothing when `root` itself cannot be listed.
std::optional<std::vector<std::string>> enumerateRecursively(const std::string& root);

}  // namespace qevkit::StoreItem
