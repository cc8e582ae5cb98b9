/*
 * Turns the team board state and the lens's own local state into plain, comparable view data for
 * the organisation lens, without creating any widgets. teamOrgFace checks the role first, then
 * builds each card through the builders in the anonymous namespace. Those builders share the small
 * formatting helpers that the header also exposes. All the text comes from the board, the local
 * state or the shared L10n table, and every struct has a defaulted ==, so the pane can compare two
 * faces to decide whether anything visible changed.
 */
#include "vantorel/screens/team/org/team_org_face.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// A hash counts as present only when it is set and non-empty. An empty string is treated like an
// absent one, so it gets the "not published" text and the muted colour.
bool orgHashPresent(const std::optional<std::string>& hash) { return hash && !hash->empty(); }

// Only exactly 1 takes the singular: 1 gives "1 use", 0 gives "0 uses", 25 gives "25 uses".
std::string orgUsesWords(std::int64_t uses) { return std::to_string(uses) + (uses == 1 ? " use" : " uses"); }

TeamOrgCard orgCardOf(const qevkit::TeamBoardState& board, const qevkit::L10n& l10n) {
    TeamOrgCard card;
    card.overline = l10n.t("vl.team.organisation");
    if (!board.org) {
        // Without an organisation, the loading note is chosen only while the organisation read is
        // in flight. An error or any other state falls to the empty text, and teamOrgFace shows
        // the error text separately.
        if (board.orgState.kind == qevkit::LoadState::Kind::loading)
            card.loadingNote = l10n.t("vl.team.readingTheOrganisation");
        else
            card.emptyText = l10n.t("vl.team.thisTeamHasNoOrganisation");
        return card;
    }
    const qevkit::TeamOrgSnapshot& org = *board.org;
    card.orgName = org.org.name;
    card.statusLabel = org.enterpriseBylawStatusLabel();
    if (card.statusLabel) {
        // Only the exact label "E ALIGNED" is drawn in the signal colour. Any other label the
        // snapshot reports is drawn in beacon.
        card.statusColor = *card.statusLabel == "E ALIGNED" ? Theme::signal : Theme::beacon;
        card.statusHelp = qevkit::TeamOrgSnapshot::enterpriseBylawOperatorHelp(*card.statusLabel);
    }
    for (const auto& row : org.teams) {
        TeamOrgTeamRow face;
        face.id = row.id;
        face.name = row.name;
        face.idShort = teamShortId(row.id) + "…";
        face.current = row.id == org.currentTeamId;
        // Only the enterprise chip can be flagged as drifting, through the snapshot's outlier
        // test. The group chip is always passed false, so it is either signal or muted.
        face.enterprise = teamHashChip("E", row.enterpriseHash, org.enterpriseHashIsDriftOutlier(row.id));
        face.group = teamHashChip("G", row.groupHash, false);
        face.accessibleLabel = teamOrgRowLabel(row, org);
        card.teams.push_back(std::move(face));
    }
    // The teams enrolled on this computer are the vault entries' team ids, collected into a set so
    // that duplicates collapse before the snapshot compares them with the organisation's teams.
    std::set<std::string> local;
    for (const auto& entry : board.vaultTeams) local.insert(entry.teamId);
    const std::size_t missing = org.teamsNotEnrolled(local).size();
    // Worked example: 1 missing gives "1 group is not enrolled…", and 3 missing give "3 groups are
    // not enrolled…". With none missing, the note stays unset.
    if (missing > 0)
        card.notEnrolledNote = std::to_string(missing) + " group" + (missing == 1 ? " is" : "s are") +
                               " not enrolled on this computer. Mint an owner invite below to bring one in.";
    return card;
}

TeamEnterpriseCard enterpriseCardOf(const qevkit::TeamBoardState& board, const qevkit::L10n& l10n) {
    TeamEnterpriseCard card;
    card.overline = l10n.t("vl.team.whatTheServerReportsAbout");
    if (!board.enterprise) {
        // There is no separate load state for the posture. This card follows the same organisation
        // read as the organisation card, so both show their loading notes together.
        if (board.orgState.kind == qevkit::LoadState::Kind::loading)
            card.loadingNote = l10n.t("vl.team.readingTheDeploymentSPosture");
        else
            card.emptyText = l10n.t("vl.team.noPostureReportYet");
        return card;
    }
    const qevkit::TeamEnterpriseStatus& status = *board.enterprise;
    card.hasStatus = true;
    card.posture = status.posture;
    card.storageBadge = "storage " + status.storage.driver;
    card.appendOnly = status.storage.appendOnlyRecords;
    card.contentWarns = status.content.serverCanDecrypt;
    // The same contentWarns flag picks the L10n key here and turns the pane's content line to
    // beacon.
    card.contentLine =
        l10n.t(card.contentWarns ? "vl.team.thisDeploymentReportsThatThe" : "vl.team.theServerReportsItCannot");
    card.chips = teamControlChips(status.controls);
    card.footer = l10n.t("vl.team.theseAreTheDeploymentS");
    return card;
}

