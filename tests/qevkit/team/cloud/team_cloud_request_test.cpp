#include "qevkit/team/cloud/team_cloud_request.h"

#include <gtest/gtest.h>

#include "support/team/loopback_team_cloud_http.h"

namespace {

namespace TeamCloudAuthHandler = qevkit::TeamCloudAuthHandler;
using qevkit::TeamCloudAuthPolicy;
using qevkit::TeamCloudClientError;
using qevkit::TeamCloudRequest;
namespace Frame = qevkit::TeamCloudFrame;
using ErrorKind = TeamCloudClientError::Kind;

struct FrameCloud {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;

    FrameCloud() {
        cloud.server.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.set_content(R"({"fine":true,"extra":1})", "application/json");
        });
        cloud.server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.set_content(req.body.empty() ? "{}" : req.body, "application/json");
        });
        // answer registers a GET route with a fixed status; an empty body sets no content, so
        // /empty204 and /s600 reply with no body at all.
        const auto answer = [this](const std::string& path, int status, std::string body) {
            cloud.server.Get(path, [this, status, body](const httplib::Request& req, httplib::Response& res) {
                cloud.record(req);
                res.status = status;
                if (!body.empty()) res.set_content(body, "text/plain");
            });
        };
        answer("/empty204", 204, "");
        answer("/s199", 199, R"({"message":"early"})");
        answer("/s300", 300, R"({"message":"choose"})");
        answer("/s409", 409, R"({"message":"  taken  "})");
        answer("/s502", 502, "<html><body>Bad gateway</body></html>");
        answer("/s400", 400, R"({"message":""})");
        answer("/s600", 600, "");
        answer("/notjson", 200, "not json");
        cloud.server.Get("/moved", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.set_redirect(cloud.endpoint("/ok"), 302);
        });
        // The reply is kReplyCap bytes plus two quotes, so it is valid JSON yet just over the cap;
        // this route records nothing.
        cloud.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\"" + std::string(TeamCloudRequest::kReplyCap, 'x') + "\"", "application/json");
        });
        cloud.start();
    }
    std::expected<nlohmann::json, TeamCloudClientError> get(const std::string& path,
                                                            std::optional<std::string> bearer = {}) {
        // Leaving bearer empty sends no Authorization header.
        return Frame::send(http, {.url = cloud.endpoint(path), .bearer = std::move(bearer)});
    }
};

// A body-less GET carries neither Content-Type nor a bearer, while a POST with a body and a bearer
// carries both.
TEST(TeamCloudFrame, HeadersFollowWhatIsSent) {
    FrameCloud f;
    ASSERT_TRUE(f.get("/ok"));
    auto withBody = Frame::send(
        f.http,
        {.url = f.cloud.endpoint("/echo"), .method = "POST", .body = nlohmann::json{{"a", 1}}, .bearer = "tok en"});
    ASSERT_TRUE(withBody);
    EXPECT_EQ((*withBody)["a"], 1);
    const auto received = f.cloud.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FALSE(received[0].has_header("Content-Type"));
    EXPECT_FALSE(received[0].has_header("Authorization"));
    EXPECT_EQ(received[0].get_header_value("Accept"), "application/json");
    EXPECT_EQ(received[1].get_header_value("Content-Type"), "application/json");
    // The bearer follows "Bearer " verbatim, inner space included.
    EXPECT_EQ(received[1].get_header_value("Authorization"), "Bearer tok en");
    EXPECT_EQ(received[1].body, R"({"a":1})");
}

TEST(TeamCloudFrame, AnswersByStatusAndBody) {
    FrameCloud f;
    struct Row {
        const char* path;
        TeamCloudClientError error;
    };
    // An empty 204 and a non-JSON 200 are both malformed. Other statuses outside the 2xx range
    // keep a JSON message as sent, spaces included, and an empty JSON message stays empty. A
    // non-JSON or empty body gets "request was rejected".
    const Row rows[] = {
        {"/empty204", TeamCloudClientError::of(ErrorKind::malformedResponse)},
        {"/notjson", TeamCloudClientError::of(ErrorKind::malformedResponse)},
        {"/s199", TeamCloudClientError::http(199, "early")},
        {"/s300", TeamCloudClientError::http(300, "choose")},
        {"/s409", TeamCloudClientError::http(409, "  taken  ")},
        {"/s502", TeamCloudClientError::http(502, "request was rejected")},
        {"/s400", TeamCloudClientError::http(400, "")},
        {"/s600", TeamCloudClientError::http(600, "request was rejected")},
        // A redirect is not followed: the bearer never reaches a second address.
        {"/moved", TeamCloudClientError::http(302, "request was rejected")},
    };
    for (const auto& row : rows) {
        const auto reply = f.get(row.path, "secret");
        ASSERT_FALSE(reply) << row.path;
        EXPECT_EQ(reply.error(), row.error) << row.path;
    }
    // No recorded request targets /ok, so the 302 from /moved was reported rather than followed.
    for (const auto& r : f.cloud.received()) EXPECT_NE(r.path, "/ok");
}

