#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/bylaw/cloud/bylaw_cloud_pull.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace {

using qevkit::BylawDocument;
using qevkit::TeamBylawEffectiveResponse;
using qevkit::TeamBylawLayerDTO;
using qevkit::TeamCloudError;
using qevkit::BylawCloudPull::Result;
namespace BylawService = qevkit::BylawService;

// The team cloud is the machine's edge: a stand-in that answers what the
// test set and records what it was sent.
class StandInTeamCloud : public qevkit::TeamCloudBylawClient {
public:
    std::expected<TeamBylawEffectiveResponse, TeamCloudError> fetchAnswer;
    std::expected<void, TeamCloudError> ackAnswer;
    std::vector<qevkit::BylawAckHashes> acks;
    int fetches = 0;

    std::expected<TeamBylawEffectiveResponse, TeamCloudError> fetchBylawEffective(
        const qevkit::TeamDeviceCredentials&) override {
        ++fetches;
        return fetchAnswer;
    }
    std::expected<void, TeamCloudError> ackBylaw(const qevkit::TeamDeviceCredentials&,
                                                 const qevkit::BylawAckHashes& hashes) override {
        acks.push_back(hashes);
        return ackAnswer;
    }
};

TeamBylawLayerDTO dto(const std::string& body) {
    return {"enterprise", "3", "Floor", body, "h", true, 1'700'000'000'000, std::nullopt};
}

struct Pull {
    qevkit::BylawPlaces places{testsupport::TestEnv::current().home,
                               testsupport::TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    BylawService::DocumentStore store = BylawService::DocumentStore::over(defaults, places, clock);
    StandInTeamCloud cloud;
    int vaultReads = 0;

    Result run(std::string endpoint = "https://team.example") {
        const BylawDocument doc = BylawService::loadDocument(store);
        qevkit::BylawCloudPull::Inputs in{endpoint, doc, doc, &store, {}, &cloud};
        in.credentials =
            [this](const std::string& e) -> std::expected<std::optional<qevkit::TeamDeviceCredentials>, std::string> {
            ++vaultReads;
            return qevkit::TeamDeviceCredentials{
                .endpoint = e, .teamId = "team-0123456789abcdef", .deviceToken = "token"};
        };
        return qevkit::BylawCloudPull::run(in);
    }
};

TEST(BylawCloudPull, LayersCommittedAndTheAcknowledgementCarriesTheFourHashes) {
    Pull p;
    TeamBylawEffectiveResponse response;
    response.teamId = "team";
    response.orgId = "org-abcdefghijk";
    response.enterprise = dto("E law.");
    response.group = dto("G law.");
    response.group->title = "Team";
    response.effective.enterpriseHash = "abcdef123456";
    p.cloud.fetchAnswer = response;
    p.cloud.ackAnswer = {};

    const Result r = p.run();
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.feedback, (qevkit::BylawFeedback{qevkit::BylawFeedback::Kind::success,
                                                 "Pulled the current Enterprise and Group layers."}));
    const BylawDocument stored = BylawService::loadDocument(p.store);
    ASSERT_TRUE(stored.enterprise && stored.group);
    EXPECT_EQ(stored.enterprise->bodyMarkdown, "E law.");
    EXPECT_EQ(stored.enterprise->source, "cloud");
    EXPECT_EQ(stored.enterprise->updatedAt, qevkit::TimePoint{std::chrono::seconds(1'700'000'000)});
    EXPECT_EQ(stored.group->title, "Team");
    const auto compose = BylawService::composeEffective(stored);
    ASSERT_EQ(p.cloud.acks.size(), 1u);
    EXPECT_EQ(p.cloud.acks[0], (qevkit::BylawAckHashes{compose.effectiveHash, compose.enterpriseHash, compose.groupHash,
                                                       compose.deviceHash}));
    EXPECT_TRUE(p.cloud.acks[0].enterpriseHash && p.cloud.acks[0].groupHash && p.cloud.acks[0].deviceHash);
    EXPECT_FALSE(r.ackFailed);
    EXPECT_EQ(r.lastPullTeamShort, "team-01234");
    EXPECT_EQ(r.lastPullDetail,
              "org org-abcd… · enterprise E abcdef · group G · effective " + compose.effectiveHash.substr(0, 12) + "…");
}

TEST(BylawCloudPull, Http401GivesItsWordsAndChangesNothing) {
    Pull p;
    BylawService::saveDocument(BylawService::loadDocument(p.store), p.store);
    const auto before = p.defaults.value(BylawService::kDocumentDefaultsKey);
    p.cloud.fetchAnswer = std::unexpected(TeamCloudError{TeamCloudError::Kind::http, 401, 0, "secret detail"});
    const Result r = p.run();
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.refreshVaultSummary);
    EXPECT_EQ(r.feedback, (qevkit::BylawFeedback{qevkit::BylawFeedback::Kind::failure,
                                                 "This computer is not authorised for that team."}));
    EXPECT_EQ(p.defaults.value(BylawService::kDocumentDefaultsKey), before);
    EXPECT_TRUE(p.cloud.acks.empty());
}

TEST(BylawCloudPull, AFailedAcknowledgementStillCommitsAndIsRemembered) {
    Pull p;
    TeamBylawEffectiveResponse response;
    response.enterprise = dto("E law.");
    p.cloud.fetchAnswer = response;
    p.cloud.ackAnswer = std::unexpected(TeamCloudError{TeamCloudError::Kind::http, 500, 0, {}});
    const Result r = p.run();
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.ackFailed);
    EXPECT_EQ(r.feedback.kind, qevkit::BylawFeedback::Kind::success);
    EXPECT_TRUE(r.lastPullDetail.starts_with("enterprise "));
    EXPECT_TRUE(r.lastPullDetail.ends_with(" · no group layer published"));
    EXPECT_TRUE(BylawService::loadDocument(p.store).enterprise.has_value());
}

TEST(BylawCloudPull, NeitherLayerAndNotEnrolled) {
    Pull p;
    p.cloud.fetchAnswer = TeamBylawEffectiveResponse{};
    p.cloud.ackAnswer = {};
    const Result neither = p.run();
    EXPECT_EQ(neither.feedback.text, "Your team has not published any layers yet. Your device law is what applies.");
    ASSERT_EQ(p.cloud.acks.size(), 1u);
    EXPECT_FALSE(p.cloud.acks[0].enterpriseHash);

    const int reads = p.vaultReads;
    const Result blank = p.run("   ");
    EXPECT_EQ(p.vaultReads, reads);  // no vault read for a blank endpoint
    EXPECT_EQ(blank.feedback,
              (qevkit::BylawFeedback{qevkit::BylawFeedback::Kind::failure,
                                     "This computer is not enrolled with a team. Enroll in settings."}));
    EXPECT_TRUE(blank.refreshVaultSummary);
}

TEST(BylawCloudCopy, PullFailureWords) {
    using K = TeamCloudError::Kind;
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::http, 403, 0, {}}),
              "This computer is not authorised for that team.");
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::http, 500, 0, {}}), "The team cloud returned an error (500).");
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::noNetwork, 0, 0, {}}), "No network connection.");
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::unreachable, 0, 0, {}}), "That cloud address did not respond.");
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::malformedResponse, 0, 0, {}}),
              "The team cloud returned an error (unreadable response).");
    EXPECT_EQ(qevkit::BylawCloudCopy::pullFailure({K::other, 0, 7, {}}), "The team cloud returned an error (7).");
}

}  // namespace