TeamInviteCard inviteCardOf(const qevkit::TeamBoardState& board, const TeamOrgLocal& local, const qevkit::L10n& l10n) {
    TeamInviteCard card;
    card.overline = "Invite a computer";
    card.explainer = l10n.t("vl.team.aJoinCodeIsOne");
    card.roles = {{"member", l10n.t("vl.team.member")}, {"admin", l10n.t("vl.team.admin")}};
    card.roleAccessible = l10n.t("vl.team.inviteRole");
    card.usesLabel = teamInviteUsesLabel(local.inviteUses);
    // While the board reports an "invite" operation as busy, the button reads "Minting…" and is
    // disabled, so a second mint cannot start until the first one finishes.
    const bool minting = board.isBusy("invite");
    card.mintTitle = minting ? "Minting…" : l10n.t("vl.team.mintInvite");
    card.mintEnabled = !minting;
    // The code and description exist only once the board holds a minted invite. Otherwise code
    // stays unset and the pane draws no code row.
    if (board.lastInvite) {
        card.code = board.lastInvite->inviteCode;
        card.description = teamInviteDescription(*board.lastInvite);
    }
    card.copied = local.copiedInvite;
    card.copyTitle = l10n.t(local.copiedInvite ? "vl.team.copied" : "vl.team.copy");
    return card;
}

TeamSiblingCard siblingCardOf(const qevkit::TeamBoardState& board, const TeamOrgLocal& local,
                              const qevkit::L10n& l10n) {
    TeamSiblingCard card;
    card.overline = l10n.t("vl.team.addAGroupToThis");
    card.explainer = l10n.t("vl.team.aSiblingGroupSitsUnder");
    card.placeholder = l10n.t("vl.team.groupName2");
    const bool creating = board.isBusy("createSiblingTeam");
    card.createTitle = creating ? "Creating…" : l10n.t("vl.team.createGroup2");
    // Create needs both an idle board and a name that is non-empty after trimming. For example, "
    // " keeps the button disabled, while " Ops " enables it.
    card.createEnabled = !creating && !teamTrimmedName(local.siblingName).empty();
    if (board.lastSibling) {
        card.createdHeading = l10n.t("vl.team.oneUseOwnerInvite", {{"name", board.lastSibling->team.name}});
        card.ownerInviteCode = board.lastSibling->ownerInviteCode;
    }
    card.copyTitle = l10n.t("vl.team.copy");
    return card;
}

}  // namespace

// Cuts the six ASCII white-space characters from both ends, so "\t Ops \n" gives "Ops". An empty
// or all-blank string gives an empty result. Once a non-blank character has been found,
// find_last_not_of cannot return npos, so the length stays valid.
std::string teamTrimmedName(const std::string& name) {
    constexpr const char* kBlank = " \t\n\r\v\f";
    const auto first = name.find_first_not_of(kBlank);
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(kBlank) - first + 1);
}

std::string teamHashChipText(const std::string& letter, const std::optional<std::string>& hash) {
    if (!orgHashPresent(hash)) return qevkit::L10n::shared().t("vl.team.notPublished", {{"prefix", letter}});
    // Shows the letter, a space and at most the hash's first six characters: "E" with "a1b2c3d4"
    // gives "E a1b2c3". A shorter hash is shown whole, because substr clamps the length.
    return letter + " " + hash->substr(0, 6);
}

TeamHashChip teamHashChip(const std::string& letter, const std::optional<std::string>& hash, bool drifting) {
    // A missing hash is muted even when flagged as drifting. A present hash is beacon when
    // drifting and signal otherwise.
    const qevkit::ColorToken color =
        !orgHashPresent(hash) ? Theme::vantorMuted : (drifting ? Theme::beacon : Theme::signal);
    return {teamHashChipText(letter, hash), color};
}

std::string teamOrgRowLabel(const qevkit::TeamOrgSnapshot::TeamRow& row, const qevkit::TeamOrgSnapshot& org) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The label is a comma-separated phrase list: the name, an optional current-team marker, the
    // enterprise-layer phrase and an optional drift phrase, for example "Ops, current team, <layer
    // phrase>, hash differs from the org".
    std::string label = row.name;
    if (row.id == org.currentTeamId) label += ", current team";
    label += ", " + l10n.t(orgHashPresent(row.enterpriseHash) ? "vl.team.enterpriseLayerPublished"
                                                              : "vl.team.noEnterpriseLayer");
    if (org.enterpriseHashIsDriftOutlier(row.id)) label += ", hash differs from the org";
    return label;
}

