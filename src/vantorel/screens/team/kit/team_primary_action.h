#pragma once
#include <string>
#include <string_view>

#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel {

// The one primary action a lens offers: read the accounts again, reload the
// team board, or take the user to enrolment in Settings. The Team
// destination decides what each does.
enum class TeamPrimaryAction { refreshSpend, refreshTeam, enrol };

// Fixed texts of the primary button, the same in every language.
inline constexpr std::string_view kTeamReadingBusy = "Reading…";
inline constexpr std::string_view kTeamRefreshTitle = "Refresh (Ctrl+R)";

// What the primary button shows for an action and whether it runs.
struct TeamPrimaryButtonFace {
    std::string title;
    qevkit::VantorIcon icon = qevkit::VantorIcon::refresh;
    std::string help;
    std::string objectName;
    bool enabled = true;
    bool operator==(const TeamPrimaryButtonFace&) const = default;
};

TeamPrimaryButtonFace primaryButtonFace(TeamPrimaryAction action, bool busy);

}  // namespace vantorel
