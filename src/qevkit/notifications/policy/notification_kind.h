#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace qevkit {

// The kinds of notification the user tunes, stored by these names.
enum class NotificationKind {
    findingHigh,
    findingMed,
    findingLow,
    reviewIncomplete,
    laneBus,
    bylawDrift,
    spend,
    team,
    ivu
};
enum class NotificationDelivery { alert, digest, off };
enum class ProjectOverride { followDefaults, onlyHigh, digestOnly, muted };
enum class DigestWindow { halfHour, hour, fourHours, daily };
// Why a review did not finish.
enum class IncompleteReason { noLocalModel, keyLimit, unreadableReply, other };

// Raw names in declaration order, one table per enumeration.
template <class E>
struct RawNames;
template <>
struct RawNames<NotificationKind> {
    static constexpr std::array<std::string_view, 9> names{
        "findingHigh", "findingMed", "findingLow", "reviewIncomplete", "laneBus", "bylawDrift", "spend", "team", "ivu"};
};
template <>
struct RawNames<NotificationDelivery> {
    static constexpr std::array<std::string_view, 3> names{"alert", "digest", "off"};
};
template <>
struct RawNames<ProjectOverride> {
    static constexpr std::array<std::string_view, 4> names{"followDefaults", "onlyHigh", "digestOnly", "muted"};
};
template <>
struct RawNames<DigestWindow> {
    static constexpr std::array<std::string_view, 4> names{"halfHour", "hour", "fourHours", "daily"};
};
template <>
struct RawNames<IncompleteReason> {
    static constexpr std::array<std::string_view, 4> names{"noLocalModel", "keyLimit", "unreadableReply", "other"};
};

template <class E>
constexpr std::string_view rawName(E value) {
    return RawNames<E>::names[static_cast<std::size_t>(value)];
}

template <class E>
constexpr std::optional<E> fromRawName(std::string_view name) {
    for (std::size_t i = 0; i < RawNames<E>::names.size(); ++i)
        if (RawNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace qevkit
