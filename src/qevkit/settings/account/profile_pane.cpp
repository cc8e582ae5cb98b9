/*
 * Derives the profile tab's face and the tray menu's entries from one enrolment reading. The menu
 * also uses a count of teams whose credentials are kept. face copies the reading's four texts and
 * then sets its flags by the reading's kind, while menuEntries builds the list in the order it is
 * shown. Neither function keeps state, so they can be called in any order.
 */
#include "qevkit/settings/account/profile_pane.h"

namespace qevkit::ProfilePane {

Face face(const TeamEnrolmentReading& reading) {
    Face out;
    out.title = reading.profileTitle();
    out.body = reading.profileBody();
    out.devices = reading.profileDevices();
    out.credential = reading.profileCredential();
    // Each kind turns on its own set of flags, and every flag not set keeps Face's false default.
    // So an unreadable reading shows the sign-in card with sign-in disabled and no sign-out.
    switch (reading.kind) {
        case TeamEnrolmentReading::Kind::enrolled:
            out.solidBadge = true;
            out.showsSignOut = true;
            break;
        case TeamEnrolmentReading::Kind::unreadable: out.showsSignInCard = true; break;
        case TeamEnrolmentReading::Kind::notEnrolled:
            out.showsSignInCard = true;
            out.signInEnabled = true;
            break;
    }
    return out;
}

std::vector<MenuEntry> menuEntries(const TeamEnrolmentReading& reading, std::int64_t vaultTeamCount) {
    std::vector<MenuEntry> entries;
    // An unreadable reading falls to the else branch and gets the profile entry, just as an
    // enrolled one does.
    if (reading.kind == TeamEnrolmentReading::Kind::notEnrolled)
        entries.push_back({"profile-menu-sign-in", "vl.prefs.profile.signIn", MenuTab::teamCloud, false});
    else
        entries.push_back({"profile-menu-profile", "vl.prefs.menu.profile", MenuTab::profile, false});
    entries.push_back({"profile-menu-settings", "vl.prefs.menu.settings", MenuTab::none, false});
    // Sign-out follows the vault count, not the reading's kind, so a notEnrolled reading with kept
    // credentials still gets it; a count of zero or below drops it.
    if (vaultTeamCount >= 1)
        entries.push_back({"profile-menu-sign-out", "vl.prefs.profile.signOut", MenuTab::profile, true});
    return entries;
}

}  // namespace qevkit::ProfilePane
