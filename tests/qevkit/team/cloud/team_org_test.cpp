#include "qevkit/team/cloud/team_org.h"

#include <gtest/gtest.h>

#include "support/team/loopback_team_cloud_http.h"

namespace {

using qevkit::TeamOrgSnapshot;

// Builds an org whose current team is "t0", with teams named t0, t1, … in order. Each team carries
// the matching entry of hashes, or none, in its enterprise hash slot.
TeamOrgSnapshot orgWithHashes(const std::vector<std::optional<std::string>>& hashes) {
    TeamOrgSnapshot org{{"org", "Org", std::nullopt}, "t0", {}};
    for (std::size_t i = 0; i < hashes.size(); ++i)
        org.teams.push_back(
            {"t" + std::to_string(i), "Team", std::nullopt, std::nullopt, std::nullopt, hashes[i], std::nullopt});
    return org;
}

TEST(TeamOrg, EnterpriseHashJudgement) {
    using H = std::vector<std::optional<std::string>>;
    // One case: the hash each team has published, the expected status label, and whether each team
    // should be reported as a drift outlier.
    struct Row {
        H hashes;
        std::optional<std::string> label;
        std::vector<bool> outliers;
    };
    // From the rows, all equal hashes give ALIGNED, and a missing or empty hash beside published
    // ones gives PARTIAL. A differing hash gives DRIFT and flags only the team that differs. A
    // single team gives no label, and two teams with nothing published give "E unset".
    const Row rows[] = {
        {H{"A", "A"}, "E ALIGNED", {false, false}},
        {H{"A", "A", std::nullopt}, "E PARTIAL", {false, false, false}},
        {H{"A", "A", "B"}, "E DRIFT", {false, false, true}},
        {H{"A", ""}, "E PARTIAL", {false, false}},
        {H{"A"}, std::nullopt, {false}},
        {H{std::nullopt}, std::nullopt, {false}},
        {H{std::nullopt, std::nullopt}, "E unset", {false, false}},
        {H{"A", "B"}, "E DRIFT", {false, true}},  // a tie: the first published is the mode
    };
    for (const auto& row : rows) {
        const auto org = orgWithHashes(row.hashes);
        EXPECT_EQ(org.enterpriseBylawStatusLabel(), row.label);
        for (std::size_t i = 0; i < row.outliers.size(); ++i)
            EXPECT_EQ(org.enterpriseHashIsDriftOutlier("t" + std::to_string(i)), row.outliers[i]) << i;
        // An id that is not in the org is never an outlier.
        EXPECT_FALSE(org.enterpriseHashIsDriftOutlier("elsewhere"));
    }
    EXPECT_EQ(orgWithHashes({"A", "A", "B"}).enterpriseHashMode(), "A");
    // The exact "E unset" label expands to operator guidance, while other text such as "e drift"
    // is returned unchanged.
    EXPECT_EQ(TeamOrgSnapshot::enterpriseBylawOperatorHelp("E unset"),
              "No org team has published Enterprise yet. Owner publishes from Fleet Console \u00b7 Bylaws.");
    EXPECT_EQ(TeamOrgSnapshot::enterpriseBylawOperatorHelp("e drift"), "e drift");
    const auto org = orgWithHashes({"A", "B", "C"});
    // teamsNotEnrolled lists each team whose id is missing from the given set: all three when the
    // set is empty, none when it holds all three.
    EXPECT_EQ(org.teamsNotEnrolled({}).size(), 3u);
    EXPECT_TRUE(org.teamsNotEnrolled({"t0", "t1", "t2"}).empty());
}

TEST(TeamOrg, RepliesOnTheStandIn) {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    std::string orgAnswer;
    std::string inviteAnswer;
    // The handler serves whatever orgAnswer holds when the request arrives, so the test can change
    // the reply between calls.
    cloud.server.Get("/v1/org", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(orgAnswer, "application/json");
    });
    cloud.server.Post("/v1/invites", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content(inviteAnswer, "application/json");
    });
    cloud.server.Post("/v1/org/teams", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"orgId":"o","team":{"id":"t9","name":"New"},"ownerInviteCode":"vli_abcdefgh"})",
                        "application/json");
    });
    cloud.start();
    const qevkit::TeamDeviceCredentials credentials{cloud.endpoint(), "t0", "m", "d", "owner", "tok", ""};
    const auto malformed = qevkit::TeamCloudClientError::of(qevkit::TeamCloudClientError::Kind::malformedResponse);

    // A team with no enterpriseHash field parses, with the hash left unset.
    orgAnswer = R"({"org":{"id":"o","name":"Org"},"currentTeamId":"t0","teams":[{"id":"t0","name":"A"}]})";
    const auto org = qevkit::TeamOrg::fetchOrg(http, credentials);
    ASSERT_TRUE(org);
    EXPECT_EQ(org->teams[0].enterpriseHash, std::nullopt);
    // Each of these must be rejected as malformedResponse: an org with no name, a reply with no
    // teams array, and an enterpriseHash that is a number rather than a string.
    for (
        const char* bad :
        {R"({"org":{"id":"o"},"currentTeamId":"t0","teams":[]})",
         R"({"org":{"id":"o","name":"Org"},"currentTeamId":"t0"})",
         R"({"org":{"id":"o","name":"Org"},"currentTeamId":"t0","teams":[{"id":"t","name":"n","enterpriseHash":5}]})"}) {
        orgAnswer = bad;
        EXPECT_EQ(qevkit::TeamOrg::fetchOrg(http, credentials).error(), malformed) << bad;
    }

    inviteAnswer = R"({"inviteCode":"vli_abcdefgh","role":"member"})";
    const auto invite = qevkit::TeamOrg::createInvite(http, credentials, "member", 0);
    ASSERT_TRUE(invite);
    EXPECT_EQ(*invite, (qevkit::TeamInviteCreated{"vli_abcdefgh", "member", std::nullopt, std::nullopt}));
    // The invite request body carries the role and maxUses, with a maxUses of 0 passed through as
    // it is.
    EXPECT_EQ(nlohmann::json::parse(cloud.received().back().body),
              (nlohmann::json{{"role", "member"}, {"maxUses", 0}}));
    // An invite reply with no inviteCode is malformed.
    inviteAnswer = R"({"role":"member"})";
    EXPECT_EQ(qevkit::TeamOrg::createInvite(http, credentials, "member", 1).error(), malformed);

    const auto sibling = qevkit::TeamOrg::createSiblingTeam(http, credentials, "New");
    ASSERT_TRUE(sibling);
    EXPECT_EQ(sibling->team.id, "t9");
    EXPECT_EQ(sibling->ownerInviteCode, "vli_abcdefgh");
}

}  // namespace
