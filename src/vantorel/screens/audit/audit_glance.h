#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/live/collisions/collision_engine.h"

namespace vantorel {

// The collisions at the top of the tray popup's audit tab: a note for each
// of the first two, and how many more the desktop shows.
struct CollisionGlance {
    struct Note {
        std::string icon;   // symbol name
        bool hard = false;  // alert tint; beacon otherwise
        std::string text;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;
    std::optional<std::string> more;

    static CollisionGlance make(const std::vector<qevkit::Collision>& collisions);
};

// What the audit tab shows below the glance.
enum class AuditContent { reading, repositories, empty };
AuditContent auditContent(bool loading, std::size_t repositories);

}  // namespace vantorel
