/*
 * Tests the cloud readiness probe and the explicit corpus fetch. Probe::parse turns an HTTP status
 * and body into a result. Probe::check builds the readiness address, sends it through a
 * TeamCloudHttp and retries once on a transport failure, choosing its failure text by whether the
 * host is this computer. ScriptedProbeHttp replays queued answers in order and records each
 * request; the corpus test uses a local server instead.
 */
#include "qevkit/team/cloud/team_cloud_probe.h"

#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_corpus_fetch.h"
#include "support/team/loopback_team_cloud_http.h"

namespace {

using qevkit::TeamCloudProbeResult;
namespace Probe = qevkit::TeamCloudProbe;
using ProbeStatus = qevkit::TeamCloudProbeResult::Status;

// Answers from a list, one per attempt: a transport failure or a reply.
struct ScriptedProbeHttp final : qevkit::TeamCloudHttp {
    // Each perform takes the first answer and removes it, so tests queue one answer per attempt
    // that check will make.
    std::vector<std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError>> answers;
    std::vector<qevkit::TeamCloudHttpRequest> requests;
    std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> perform(
        const qevkit::TeamCloudHttpRequest& request, std::int64_t, const ChunkSink*, std::stop_token) override {
        requests.push_back(request);
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

TEST(TeamCloudProbe, ParseTable) {
    const std::string url = "https://c.example/ready";
    struct Row {
        long status;
        std::string body;
        TeamCloudProbeResult result;
    };
    // Every undecodable or wrongly shaped body maps to this one unavailable result.
    const auto invalid = TeamCloudProbeResult{
        ProbeStatus::unavailable, "Cloud responded, but its readiness contract is invalid.", {}, {}, {}};
    // A non-200 status names the code and URL. status must be exactly the string "ready". Storage,
    // service and posture are kept when they are strings, and storage is added to the detail; a
    // non-string storage is dropped.
    const Row rows[] = {
        {503,
         "",
         {ProbeStatus::unavailable, "Cloud returned HTTP 503 at " + url + "; expected a ready response.", {}, {}, {}}},
        {200, R"({"status":"ready"})", {ProbeStatus::ready, "Enterprise cloud ready", {}, {}, {}}},
        {200,
         R"({"status":"ready","storage":"pg","service":"s","posture":"p"})",
         {ProbeStatus::ready, "Enterprise cloud ready \u00b7 storage pg", "pg", "s", "p"}},
        {200, R"({"status":"ready","storage":5})", {ProbeStatus::ready, "Enterprise cloud ready", {}, {}, {}}},
        {200, R"({"status":"READY"})", invalid},
        {200, R"({"status":true})", invalid},
        {200, R"({})", invalid},
        {200, R"([1])", invalid},
        {200, "", invalid},
    };
    for (const auto& row : rows) EXPECT_EQ(Probe::parse(row.body, row.status, url), row.result) << row.body;
}

TEST(TeamCloudProbe, RetriesOnceWhenNothingAnswered) {
    using Transport = qevkit::TeamCloudTransportError;
    ScriptedProbeHttp http;
    // An endpoint without a scheme is refused before any request is made.
    EXPECT_EQ(Probe::check("cloud.example", http).detail, "Enter a valid http(s) cloud endpoint.");
    EXPECT_TRUE(http.requests.empty());

    http.answers = {std::unexpected(Transport{Transport::Kind::connection, ""}),
                    qevkit::TeamCloudHttpReply{200, R"({"status":"ready"})"}};
    // The first attempt fails to connect and the second is answered, so check reports ready after
    // two requests to the same readiness URL.
    EXPECT_EQ(Probe::check("http://10.0.0.9:7/api", http).status, ProbeStatus::ready);
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[0].url, "http://10.0.0.9:7/api/ready");
    // The probe request carries exactly one header.
    EXPECT_EQ(http.requests[0].headers.size(), 1u);

    struct Row {
        const char* endpoint;
        std::string detail;
    };
    // Loopback hosts, in any letter case, get the hint to start the cloud locally; any other host
    // gets the network hint.
    const Row rows[] = {
        {"http://LocalHost:9",
         "Cloud unavailable at http://LocalHost:9/ready. Start `cloud` with `npm run build && npm "
         "start`, then choose Check cloud."},
        {"http://[::1]:9",
         "Cloud unavailable at http://[::1]:9/ready. Start `cloud` with `npm run build && npm start`, "
         "then choose Check cloud."},
        {"https://c.example",
         "Cloud unavailable at https://c.example/ready. Check your network connection, then choose Check cloud; "
         "if it stays unavailable, ask whoever runs your team’s cloud."},
    };
    for (const auto& row : rows) {
        // Both attempts fail, so check gives the unavailable text for that host.
        http.answers = {std::unexpected(Transport{}), std::unexpected(Transport{})};
        EXPECT_EQ(Probe::check(row.endpoint, http).detail, row.detail);
    }
}

TEST(TeamCorpusFetch, BytesAsTheyCame) {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    int status = 200;
    cloud.server.Get("/v1/ivu/explicit-corpus", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        if (status != 200) res.set_content(R"({"message":"no"})", "application/json");
    });
    cloud.start();
    const qevkit::TeamDeviceCredentials c{.endpoint = cloud.endpoint(), .deviceToken = "tok"};
    // A 200 with no body comes back as an empty string, the bytes as they came.
    EXPECT_EQ(qevkit::TeamCorpusFetch::fetchIvuExplicitCorpus(http, c), std::string());
    status = 403;
    const auto refused = qevkit::TeamCorpusFetch::fetchIvuExplicitCorpus(http, c);
    // The server's "message" is not carried into the error; the text comes from the 403 status
    // alone.
    EXPECT_EQ(refused.error(), qevkit::TeamCloudClientError::http(403, ""));
    EXPECT_EQ(refused.error().message(), "Cloud forbidden (403). Role too low (e.g. member cannot mint/admin/org).");
    const qevkit::TeamDeviceCredentials remote{.endpoint = "http://10.0.0.1", .deviceToken = "tok"};
    // A plain-http remote endpoint is refused as insecureEndpoint.
    EXPECT_EQ(qevkit::TeamCorpusFetch::fetchIvuExplicitCorpus(http, remote).error().kind,
              qevkit::TeamCloudClientError::Kind::insecureEndpoint);
}

}  // namespace
