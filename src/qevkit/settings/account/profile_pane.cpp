#include "qevkit/settings/account/profile_pane.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/settings/account/team_cloud_section.h"

namespace qevkit::ProfilePane {

Face face(const TeamEnrolmentReading& reading) {
    const L10n& l10n = L10n::shared();
    Face out;
    switch (reading.kind) {
        case TeamEnrolmentReading::Kind::enrolled:
            out.title = l10n.t("vl.prefs.profile.enrolled");
            out.body = TeamCloudSection::stateLine(reading);
            out.devices = l10n.t("vl.prefs.profile.devicesReadInTeam");
            out.credential = l10n.t("vl.prefs.profile.credentialKept");
            out.solidBadge = true;
            out.showsSignOut = true;
            return out;
        case TeamEnrolmentReading::Kind::unreadable: {
            const std::string status = std::to_string(reading.status);
            out.title = l10n.t("vl.team.enrolmentUnreadable", {{"status", status}});
            out.body = l10n.t("vl.services.deviceKeychainUnreadable", {{"status", status}});
            out.devices = l10n.t("vl.prefs.profile.devicesReadInTeam");
            out.credential = out.title;
            out.showsSignInCard = true;
            return out;
        }
        case TeamEnrolmentReading::Kind::notEnrolled: break;
    }
    out.title = l10n.t("vl.prefs.profile.notSignedIn");
    out.body = l10n.t("vl.prefs.profile.notEnrolledBody");
    out.devices = l10n.t("vl.prefs.profile.devicesSignIn");
    out.credential = l10n.t("vl.prefs.profile.noCredential");
    out.showsSignInCard = true;
    out.signInEnabled = true;
    return out;
}

std::vector<MenuEntry> menuEntries(const TeamEnrolmentReading& reading, std::int64_t vaultTeamCount) {
    std::vector<MenuEntry> entries;
    if (reading.kind == TeamEnrolmentReading::Kind::notEnrolled)
        entries.push_back({"profile-menu-sign-in", "vl.prefs.profile.signIn", MenuTab::teamCloud, false});
    else
        entries.push_back({"profile-menu-profile", "vl.prefs.menu.profile", MenuTab::profile, false});
    entries.push_back({"profile-menu-settings", "vl.prefs.menu.settings", MenuTab::none, false});
    if (vaultTeamCount >= 1)
        entries.push_back({"profile-menu-sign-out", "vl.prefs.profile.signOut", MenuTab::profile, true});
    return entries;
}

}  // namespace qevkit::ProfilePane
