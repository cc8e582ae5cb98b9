#pragma once
#include <chrono>
#include <optional>

#include "qevkit/directives/board/directive_board.h"
#include "qevkit/directives/director/autonomous_director.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// What the directive board shows at one moment: the reading, the last
// direction outcome of this process, and the instant every age on the
// screen is measured against.
struct DirectiveBoardSnapshot {
    DirectiveBoard::Reading reading;
    std::optional<AutonomousDirector::Outcome> outcome;
    TimePoint at;

    bool operator==(const DirectiveBoardSnapshot&) const = default;

    // An unchanged board is republished at most this often, to keep its
    // relative times fresh without redrawing on every refresh.
    static constexpr std::chrono::seconds kRepublishAfter{55};

    // Whether `next` replaces what is published.
    static bool shouldPublish(const std::optional<DirectiveBoardSnapshot>& published,
                              const DirectiveBoardSnapshot& next);
};

inline bool DirectiveBoardSnapshot::shouldPublish(const std::optional<DirectiveBoardSnapshot>& published,
                                                  const DirectiveBoardSnapshot& next) {
    if (!published) return true;
    if (published->reading != next.reading) return true;
    if (published->outcome != next.outcome) return true;
    return next.at - published->at > kRepublishAfter;
}

}  // namespace qevkit
