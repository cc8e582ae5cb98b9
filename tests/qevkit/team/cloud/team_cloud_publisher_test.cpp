#include "qevkit/team/cloud/team_cloud_publisher.h"

#include <gtest/gtest.h>

#include "support/team/loopback_team_cloud_http.h"

namespace {

namespace Publisher = qevkit::QevCloudPublisher;
using qevkit::LogLevel;

struct PublishCloud {
    testsupport::StandInCloud cloud;
    std::shared_ptr<testsupport::LoopbackTeamCloudHttp> http = std::make_shared<testsupport::LoopbackTeamCloudHttp>();
    // The handler reads status and answer on each request, so a test may change them after
    // construction but before publish.
    int status = 201;
    std::string answer = R"({"id":42,"timestamp":"2026-01-01T00:00:00Z","type":"finding_created"})";
    std::vector<std::pair<LogLevel, std::string>> lines;

    PublishCloud() {
        cloud.server.Post("/v1/events/publish", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.status = status;
            res.set_content(answer, "application/json");
        });
        cloud.start();
    }
    qevkit::TeamDeviceCredentials credentials(std::string endpoint = "") {
        return {endpoint.empty() ? cloud.endpoint() : endpoint, "team-1", "m", "d", "member", "vld_tok", ""};
    }
    // Runs the task at once, so the test sees its line.
    void publish(const nlohmann::json& payload, std::optional<qevkit::TeamDeviceCredentials> c) {
        Publisher::publishFinding(
            payload, "rev-1", c, http, [](std::function<void()> task) { task(); },
            [this](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
};

const nlohmann::json kFindingPayload = {
    {"type", "finding_created"},
    {"projectId", "proj"},
    {"payload", {{"finding_id", "rev-1"}, {"count", 3}, {"ratio", 2.5}, {"whole", 2.0}, {"list", {1, 2}}}}};

TEST(QevCloudPublisher, PublishesOneEventAndLogsIt) {
    PublishCloud p;
    p.publish(kFindingPayload, p.credentials());
    const auto received = p.cloud.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].get_header_value("Authorization"), "Bearer vld_tok");
    // The sent body gains teamId from the credentials, turns numbers into strings (3 becomes "3",
    // 2.0 becomes "2.0") and drops the list entry.
    EXPECT_EQ(
        nlohmann::json::parse(received[0].body),
        (nlohmann::json{{"teamId", "team-1"},
                        {"type", "finding_created"},
                        {"projectId", "proj"},
                        {"payload", {{"finding_id", "rev-1"}, {"count", "3"}, {"ratio", "2.5"}, {"whole", "2.0"}}}}));
    ASSERT_EQ(p.lines.size(), 1u);
    // The line joins the reply's type and id 42 with the finding id rev-1 passed to publish.
    EXPECT_EQ(p.lines[0],
              std::pair(LogLevel::debug, std::string("published event finding_created #42 for finding rev-1")));
}

TEST(QevCloudPublisher, WhatIsNotSent) {
    PublishCloud p;
    // Without credentials nothing is logged, not even an error.
    p.publish(kFindingPayload, std::nullopt);
    EXPECT_TRUE(p.lines.empty());
    // A numeric projectId and a missing payload are both refused shapes, each giving one error
    // line.
    auto numberProject = kFindingPayload;
    numberProject["projectId"] = 7;
    auto noPayload = kFindingPayload;
    noPayload.erase("payload");
    for (const auto& shape : {numberProject, noPayload}) p.publish(shape, p.credentials());
    EXPECT_EQ(p.lines.size(), 2u);
    for (const auto& line : p.lines)
        EXPECT_EQ(line, std::pair(LogLevel::error,
                                  std::string("cloudEventPayload produced unexpected shape \u2014 skipping publish")));
    // exchanges stays zero, so none of the three calls reached the HTTP layer.
    EXPECT_EQ(p.http->exchanges, 0);
}

TEST(QevCloudPublisher, FailuresReachTheLog) {
    struct Row {
        int status;
        std::string answer;
        std::string endpoint;
        std::string line;
    };
    // A 403 folds the server message into the role hint, a 200 reply lacking id is incomplete, and
    // an endpoint without a scheme fails as an invalid endpoint.
    const Row rows[] = {
        {403, R"({"message":"nope"})", "",
         "cloud publish failed for rev-1: Cloud forbidden (403) \u00b7 nope. Role too low (e.g. member cannot "
         "mint/admin/org)."},
        {200, R"({"timestamp":"t","type":"x"})", "",
         "cloud publish failed for rev-1: Cloud returned an incomplete Team response."},
        {200, "{}", "cloud.example.com",
         "cloud publish failed for rev-1: Enter a valid http(s) cloud endpoint before enrolling this computer."},
    };
    for (const auto& row : rows) {
        // A fresh fixture per row keeps status, answer and logged lines from carrying over between
        // rows.
        PublishCloud p;
        p.status = row.status;
        p.answer = row.answer;
        p.publish(kFindingPayload, p.credentials(row.endpoint));
        ASSERT_EQ(p.lines.size(), 1u);
        EXPECT_EQ(p.lines[0], std::pair(LogLevel::error, row.line));
    }
}

}  // namespace
