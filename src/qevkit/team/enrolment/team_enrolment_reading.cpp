/*
 * Turns the outcome of reading the device vault into the texts the profile, settings and menu
 * show. TeamEnrolmentReading::of picks one of three kinds, and each text method switches on that
 * kind, with the not-enrolled text after the switch. TeamVault::summarize condenses a vault read
 * into the team count, short team id and role that such a reading uses.
 */
#include "qevkit/team/enrolment/team_enrolment_reading.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

TeamEnrolmentReading TeamEnrolmentReading::of(std::int64_t teamCount, const std::string& role,
                                              std::optional<std::int32_t> unreadable) {
    TeamEnrolmentReading r;
    // An unreadable status wins over any team count; a count of zero or less leaves the reading as
    // default-constructed, and the role is kept only when enrolled.
    if (unreadable) {
        r.kind = Kind::unreadable;
        r.status = *unreadable;
    } else if (teamCount > 0) {
        r.kind = Kind::enrolled;
        r.teams = teamCount;
        r.role = role;
    }
    return r;
}

namespace {

std::string statusText(std::int32_t status) { return std::to_string(status); }

}  // namespace

std::string TeamEnrolmentReading::profileTitle() const {
    const L10n& l10n = L10n::shared();
    switch (kind) {
        case Kind::enrolled: return l10n.t("vl.prefs.profile.enrolled");
        case Kind::unreadable: return l10n.t("vl.team.enrolmentUnreadable", {{"status", statusText(status)}});
        // Not enrolled, and any value outside the three kinds, reach the fallback text after the
        // switch.
        case Kind::notEnrolled: break;
    }
    return l10n.t("vl.prefs.profile.notSignedIn");
}

std::string TeamEnrolmentReading::profileBody() const {
    switch (kind) {
        case Kind::enrolled: return settingsLine();
        case Kind::unreadable:
            return L10n::shared().t("vl.services.deviceKeychainUnreadable", {{"status", statusText(status)}});
        case Kind::notEnrolled: break;
    }
    return L10n::shared().t("vl.prefs.profile.notEnrolledBody");
}

std::string TeamEnrolmentReading::profileDevices() const {
    return L10n::shared().t(kind == Kind::notEnrolled ? "vl.prefs.profile.devicesSignIn"
                                                      : "vl.prefs.profile.devicesReadInTeam");
}

std::string TeamEnrolmentReading::profileCredential() const {
    switch (kind) {
        case Kind::enrolled: return L10n::shared().t("vl.prefs.profile.credentialKept");
        // An unreadable vault reuses the title text, which carries the keyring status.
        case Kind::unreadable: return profileTitle();
        case Kind::notEnrolled: break;
    }
    return L10n::shared().t("vl.prefs.profile.noCredential");
}

std::string TeamEnrolmentReading::settingsLine() const {
    const L10n& l10n = L10n::shared();
    switch (kind) {
        case Kind::enrolled:
            // An empty role gets its own text, so no blank placeholder is shown.
            return role.empty() ? l10n.t("vl.settings.enrolledRoleUnknown")
                                : l10n.t("vl.settings.enrolledRole", {{"role", role}});
        case Kind::unreadable: return profileTitle();
        case Kind::notEnrolled: break;
    }
    return l10n.t("vl.settings.notEnrolled");
}

std::string TeamEnrolmentReading::menuHelp() const {
    switch (kind) {
        case Kind::enrolled: return L10n::shared().plural("vl.menubar.enrollHelp.teams", teams);
        case Kind::unreadable:
            return L10n::shared().t("vl.services.deviceKeychainUnreadable", {{"status", statusText(status)}});
        case Kind::notEnrolled: break;
    }
    return L10n::shared().t("vl.menubar.enrollHelp.none");
}

namespace TeamVault {

TeamVaultSummary summarize(const TeamVaultRead& read) {
    TeamVaultSummary summary;
    if (read.failure) {
        // A failed read carries the keyring status when one was decoded, else kUndecodedStatus,
        // and leaves every other field at its default.
        summary.unreadable = read.failure->keyringStatus.value_or(kUndecodedStatus);
        return summary;
    }
    summary.teamCount = static_cast<std::int64_t>(read.listed.size());
    // The count comes from the listed teams, while the team shown prefers the first active entry,
    // then the first listed one; no active and two listed give count 2 and the first listed team.
    const TeamCredentialsSummary* chosen = !read.active.empty()   ? &read.active.front()
                                           : !read.listed.empty() ? &read.listed.front()
                                                                  : nullptr;
    if (chosen) {
        // The first eight characters of the team id, or the whole id when it is shorter.
        summary.activeTeamShort = chosen->teamId.substr(0, 8);
        summary.activeRole = chosen->role;
    }
    return summary;
}

}  // namespace TeamVault

}  // namespace qevkit
