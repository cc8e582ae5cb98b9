#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel {

// How a lens's reading stands, worst last but one: a fact seen and current,
// something for the user to look at, something that stops the team
// features, not measured or not read yet, read but old.
enum class TeamReadingTone { observed, attention, blocked, unverified, stale };

// The one action a reading may offer; the Team destination runs it.
enum class TeamReadingAction { openSettings, dismissProblem };

// The sentence a lens opens with: what is known right now, under a small
// overline, marked by its tone, optionally stamped with the moment it
// refers to and optionally offering one action.
struct TeamReading {
    std::string overline;
    std::string sentence;
    TeamReadingTone tone = TeamReadingTone::unverified;
    std::optional<std::string> asOf;
    std::optional<TeamReadingAction> action;
    bool operator==(const TeamReading&) const = default;
};

// The colour a tone fills a meter or mark with (observed: the kit's signal
// colour).
qevkit::ColorToken meterColor(TeamReadingTone tone);
// The state colour of a reading row's tone bar and overline.
qevkit::ColorToken toneColor(TeamReadingTone tone);

// The button a reading row shows for its action.
struct TeamReadingActionFace {
    std::string title;
    qevkit::VantorIcon icon;
    bool operator==(const TeamReadingActionFace&) const = default;
};
TeamReadingActionFace readingActionFace(TeamReadingAction action);

}  // namespace vantorel
