#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// Soft: sessions share a repository. Hard: some changed file is attributed
// to two or more of them.
enum class CollisionSeverity { soft, hard };

inline constexpr EnumName<CollisionSeverity> kCollisionSeverityNames[] = {
    {CollisionSeverity::soft, "soft"},
    {CollisionSeverity::hard, "hard"},
};
constexpr std::span<const EnumName<CollisionSeverity>> enumNames(CollisionSeverity) { return kCollisionSeverityNames; }
static_assert(isNameTable(kCollisionSeverityNames));

// Two or more active sessions in one repository.
struct Collision {
    static constexpr std::size_t maxOverlappingPaths = 12;

    std::string id;  // "collision.root." + gitRoot
    std::string gitRoot;
    std::string projectLabel;  // last component of the root, or the root itself
    CollisionSeverity severity = CollisionSeverity::soft;
    std::vector<std::string> sessionIds;        // ascending
    std::vector<std::string> overlappingPaths;  // ascending, at most 12
    std::int64_t sessionCount = 0;

    // What alerts, batons and exports quote (English, not localised).
    std::string detail() const;

    bool operator==(const Collision&) const = default;
};

namespace CollisionEngine {

// One collision per repository shared by two or more active sessions, the
// largest groups first (groups of one size keep the order in which their
// repositories first appear). Only attributed paths prove a hard collision;
// the repository's full dirty list plays no part.
std::vector<Collision> detect(const std::vector<LiveSession>& sessions);

}  // namespace CollisionEngine

}  // namespace qevkit

template <>
struct std::hash<qevkit::Collision> {
    std::size_t operator()(const qevkit::Collision& c) const noexcept;
};
