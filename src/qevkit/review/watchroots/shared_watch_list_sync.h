#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/settings/shared_watch_list.h"

namespace qevkit::SharedWatchListSync {

// What starting publication makes of the shared file: refused (the file
// cannot be read, so it must never be overwritten; `error` is the text the
// user reads), or on, with the configuration's new watch roots when the
// file held roots the configuration lacks.
struct Start {
    bool refused = false;
    std::string error;
    std::optional<std::vector<std::string>> adoptedRoots;
    bool operator==(const Start&) const = default;
};
Start start(const SharedWatchList::Reading& file, const std::vector<std::string>& configRoots, const std::string& home);

// The list to write after the configuration's roots changed from
// `previous`: the current roots followed by the roots another program added
// to the file since (those in the file that are not in `previous`),
// normalised. An unreadable or absent file counts as empty.
std::vector<std::string> listToPublish(const SharedWatchList::Reading& file, const std::vector<std::string>& current,
                                       const std::vector<std::string>& previous, const std::string& home);

// The text the user reads for a failed write.
std::string errorText(const SharedWatchList::WriteError& error);
// The text for a file that cannot be read.
std::string unreadableText(const std::string& reason);

}  // namespace qevkit::SharedWatchListSync
