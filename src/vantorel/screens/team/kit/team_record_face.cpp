/*
 * Words the record's face from the lens, the enrolment flag and the optional vault status, each
 * looked up in the shared L10n when called. primary picks which TeamPrimaryAction the ledger head
 * offers.
 */
#include "vantorel/screens/team/kit/team_record_face.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

std::string TeamRecordFace::subtitle(qevkit::TeamPane pane, bool enrolled) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    switch (pane) {
        case qevkit::TeamPane::accountsSpend: return l10n.t("vl.team.yourCodingAgentAccountsRead");
        case qevkit::TeamPane::crew: return l10n.t("vl.team.crewSubtitle");
        case qevkit::TeamPane::thisMac:
        case qevkit::TeamPane::devices:
        case qevkit::TeamPane::org: break;
    }
    // thisMac, devices and org reach here and depend on enrolled; accountsSpend and crew ignore
    // it.
    return l10n.t(enrolled ? "vl.team.theDevicesKeysAndGroups" : "vl.team.theDevicesKeysAndGroups2");
}

TeamPrimaryAction TeamRecordFace::primary(qevkit::TeamPane pane, bool enrolled,
                                          std::optional<std::int32_t> vaultUnreadable) {
    if (pane == qevkit::TeamPane::accountsSpend) return TeamPrimaryAction::refreshSpend;
    // Any value in vaultUnreadable counts, even 0, since only its presence is tested. For example,
    // (org, false, none) gives enrol, while (org, false, 0) gives refreshTeam.
    if (!enrolled && !vaultUnreadable) return TeamPrimaryAction::enrol;
    return TeamPrimaryAction::refreshTeam;
}

std::string TeamRecordFace::unenrolledTitle(std::optional<std::int32_t> vaultUnreadable) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    if (!vaultUnreadable) return l10n.t("vl.team.notEnrolledWithATeam");
    // The status is inserted as a decimal string under the "status" placeholder; 7 becomes "7".
    return l10n.t("vl.team.enrolmentUnreadable", {{"status", std::to_string(*vaultUnreadable)}});
}

std::string TeamRecordFace::role(const std::string& role) {
    // trimmed returns a view into role, copied before returning. A role of only spaces gives the
    // not-recorded text.
    const std::string_view kept = qevkit::UnicodeText::trimmed(role);
    if (kept.empty()) return qevkit::L10n::shared().t("vl.team.notRecorded");
    return std::string(kept);
}

}  // namespace vantorel
