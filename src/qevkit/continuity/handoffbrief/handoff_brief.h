#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// The hand-off brief for one exchange of the session-history tool: what
// the exchange said joined with what the application sees of its project
// now (branch, active sessions and their dirty files, a collision, unread
// reviews) and the checklist the next model settles first. Writes no file.
namespace HandoffBrief {

struct Exchange {
    std::string id;
    std::string ts;
    std::string project;
    std::string branch;
    std::string role;
    std::string body;
};

struct Inputs {
    Exchange exchange;
    std::vector<LiveSession> sessions;
    std::int64_t unreadCount = 0;
    // The first collision in a session's repository.
    std::function<std::optional<Collision>(const LiveSession&)> collisionFor;
    // git's dirty paths of a folder, asked only when no session carries
    // any; none when git could not say.
    std::function<std::optional<std::vector<std::string>>(const std::string& cwd)> dirtyPaths;
    std::string version;  // empty: "0.0.9"
};

inline constexpr std::size_t kBodyLimit = 4000;
inline constexpr std::size_t kWorkingTreeLimit = 30;

std::string text(const Inputs& inputs);

}  // namespace HandoffBrief

}  // namespace qevkit
