/*
 * Maps the team lenses and guarded actions to their raw strings and display texts. Panes use
 * direct switches. Guarded actions share one table, guardedTextsOf, which gives each action its
 * raw value and the three localization keys of its confirmation, so raw, title, verb and
 * consequence cannot drift apart. fromRaw searches the `all` arrays by comparing raw values, so a
 * new enumerator needs both a switch case and an entry in `all` to round-trip.
 */
#include "qevkit/team/board/team_pane.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// `raw` is the plain identifier. The other three fields are keys that are passed to L10n::t.
struct GuardedActionTexts {
    std::string_view raw;
    std::string_view title;
    std::string_view verb;
    std::string_view consequence;
};

GuardedActionTexts guardedTextsOf(TeamGuardedAction action) {
    switch (action) {
        case TeamGuardedAction::revokeDevice:
            return {"revokeDevice", "vl.team.revokeThisDevice", "vl.team.revokeDevice",
                    "vl.team.thatDeviceSCredentialStops"};
        case TeamGuardedAction::shareKey:
            return {"shareKey", "vl.team.shareTheTeamKeyWith", "vl.team.shareKey",
                    "vl.team.everyDeviceStillEnrolledReceives"};
        case TeamGuardedAction::publishPresence:
            return {"publishPresence", "vl.team.publishThisMacSActivity", "vl.team.publishActivity",
                    "vl.team.yourTeammatesSeeWhichProjects"};
        case TeamGuardedAction::createSiblingTeam:
            return {"createSiblingTeam", "vl.team.createANewGroup", "vl.team.createGroup",
                    "vl.team.aNewGroupIsCreated"};
    }
    // Reached only for a value outside the enumerators. It gives an empty raw value and empty
    // keys.
    return {};
}

}  // namespace

std::string_view TeamPanes::raw(TeamPane pane) {
    switch (pane) {
        case TeamPane::thisMac: return "thisMac";
        case TeamPane::devices: return "devices";
        case TeamPane::org: return "org";
        case TeamPane::accountsSpend: return "accountsSpend";
        case TeamPane::crew: return "crew";
    }
    // Reached only for a value outside the enumerators, and it gives an empty raw value.
    return {};
}

// Comparison is exact, so "Devices" or " devices" gives nothing. The first pane in `all` whose raw
// value matches is returned.
std::optional<TeamPane> TeamPanes::fromRaw(std::string_view raw) {
    for (const TeamPane pane : all)
        if (TeamPanes::raw(pane) == raw) return pane;
    return std::nullopt;
}

std::string TeamPanes::title(TeamPane pane, const L10n& l10n) {
    switch (pane) {
        case TeamPane::thisMac: return l10n.t("vl.team.thisMac");
        case TeamPane::devices: return l10n.t("vl.team.devices");
        case TeamPane::org: return l10n.t("vl.team.organisation");
        case TeamPane::accountsSpend: return "Accounts & Spend";  // the same in every language
        case TeamPane::crew: return l10n.t("vl.team.crew");
    }
    return {};
}

std::string_view TeamGuardedActions::raw(TeamGuardedAction action) { return guardedTextsOf(action).raw; }

// Linear search over the four actions. Each of their raw values is non-empty, so an empty string
// never matches.
std::optional<TeamGuardedAction> TeamGuardedActions::fromRaw(std::string_view raw) {
    for (const TeamGuardedAction action : all)
        if (TeamGuardedActions::raw(action) == raw) return action;
    return std::nullopt;
}

std::string TeamGuardedActions::title(TeamGuardedAction action, const L10n& l10n) {
    return l10n.t(guardedTextsOf(action).title);
}

std::string TeamGuardedActions::verb(TeamGuardedAction action, const L10n& l10n) {
    return l10n.t(guardedTextsOf(action).verb);
}

std::string TeamGuardedActions::consequence(TeamGuardedAction action, const L10n& l10n) {
    return l10n.t(guardedTextsOf(action).consequence);
}

}  // namespace qevkit
