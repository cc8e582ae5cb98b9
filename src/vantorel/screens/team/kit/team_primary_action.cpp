/*
 * Turns a primary action and busy flag into the button's title, icon, help, object name and
 * enabled flag. The localized texts are looked up at each call.
 */
#include "vantorel/screens/team/kit/team_primary_action.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

TeamPrimaryButtonFace primaryButtonFace(TeamPrimaryAction action, bool busy) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamPrimaryButtonFace face;
    face.enabled = !busy;
    switch (action) {
        case TeamPrimaryAction::enrol:
            face.title = l10n.t("vl.team.enrollThisMac");
            face.icon = qevkit::VantorIcon::add;
            face.help = l10n.t("vl.team.enrolmentWritesADeviceKey");
            face.objectName = "team-start-enrolment";
            break;
        case TeamPrimaryAction::refreshSpend:
        // Both refresh actions share title, icon and help; only the object name tells them apart.
        case TeamPrimaryAction::refreshTeam:
            face.title = std::string(kTeamRefreshTitle);
            face.icon = qevkit::VantorIcon::refresh;
            face.help = l10n.t("vl.team.rDoesTheSame");
            face.objectName =
                action == TeamPrimaryAction::refreshSpend ? "team-accounts-spend-refresh" : "team-refresh";
            break;
    }
    // Busy replaces only the title, after the switch. For example, enrol while busy gives the busy
    // title and enabled false, but keeps the add icon and "team-start-enrolment".
    if (busy) face.title = std::string(kTeamReadingBusy);
    return face;
}

}  // namespace vantorel
