/*
 * Checks teamOrgFace, which turns the team board state and the local edits into the organisation
 * screen's cards, notes and buttons. Helpers build an org snapshot whose first team is the current
 * one, and a board enrolled under a given role. Each test then varies one input (the role, the
 * enterprise hashes, the local enrolments, the load state, the posture or the busy keys) and reads
 * the matching part of the face. The role decides which cards exist at all, so the later tests use
 * owner or admin boards and dereference the optional cards directly.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/org/team_org_face.h"

namespace {

using qevkit::TeamOrgSnapshot;
using qevkit::Theme;

// Team 0 is always the current team. Each later team is named team-000 plus its index plus -other,
// so index 1 gives team-0001-other, and it takes the hash at its own index.
TeamOrgSnapshot orgOfHashes(const std::vector<std::optional<std::string>>& hashes) {
    TeamOrgSnapshot org;
    org.org = {"org-1", "Acme", std::nullopt};
    org.currentTeamId = "team-0000-current";
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        TeamOrgSnapshot::TeamRow row;
        row.id = i == 0 ? "team-0000-current" : "team-000" + std::to_string(i) + "-other";
        row.name = "Group " + std::to_string(i);
        row.enterpriseHash = hashes[i];
        org.teams.push_back(row);
    }
    return org;
}

// Builds an enrolled board under the given role with an endpoint set, which is what enables the
// console button.
qevkit::TeamBoardState orgBoardOf(const std::string& role) {
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.role = role;
    board.endpoint = "https://team.example.org";
    return board;
}

// Owner and admin, in any letter case, get the org, enterprise and invite cards, and only owners
// get the sibling card. Other roles get a gate note naming their role as written, and an empty
// role reads as a member.
TEST(TeamOrgFaceTable, TheRoleGateDecidesTheCards) {
    struct Row {
        std::string role;
        bool orgCards;
        bool sibling;
        std::optional<std::string> gate;
    };
    const std::string gateHead =
        "Organisation and enterprise reads are for an owner or admin. This computer is "
        "enrolled as ";
    for (const Row& row :
         {Row{"admin", true, false, std::nullopt}, Row{"ADMIN", true, false, std::nullopt},
          Row{"OWNER", true, true, std::nullopt}, Row{"owner", true, true, std::nullopt},
          Row{"member", false, false, gateHead + "member."}, Row{"", false, false, gateHead + "a member."},
          Row{"Viewer", false, false, gateHead + "Viewer."}}) {
        const vantorel::TeamOrgFace face = vantorel::teamOrgFace(orgBoardOf(row.role), {});
        EXPECT_EQ(face.org.has_value(), row.orgCards) << row.role;
        EXPECT_EQ(face.enterprise.has_value(), row.orgCards) << row.role;
        EXPECT_EQ(face.invite.has_value(), row.orgCards) << row.role;
        EXPECT_EQ(face.sibling.has_value(), row.sibling) << row.role;
        EXPECT_EQ(face.gateNote, row.gate) << row.role;
        EXPECT_EQ(face.console.buttonTitle, "Open cloud console");
        EXPECT_TRUE(face.console.enabled);
    }
    // Without an endpoint the console button is disabled.
    qevkit::TeamBoardState noEndpoint = orgBoardOf("member");
    noEndpoint.endpoint.clear();
    EXPECT_FALSE(vantorel::teamOrgFace(noEndpoint, {}).console.enabled);
}

TEST(TeamOrgFaceTable, TeamsTheirChipsAndTheAlignment) {
    struct Row {
        std::vector<std::optional<std::string>> hashes;
        std::optional<std::string> status;
        std::vector<std::string> chips;
        std::vector<std::string> labels;
    };
    const Row rows[] = {
        // One team: no judgement of alignment.
        {{"abcdef123"}, std::nullopt, {"E abcdef"}, {"Group 0, current team, enterprise layer published"}},
        // Two alike and a third apart: the third is the outlier.
        {{"aaaaaaa1", "aaaaaaa1", "bbbbbbb2"},
         "E DRIFT",
         {"E aaaaaa", "E aaaaaa", "E bbbbbb"},
         {"Group 0, current team, enterprise layer published", "Group 1, enterprise layer published",
          "Group 2, enterprise layer published, hash differs from the org"}},
        // An empty hash counts as not published; a short one shows whole.
        {{"abcd", ""},
         "E PARTIAL",
         {"E abcd", "E not published"},
         {"Group 0, current team, enterprise layer published", "Group 1, no enterprise layer"}},
        {{"same", "same"}, "E ALIGNED", {"E same", "E same"}, {}},
        {{std::nullopt, std::nullopt}, "E unset", {"E not published", "E not published"}, {}},
    };
    // The status colour is signal only when the teams are aligned. Drift, partial and unset all
    // use beacon.
    for (const Row& row : rows) {
        qevkit::TeamBoardState board = orgBoardOf("owner");
        board.org = orgOfHashes(row.hashes);
        const vantorel::TeamOrgCard card = *vantorel::teamOrgFace(board, {}).org;
        EXPECT_EQ(card.orgName, "Acme");
        EXPECT_EQ(card.statusLabel, row.status);
        EXPECT_EQ(card.statusHelp.has_value(), row.status.has_value());
        if (row.status) {
            EXPECT_EQ(card.statusColor, *row.status == "E ALIGNED" ? Theme::signal : Theme::beacon) << *row.status;
        }
        ASSERT_EQ(card.teams.size(), row.chips.size());
        for (std::size_t i = 0; i < row.chips.size(); ++i) {
            EXPECT_EQ(card.teams[i].enterprise.text, row.chips[i]);
            // No group hash is supplied, so every group chip reads not published, in the muted
            // colour.
            EXPECT_EQ(card.teams[i].group.text, "G not published");
            EXPECT_EQ(card.teams[i].group.color, Theme::vantorMuted);
            if (i < row.labels.size()) {
                EXPECT_EQ(card.teams[i].accessibleLabel, row.labels[i]);
            }
        }
        EXPECT_TRUE(card.teams[0].current);
        // The short id keeps the first eight characters and adds an ellipsis.
        EXPECT_EQ(card.teams[0].idShort, "team-000…");
    }
    // In this four-team case the current team shares the majority hash and is signal, the outlier
    // is beacon and the empty hash is muted.
    qevkit::TeamBoardState drift = orgBoardOf("admin");
    drift.org = orgOfHashes({"aaaaaaa1", "aaaaaaa1", "bbbbbbb2", ""});
    const auto teams = vantorel::teamOrgFace(drift, {}).org->teams;
    EXPECT_EQ(teams[0].enterprise.color, Theme::signal);
    EXPECT_EQ(teams[2].enterprise.color, Theme::beacon);
    EXPECT_EQ(teams[3].enterprise.color, Theme::vantorMuted);
    // A chip shows its prefix and the first six characters of the hash, so 1234567890 gives G
    // 123456.
    EXPECT_EQ(vantorel::teamHashChipText("G", std::string("1234567890")), "G 123456");
}

// With three org teams, the note counts those whose ids are missing from the vault teams. All
// three local gives no note, two local gives the singular 1 group, and none local gives 3 groups.
TEST(TeamOrgFaceTable, NotEnrolledNoteCountsTheTeamsMissingHere) {
    struct Row {
        std::vector<std::string> local;
        std::optional<std::string> note;
    };
    const std::string tail = " not enrolled on this computer. Mint an owner invite below to bring one in.";
    for (const Row& row : {Row{{"team-0000-current", "team-0001-other", "team-0002-other"}, std::nullopt},
                           Row{{"team-0000-current", "team-0001-other"}, "1 group is" + tail},
                           Row{{"team-0000-current"}, "2 groups are" + tail}, Row{{}, "3 groups are" + tail}}) {
        qevkit::TeamBoardState board = orgBoardOf("owner");
        board.org = orgOfHashes({"h", "h", "h"});
        for (const auto& id : row.local) board.vaultTeams.push_back({id, "owner", false});
        EXPECT_EQ(vantorel::teamOrgFace(board, {}).org->notEnrolledNote, row.note) << row.local.size();
    }
}

// The org and enterprise cards exist in every load state tested. Only loading shows the loading
// notes, and only an error sets orgError. The empty texts appear when there is no org and nothing
// is loading.
TEST(TeamOrgFaceTable, LoadingEmptyAndFailedReads) {
    struct Row {
        qevkit::LoadState state;
        bool withOrg;
        bool loadingNotes;
        std::optional<std::string> error;
    };
    for (const Row& row : {Row{qevkit::LoadState::loading(), false, true, std::nullopt},
                           Row{qevkit::LoadState::idle(), false, false, std::nullopt},
                           Row{qevkit::LoadState::ready(), false, false, std::nullopt},
                           Row{qevkit::LoadState::error("HTTP 500"), false, false, "HTTP 500"},
                           Row{qevkit::LoadState::error("HTTP 502"), true, false, "HTTP 502"}}) {
        qevkit::TeamBoardState board = orgBoardOf("admin");
        board.orgState = row.state;
        if (row.withOrg) board.org = orgOfHashes({"h"});
        const vantorel::TeamOrgFace face = vantorel::teamOrgFace(board, {});
        EXPECT_EQ(face.orgError, row.error);
        EXPECT_EQ(face.org->orgName.has_value(), row.withOrg);
        EXPECT_EQ(face.org->loadingNote.has_value(), row.loadingNotes);
        EXPECT_EQ(face.enterprise->loadingNote.has_value(), row.loadingNotes);
        if (!row.withOrg && !row.loadingNotes) {
            EXPECT_EQ(face.org->emptyText, "This team has no organisation parent, or the cloud did not return one.");
            EXPECT_EQ(face.enterprise->emptyText, "No posture report yet.");
        }
    }
    // The retry label does not depend on the board state.
    EXPECT_EQ(vantorel::teamOrgFace(orgBoardOf("admin"), {}).tryAgain, "Try again");
}

// There are thirteen control chips in a fixed order. A chip whose flag is optional and was not
// reported carries no value and says so in its accessible label.
TEST(TeamOrgFaceTable, ThePostureAndItsThirteenControls) {
    qevkit::TeamBoardState board = orgBoardOf("owner");
    qevkit::TeamEnterpriseStatus status;
    status.posture = "zero-knowledge";
    status.storage = {"pg", true};
    status.content.serverCanDecrypt = true;
    status.controls.roleGatedInvites = true;
    status.controls.saml = true;
    board.enterprise = status;
    const vantorel::TeamEnterpriseCard card = *vantorel::teamOrgFace(board, {}).enterprise;
    EXPECT_TRUE(card.hasStatus);
    EXPECT_EQ(card.storageBadge, "storage pg");
    EXPECT_TRUE(card.appendOnly);
    EXPECT_TRUE(card.contentWarns);
    EXPECT_EQ(card.contentLine, "⚠️ This deployment reports that the server can read stored content.");
    ASSERT_EQ(card.chips.size(), 13u);
    const std::vector<std::string> labels = {"Role-gated invites",
                                             "Wrapped-key rotation",
                                             "Device revocation",
                                             "Client-encrypted presence",
                                             "Presence stream",
                                             "Metadata audit",
                                             "Bylaw hierarchy",
                                             "Org multi-team",
                                             "Org bylaw fan-out",
                                             "SIEM export",
                                             "Directory sign-in",
                                             "SAML",
                                             "SCIM"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(card.chips[i].label, labels[i]);
        // The optional flags (4, 5, 7, 8, 9) were not reported.
        const bool optional = i == 3 || i == 4 || i == 6 || i == 7 || i == 8;
        EXPECT_EQ(card.chips[i].value.has_value(), !optional) << labels[i];
    }
    EXPECT_EQ(card.chips[0].accessibleLabel, "Role-gated invites: available");
    EXPECT_EQ(card.chips[1].accessibleLabel, "Wrapped-key rotation: not available");
    EXPECT_EQ(card.chips[3].accessibleLabel, "Client-encrypted presence: not reported by this deployment");
    // teamChipLines groups the thirteen chips into five lines, with three chips on the fourth line
    // and only SCIM on the last.
    const auto lines = vantorel::teamChipLines(card.chips);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].size(), 3u);
    EXPECT_EQ(lines[4].size(), 1u);
    EXPECT_EQ(lines[4][0].label, "SCIM");

    // Clearing serverCanDecrypt replaces the warning with the line saying the server cannot read
    // content.
    board.enterprise->content.serverCanDecrypt = false;
    EXPECT_EQ(vantorel::teamOrgFace(board, {}).enterprise->contentLine,
              "The server reports it cannot read stored content and cannot unwrap team keys.");
}

// With default local state the invite card offers one use and two roles. Creating a group is off
// because no name has been entered, and there is no confirmation subject.
TEST(TeamOrgFaceTable, InviteAndSiblingCardsFollowTheLensAndTheBusyKeys) {
    qevkit::TeamBoardState board = orgBoardOf("owner");
    vantorel::TeamOrgLocal local;
    vantorel::TeamOrgFace face = vantorel::teamOrgFace(board, local);
    EXPECT_EQ(face.invite->usesLabel, "1 use");
    EXPECT_EQ(face.invite->roles.size(), 2u);
    EXPECT_EQ(face.invite->roles[0].value, "member");
    EXPECT_EQ(face.invite->roles[1].value, "admin");
    EXPECT_EQ(face.invite->mintTitle, "Mint invite");
    EXPECT_FALSE(face.invite->code);
    EXPECT_FALSE(face.sibling->createEnabled);
    EXPECT_FALSE(face.confirmSubject);

    local.inviteUses = 2;
    local.copiedInvite = true;
    local.siblingName = "  North \n";
    // The busy key invite marks a mint in progress, so the title changes and the button is
    // disabled.
    board.busy = {"invite"};
    board.lastInvite = qevkit::TeamInviteCreated{"JOIN-1", "admin", std::nullopt, std::nullopt};
    face = vantorel::teamOrgFace(board, local);
    EXPECT_EQ(face.invite->usesLabel, "2 uses");
    EXPECT_EQ(face.invite->mintTitle, "Minting…");
    EXPECT_FALSE(face.invite->mintEnabled);
    EXPECT_EQ(face.invite->code, "JOIN-1");
    // The description comes from the created invite, not from the local count. Its missing uses
    // value reads as 1 use, while 3 gives 3 uses, as checked further down.
    EXPECT_EQ(face.invite->description, "Role admin · 1 use · send it over a channel you trust.");
    EXPECT_EQ(face.invite->copyTitle, "Copied");
    // A name padded with whitespace still enables creation, and it is trimmed to North in the
    // subject below.
    EXPECT_TRUE(face.sibling->createEnabled);
    EXPECT_EQ(face.sibling->createTitle, "Create group…");
    EXPECT_FALSE(face.confirmSubject);  // nothing is pending yet

    // A subject is offered only while creating a group is being confirmed, and it is built from
    // the trimmed name.
    local.confirming = qevkit::TeamGuardedAction::createSiblingTeam;
    EXPECT_EQ(vantorel::teamOrgFace(board, local).confirmSubject, "Group name: North");
    // The busy key createSiblingTeam marks a creation in progress, and lastSibling supplies the
    // created group and its owner invite code.
    board.busy = {"createSiblingTeam"};
    board.lastSibling = qevkit::TeamSiblingCreated{"org", {"sib", "North"}, "OWN-1", std::nullopt};
    face = vantorel::teamOrgFace(board, local);
    EXPECT_EQ(face.sibling->createTitle, "Creating…");
    EXPECT_FALSE(face.sibling->createEnabled);
    EXPECT_EQ(face.sibling->createdHeading, "North — one-use owner invite");
    EXPECT_EQ(face.sibling->ownerInviteCode, "OWN-1");
    EXPECT_EQ(vantorel::teamInviteDescription({"c", "member", 3, std::nullopt}),
              "Role member · 3 uses · send it over a channel you trust.");

    board.busy.clear();
    // A name that is empty or only whitespace leaves creation disabled.
    for (const std::string blank : {"", "   ", " \n\t"}) {
        local.siblingName = blank;
        EXPECT_FALSE(vantorel::teamOrgFace(board, local).sibling->createEnabled) << '"' << blank << '"';
        EXPECT_FALSE(vantorel::teamOrgFace(board, local).confirmSubject.has_value() && blank.empty());
    }
}

}  // namespace