std::vector<TeamControlChip> teamControlChips(const qevkit::TeamEnterpriseStatus::Controls& controls) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The order of this table is the order of the chips and, through teamChipLines, of their
    // lines. The SAML and SCIM labels are used as written, without translation.
    const std::vector<std::pair<std::string, std::optional<bool>>> rows = {
        {l10n.t("vl.team.roleGatedInvites"), controls.roleGatedInvites},
        {l10n.t("vl.team.wrappedKeyRotation"), controls.wrappedKeyRotation},
        {l10n.t("vl.team.deviceRevocation"), controls.deviceRevocation},
        {l10n.t("vl.team.clientEncryptedPresence"), controls.clientEncryptedPresence},
        {l10n.t("vl.team.presenceStream"), controls.presenceStream},
        {l10n.t("vl.team.metadataAudit"), controls.metadataAudit},
        {l10n.t("vl.team.bylawHierarchy"), controls.bylawHierarchy},
        {l10n.t("vl.team.orgMultiTeam"), controls.orgMultiTeam},
        {l10n.t("vl.team.orgBylawFanOut"), controls.orgEnterpriseBylawFanOut},
        {l10n.t("vl.team.siemExport"), controls.siemExport},
        {l10n.t("vl.team.directorySignIn"), controls.oidcEnrollment},
        {"SAML", controls.saml},
        {"SCIM", controls.scim},
    };
    std::vector<TeamControlChip> chips;
    for (const auto& [label, value] : rows) {
        // Maps the optional bool three ways: unset gives the not-reported text, true gives
        // "available" and false gives the not-available text. The raw value stays on the chip so
        // that the pane can dim anything that is not true.
        const std::string answer = !value   ? l10n.t("vl.team.notReportedByThisDeployment")
                                   : *value ? std::string("available")
                                            : l10n.t("vl.team.notAvailable");
        chips.push_back({label, value, label + ": " + answer});
    }
    return chips;
}

std::vector<std::vector<TeamControlChip>> teamChipLines(const std::vector<TeamControlChip>& chips) {
    std::vector<std::vector<TeamControlChip>> lines;
    // Steps by three and clamps each end with min, so 13 chips give lines of 3, 3, 3, 3 and 1. No
    // chips give no lines.
    for (std::size_t at = 0; at < chips.size(); at += 3)
        lines.emplace_back(chips.begin() + static_cast<std::ptrdiff_t>(at),
                           chips.begin() + static_cast<std::ptrdiff_t>(std::min(at + 3, chips.size())));
    return lines;
}

std::string teamInviteUsesLabel(std::int64_t uses) { return orgUsesWords(uses); }

std::string teamInviteDescription(const qevkit::TeamInviteCreated& invite) {
    // An invite without maxUses is described as a single use, for example "Role member · 1 use ·
    // send it over a channel you trust."
    return "Role " + invite.role + " · " + orgUsesWords(invite.maxUses.value_or(1)) +
           " · send it over a channel you trust.";
}

std::optional<std::string> teamOrgConfirmSubject(const TeamOrgLocal& local) {
    // The emptiness check uses the untrimmed name, while the subject shows the trimmed one.
    if (local.confirming != qevkit::TeamGuardedAction::createSiblingTeam || local.siblingName.empty())
        return std::nullopt;
    return qevkit::L10n::shared().t("vl.team.groupName", {{"arg1", teamTrimmedName(local.siblingName)}});
}

TeamOrgFace teamOrgFace(const qevkit::TeamBoardState& board, const TeamOrgLocal& local) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamOrgFace face;
    face.tryAgain = l10n.t("vl.team.tryAgain");
    // Only owners and admins get the data cards, and a member gets the gate note instead. The
    // retry text and the console card are filled in for every role.
    if (board.isOwnerOrAdmin()) {
        // The error note is shown in addition to the cards, not in place of them. Because the
        // state is then not loading, the organisation card falls to its empty text when no
        // organisation is held.
        if (board.orgState.isError()) face.orgError = board.orgState.errorText;
        face.org = orgCardOf(board, l10n);
        face.enterprise = enterpriseCardOf(board, l10n);
        face.invite = inviteCardOf(board, local, l10n);
        if (board.isOwner()) face.sibling = siblingCardOf(board, local, l10n);
    } else {
        face.gateNote = "Organisation and enterprise reads are for an owner or admin. This computer is enrolled as " +
                        (board.role.empty() ? std::string("a member") : board.role) + ".";
    }
    face.console.overline = l10n.t("vl.team.longFormAdministration");
    face.console.explainer = l10n.t("vl.team.membersConnectorsTheAuditLog");
    face.console.buttonTitle = l10n.t("vl.team.openCloudConsole");
    // The console button is enabled only when the board has an endpoint. The pane checks this flag
    // again when the button is pressed.
    face.console.enabled = !board.endpoint.empty();
    face.console.hint = l10n.t("vl.team.openCloudConsoleHint");
    face.confirmSubject = teamOrgConfirmSubject(local);
    return face;
}

}  // namespace vantorel
