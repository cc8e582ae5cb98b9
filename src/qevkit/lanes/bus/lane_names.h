#pragma once
#include <array>
#include <string_view>

namespace qevkit {

// The lane names the mailbox knows without looking: the fixed lanes every
// party shares, the lane of work no repository claims, and this
// application's own name as a sender.
namespace LaneNames {

// Listed first and in this order, whether their folders exist or not.
inline constexpr std::array<std::string_view, 4> kFixed = {"web-main", "ios-native", "ipados-native", "broadcast"};
// Shared by every party: this application keeps its own read marks for it
// and never moves its messages.
inline constexpr std::string_view kBroadcast = "broadcast";
// Listed last, and only while its folder exists.
inline constexpr std::string_view kUnscoped = "unscoped";
// The sender part of the names of messages this application writes.
inline constexpr std::string_view kOwnSender = "vantorel";

bool isFixed(std::string_view name);
// "repo-" and one or more groups of [a-z0-9] joined by single hyphens.
bool isRepoLane(std::string_view name);
// A fixed lane, a repository lane or the unscoped lane.
bool isLaneName(std::string_view name);

}  // namespace LaneNames

}  // namespace qevkit
