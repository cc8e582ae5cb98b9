#include "qevkit/bylaw/cloud/team_cloud_bylaw_http.h"

#include <gtest/gtest.h>

#include "qevkit/bylaw/cloud/bylaw_cloud_pull.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/team/loopback_team_cloud_http.h"
#include "support/test_env.h"

namespace {

namespace BylawHttpService = qevkit::BylawService;

// The pull end to end: the bylaw screen's pull over the real client and
// HTTP, against a stand-in cloud on loopback.
TEST(TeamCloudBylawHttpClient, PullCommitsTheLayersAndAcknowledges) {
    testsupport::StandInCloud cloud;
    cloud.server.Get("/v1/bylaws/effective", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content(
            R"({"teamId":"team","orgId":"org-1","effective":{"body":"b","hash":"h","enterpriseHash":"abcdef99"},
          "enterprise":{"version":"2","title":"Floor","body":"E law.","bodyHash":"x","enforced":true,"updatedAt":1700000000000}})",
            "application/json");
    });
    cloud.server.Post("/v1/bylaws/device-ack", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content("{}", "application/json");
    });
    cloud.start();
    qevkit::BylawPlaces places{testsupport::TestEnv::current().home,
                               testsupport::TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto store = BylawHttpService::DocumentStore::over(defaults, places, clock);
    qevkit::TeamCloudBylawHttpClient client(std::make_shared<testsupport::LoopbackTeamCloudHttp>());
    const auto doc = BylawHttpService::loadDocument(store);
    qevkit::BylawCloudPull::Inputs in{cloud.endpoint(), doc, doc, &store, {}, &client};
    in.credentials =
        [](const std::string& e) -> std::expected<std::optional<qevkit::TeamDeviceCredentials>, std::string> {
        return qevkit::TeamDeviceCredentials{.endpoint = e, .teamId = "team", .deviceToken = "tok"};
    };
    const auto result = qevkit::BylawCloudPull::run(in);
    ASSERT_TRUE(result.completed) << result.feedback.text;
    EXPECT_FALSE(result.ackFailed);
    const auto stored = BylawHttpService::loadDocument(store);
    ASSERT_TRUE(stored.enterprise);
    EXPECT_EQ(stored.enterprise->bodyMarkdown, "E law.");
    const auto received = cloud.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].get_header_value("Authorization"), "Bearer tok");
    const auto ack = nlohmann::json::parse(received[1].body);
    EXPECT_EQ(ack["effectiveHash"], BylawHttpService::composeEffective(stored).effectiveHash);
    EXPECT_FALSE(ack.contains("groupHash"));
}

TEST(TeamCloudBylawHttpClient, FailuresSortedForTheScreen) {
    using From = qevkit::TeamCloudClientError;
    using To = qevkit::TeamCloudError::Kind;
    using Transport = qevkit::TeamCloudTransportError::Kind;
    const std::pair<From, To> rows[] = {
        {From::http(403, "x"), To::http},
        {From::of(From::Kind::insecureEndpoint), To::invalidEndpoint},
        {From::of(From::Kind::malformedResponse), To::malformedResponse},
        {From::transport({Transport::offline, ""}), To::noNetwork},
        {From::transport({Transport::timeout, ""}), To::unreachable},
        {From::transport({Transport::certificate, ""}), To::other},
    };
    for (const auto& [from, to] : rows) EXPECT_EQ(qevkit::TeamCloudBylawHttpClient::sorted(from).kind, to);
}

}  // namespace
