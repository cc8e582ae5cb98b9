#pragma once
#include <string>
#include <vector>

namespace qevkit {

// The outcome of listing one session folder: its entry names (unsorted,
// hidden ones included), or why not. `missing` is silent; `unreadable` is
// reported to the user with the system's own wording.
struct LiveRootListing {
    enum class Kind { listed, unreadable, missing };
    Kind kind = Kind::missing;
    std::vector<std::string> names;  // listed
    std::string reason;              // unreadable

    static LiveRootListing listed(std::vector<std::string> names) { return {Kind::listed, std::move(names), {}}; }
    static LiveRootListing unreadable(std::string reason) { return {Kind::unreadable, {}, std::move(reason)}; }
    static LiveRootListing missing() { return {Kind::missing, {}, {}}; }

    bool operator==(const LiveRootListing&) const = default;
};

}  // namespace qevkit
