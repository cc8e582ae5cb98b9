#include "qevkit/team/enrolment/team_enrolment_reading.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

TeamEnrolmentReading TeamEnrolmentReading::of(std::int64_t teamCount, const std::string& role,
                                              std::optional<std::int32_t> unreadable) {
    TeamEnrolmentReading r;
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

std::string TeamEnrolmentReading::menuHelp() const {
    switch (kind) {
        case Kind::enrolled: return L10n::shared().plural("vl.menubar.enrollHelp.teams", teams);
        case Kind::unreadable:
            return L10n::shared().t("vl.services.deviceKeychainUnreadable", {{"status", std::to_string(status)}});
        case Kind::notEnrolled: break;
    }
    return L10n::shared().t("vl.menubar.enrollHelp.none");
}

namespace TeamVault {

TeamVaultSummary summarize(const TeamVaultRead& read) {
    TeamVaultSummary summary;
    if (read.failure) {
        summary.unreadable = read.failure->keyringStatus.value_or(kUndecodedStatus);
        return summary;
    }
    summary.teamCount = static_cast<std::int64_t>(read.listed.size());
    const TeamCredentialsSummary* chosen = !read.active.empty()   ? &read.active.front()
                                           : !read.listed.empty() ? &read.listed.front()
                                                                  : nullptr;
    if (chosen) {
        summary.activeTeamShort = chosen->teamId.substr(0, 8);
        summary.activeRole = chosen->role;
    }
    return summary;
}

}  // namespace TeamVault

}  // namespace qevkit
