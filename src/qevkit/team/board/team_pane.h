#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

class L10n;

// The lens the team route shows. The raw value names it in identifiers
// ("team-lens-" and the raw value) and in stored choices.
enum class TeamPane { thisMac, devices, org, accountsSpend, crew };

namespace TeamPanes {
inline constexpr std::array<TeamPane, 5> all{TeamPane::thisMac, TeamPane::devices, TeamPane::org,
                                             TeamPane::accountsSpend, TeamPane::crew};
std::string_view raw(TeamPane pane);
// Exactly the five raw values, letter case included.
std::optional<TeamPane> fromRaw(std::string_view raw);
std::string title(TeamPane pane, const L10n& l10n);
}  // namespace TeamPanes

// The team actions that are asked for and confirmed before they run. The
// raw values are also their busy keys.
enum class TeamGuardedAction { revokeDevice, shareKey, publishPresence, createSiblingTeam };

namespace TeamGuardedActions {
inline constexpr std::array<TeamGuardedAction, 4> all{TeamGuardedAction::revokeDevice, TeamGuardedAction::shareKey,
                                                      TeamGuardedAction::publishPresence,
                                                      TeamGuardedAction::createSiblingTeam};
std::string_view raw(TeamGuardedAction action);
std::optional<TeamGuardedAction> fromRaw(std::string_view raw);
// The confirmation's heading, its confirming button and its message.
std::string title(TeamGuardedAction action, const L10n& l10n);
std::string verb(TeamGuardedAction action, const L10n& l10n);
std::string consequence(TeamGuardedAction action, const L10n& l10n);
}  // namespace TeamGuardedActions

}  // namespace qevkit