TEST(TeamCloudFrame, RepliesAboveTheCapAreRefused) {
    FrameCloud f;
    const auto reply = f.get("/big");
    ASSERT_FALSE(reply);
    // The oversize reply surfaces as a transport error of kind tooLarge, not as a decoded value.
    EXPECT_EQ(reply.error().kind, ErrorKind::transport);
    EXPECT_EQ(reply.error().transportError.kind, qevkit::TeamCloudTransportError::Kind::tooLarge);
}

TEST(TeamCloudFrame, SecretsNeverGoToPlainHttpOffThisComputer) {
    testsupport::LoopbackTeamCloudHttp http;
    // Both addresses are plain http and not loopback; a bearer and a body flagged
    // bodyCarriesSecret are each refused as insecureEndpoint.
    for (const char* url : {"http://10.0.0.1/v1/org", "http://example.invalid/v1/org"}) {
        const auto withBearer = Frame::send(http, {.url = url, .bearer = "secret"});
        ASSERT_FALSE(withBearer);
        EXPECT_EQ(withBearer.error().kind, ErrorKind::insecureEndpoint) << url;
        const auto withInvite = Frame::send(
            http,
            {.url = url, .method = "POST", .body = nlohmann::json{{"inviteCode", "x"}}, .bodyCarriesSecret = true});
        ASSERT_FALSE(withInvite);
        EXPECT_EQ(withInvite.error().kind, ErrorKind::insecureEndpoint) << url;
    }
    // exchanges is zero, so the refusals happened before any HTTP exchange.
    EXPECT_EQ(http.exchanges, 0);
}

TEST(TeamCloudFrame, OperatorMessages) {
    struct Row {
        TeamCloudClientError error;
        std::string message;
    };
    // Known statuses get a label and a hint. The message is trimmed ("  taken  " becomes "taken")
    // and joined with a middle dot, and an empty message drops that part. An unknown status such
    // as 600 falls back to "Cloud returned HTTP".
    const Row rows[] = {
        {TeamCloudClientError::http(409, "  taken  "),
         "Cloud conflict (409) \u00b7 taken. Invite already used, name taken, or device already enrolled."},
        {TeamCloudClientError::http(502, "request was rejected"),
         "Cloud server error (502) \u00b7 request was rejected. Check Railway logs / readiness."},
        {TeamCloudClientError::http(400, ""), "Cloud returned HTTP 400"},
        {TeamCloudClientError::http(600, "x"), "Cloud returned HTTP 600 \u00b7 x"},
        {TeamCloudClientError::http(401, ""),
         "Cloud unauthorized (401). Device bearer rejected — re-enroll or use soft paths for presence only."},
        {TeamCloudClientError::http(429, "slow"), "Cloud rate limited (429) \u00b7 slow. Wait and retry."},
        {TeamCloudClientError::partlySaved(2, 5, -25308),
         "The keyring saved 2 of 5 team keys on this computer, then refused the rest (status -25308). The saved keys "
         "stay, and the rest are fetched from your team again next time. Unlock the keyring, or allow access when the "
         "desktop asks, then try again."},
        {TeamCloudClientError::of(ErrorKind::invalidEndpoint),
         "Enter a valid http(s) cloud endpoint before enrolling this computer."},
        {TeamCloudClientError::transport({qevkit::TeamCloudTransportError::Kind::timeout, "x"}),
         "The team cloud could not be reached (timed out)."},
    };
    for (const auto& row : rows) EXPECT_EQ(row.error.message(), row.message);
}

TEST(TeamCloudFrame, JudgingAFailure) {
    const auto unauthorized = TeamCloudClientError::http(401, "gone");
    // Under the soft policy a 401 only retries and leaves the flag false; under standard it asks
    // for a new invite and sets the flag.
    EXPECT_EQ(TeamCloudAuthHandler::outcome(unauthorized, TeamCloudAuthPolicy::soft),
              (qevkit::TeamCloudAuthOutcome{"Presence auth hiccup (HTTP 401). Retrying without disconnecting — "
                                            "re-enroll only if this persists.",
                                            false}));
    EXPECT_EQ(TeamCloudAuthHandler::outcome(unauthorized, TeamCloudAuthPolicy::standard),
              (qevkit::TeamCloudAuthOutcome{
                  "This device credential expired or was revoked. Paste a new one-use invite to reconnect.", true}));
    // A 403 is passed through as its own message with the flag false under both policies.
    const auto forbidden = TeamCloudClientError::http(403, "");
    for (const auto policy : {TeamCloudAuthPolicy::soft, TeamCloudAuthPolicy::standard})
        EXPECT_EQ(TeamCloudAuthHandler::outcome(forbidden, policy),
                  (qevkit::TeamCloudAuthOutcome{forbidden.message(), false}));
}

}  // namespace
