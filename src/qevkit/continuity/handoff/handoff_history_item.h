#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One entry of the handoff history the settings list shows: a room brief,
// a project's latest baton, or a loose project brief.
struct HandoffHistoryItem {
    enum class Kind { room, project };
    std::string id;
    std::string path;
    TimePoint modified;
    Kind kind = Kind::room;
    std::optional<std::string> label;

    // The label; else "project/<name>" for a project file, else the name.
    std::string title() const;
    bool operator==(const HandoffHistoryItem&) const = default;
};

}  // namespace qevkit
