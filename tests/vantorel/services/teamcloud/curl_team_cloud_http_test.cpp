/*
 * Tests CurlTeamCloudHttp against a loopback HTTPS server signed by a throwaway CA. HttpsTeamCloud
 * registers GET and POST handlers for /v1/org and a /moved redirect, and records every request it
 * receives under a mutex. The first test checks that the client trusts only the CA file it is
 * given and sends the bearer header. It also checks that a bodiless POST carries no Content-Type
 * and that a 302 comes back as an error. The second test drives perform() directly to check the
 * byte cap and cancellation by stop token.
 */
#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_cloud_request.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_env.h"

namespace {

using qevkit::TeamCloudClientError;
namespace TeamFrame = qevkit::TeamCloudFrame;

struct HttpsTeamCloud {
    // Two unrelated CAs: the server is signed by ca, and stranger is used to build a client that
    // must not trust it.
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "team");
    testsupport::ThrowawayCa stranger =
        testsupport::ThrowawayCa::makeIn(testsupport::TestEnv::current().root, "stranger");
    testsupport::LoopbackHttps peer{ca};
    // Handlers run on the server's threads, so every read of seen takes this mutex.
    std::mutex mutex;
    std::vector<httplib::Request> seen;

    HttpsTeamCloud() {
        peer.server.Get("/v1/org", [this](const httplib::Request& req, httplib::Response& res) {
            keep(req);
            res.set_content(R"({"ok":true})", "application/json");
        });
        peer.server.Post("/v1/org", [this](const httplib::Request& req, httplib::Response& res) {
            keep(req);
            res.set_content(R"({"ok":true})", "application/json");
        });
        peer.server.Get("/moved", [this](const httplib::Request& req, httplib::Response& res) {
            keep(req);
            // The redirect points at a real route, so a client that followed it would add a
            // request to seen.
            res.set_redirect(peer.url("/v1/org"), 302);
        });
        peer.start();
    }
    void keep(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        seen.push_back(req);
    }
};

TEST(CurlTeamCloudHttp, CertificatesAreCheckedAndRedirectsNotFollowed) {
    HttpsTeamCloud cloud;
    vantorel::CurlTeamCloudHttp trusted(cloud.ca.caFile);
    ASSERT_TRUE(TeamFrame::send(trusted, {.url = cloud.peer.url("/v1/org"), .bearer = "tok"}));
    ASSERT_TRUE(TeamFrame::send(trusted, {.url = cloud.peer.url("/v1/org"), .method = "POST", .bearer = "tok"}));
    {
        std::lock_guard lock(cloud.mutex);
        ASSERT_EQ(cloud.seen.size(), 2u);
        // A POST with no body is sent without a Content-Type header.
        EXPECT_FALSE(cloud.seen[1].has_header("Content-Type"));
        EXPECT_EQ(cloud.seen[1].get_header_value("Authorization"), "Bearer tok");
    }

    vantorel::CurlTeamCloudHttp untrusted(cloud.stranger.caFile);
    const auto refused = TeamFrame::send(untrusted, {.url = cloud.peer.url("/v1/org"), .bearer = "tok"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, TeamCloudClientError::Kind::transport);
    EXPECT_EQ(refused.error().transportError.kind, qevkit::TeamCloudTransportError::Kind::certificate);

    const auto moved = TeamFrame::send(trusted, {.url = cloud.peer.url("/moved"), .bearer = "tok"});
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), TeamCloudClientError::http(302, "request was rejected"));
    std::lock_guard lock(cloud.mutex);
    // The three requests are the two /v1/org calls and /moved. The redirect target was never
    // requested.
    EXPECT_EQ(cloud.seen.size(), 3u);  // nothing reached the address it pointed to
}

TEST(CurlTeamCloudHttp, StopAndCap) {
    HttpsTeamCloud cloud;
    vantorel::CurlTeamCloudHttp http(cloud.ca.caFile);
    qevkit::TeamCloudHttpRequest request{.method = "GET", .url = cloud.peer.url("/v1/org")};
    // A cap of 3 bytes is below the 11-byte reply body {"ok":true}, so the transfer fails as
    // tooLarge.
    const auto capped = http.perform(request, 3, nullptr, {});
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error().kind, qevkit::TeamCloudTransportError::Kind::tooLarge);
    std::stop_source stop;
    // The stop is requested before perform runs, so the call ends as cancelled.
    stop.request_stop();
    const auto stopped = http.perform(request, 1024, nullptr, stop.get_token());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, qevkit::TeamCloudTransportError::Kind::cancelled);
}

}  // namespace
