#include "qevkit/team/cloud/team_enrolment.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "support/team/loopback_team_cloud_http.h"

namespace {

using qevkit::TeamCloudClientError;
using EnrolErrorKind = qevkit::TeamCloudClientError::Kind;
namespace Vocabulary = qevkit::TeamTokenVocabulary;

struct EnrolCloud {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    qevkit::KeychainPrimitives calls = qevkit::KeychainPrimitives::over(keychain);
    // The handler reads status and answer per request, so each row sets them before calling enrol.
    int status = 200;
    // The extra key shows that unknown reply fields are tolerated.
    std::string answer = R"({"deviceToken":"vld_tok","deviceId":"dev-1","memberId":"mem-1","teamId":"team-1",)"
                         R"("role":"owner","extra":true})";

    EnrolCloud() {
        cloud.server.Post("/api/v1/enroll", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.status = status;
            res.set_content(answer, "application/json");
        });
        cloud.start();
    }
    std::expected<qevkit::TeamDeviceCredentials, TeamCloudClientError> enrol(std::string name = "",
                                                                             std::string handle = "") {
        return qevkit::enrolDevice(http, calls, {cloud.endpoint("/api/"), "vli_abc", name, handle});
    }
};

TEST(TeamEnrolment, EnrolsAndStoresTheCredentials) {
    EnrolCloud e;
    const auto enrolled = e.enrol();
    ASSERT_TRUE(enrolled) << enrolled.error().message();
    const auto received = e.cloud.received();
    ASSERT_EQ(received.size(), 1u);
    // The invite travels in the body, not as a bearer header.
    EXPECT_FALSE(received[0].has_header("Authorization"));
    const auto body = nlohmann::json::parse(received[0].body);
    EXPECT_EQ(body["inviteCode"], "vli_abc");
    // An empty name is sent as "This computer" and an empty handle is left out.
    EXPECT_EQ(body["deviceName"], "This computer");
    EXPECT_FALSE(body.contains("handle"));
    // The public key is sent as base64 of 64 bytes and matches the 32-byte private key in the
    // returned credentials.
    const auto sentKey = qevkit::Base64::decodeStrict(body["publicKey"].get<std::string>());
    ASSERT_TRUE(sentKey);
    EXPECT_EQ(sentKey->size(), 64u);
    EXPECT_EQ(enrolled->privateKey.size(), 32u);
    EXPECT_EQ(qevkit::TeamCrypto::publicKeyOf(enrolled->privateKey), *sentKey);
    EXPECT_EQ(enrolled->deviceToken, "vld_tok");
    EXPECT_EQ(enrolled->endpoint, e.cloud.endpoint("/api/"));
    // The endpoint is stored with its trailing slash, yet a lookup without the slash finds the
    // same credentials.
    EXPECT_EQ(qevkit::TeamDeviceVault::active(e.cloud.endpoint("/api"), e.calls).value(), *enrolled);

    // A name of one space is sent unchanged, so only an empty name gets the default.
    ASSERT_TRUE(e.enrol(" ", "@me"));
    const auto second = nlohmann::json::parse(e.cloud.received()[1].body);
    EXPECT_EQ(second["deviceName"], " ");
    EXPECT_EQ(second["handle"], "@me");
}

TEST(TeamEnrolment, FailuresSaveNothing) {
    struct Row {
        int status;
        std::string answer;
        TeamCloudClientError error;
    };
    // A 409 keeps the server message, and a 500 with an empty body gets the stock text. A 200
    // reply without role is malformed.
    const Row rows[] = {
        {409, R"({"message":"invite used"})", TeamCloudClientError::http(409, "invite used")},
        {500, "", TeamCloudClientError::http(500, "request was rejected")},
        {200, R"({"deviceToken":"t","deviceId":"d","memberId":"m","teamId":"x"})",
         TeamCloudClientError::of(EnrolErrorKind::malformedResponse)},
    };
    for (const auto& row : rows) {
        EnrolCloud e;
        e.status = row.status;
        e.answer = row.answer;
        const auto enrolled = e.enrol();
        ASSERT_FALSE(enrolled);
        EXPECT_EQ(enrolled.error(), row.error);
        // Whatever the failure, nothing is saved in the vault.
        EXPECT_EQ(qevkit::TeamDeviceVault::active(e.cloud.endpoint("/api"), e.calls).value(), std::nullopt);
    }
}

TEST(TeamEnrolment, NothingIsSentWhenItCannotBeKept) {
    EnrolCloud e;
    // An ftp endpoint is invalid and plain http to a non-loopback address is insecure; both are
    // refused.
    const auto badScheme = qevkit::enrolDevice(e.http, e.calls, {"ftp://x", "vli_abc", "", ""});
    EXPECT_EQ(badScheme.error().kind, EnrolErrorKind::invalidEndpoint);
    const auto plainHttp = qevkit::enrolDevice(e.http, e.calls, {"http://10.0.0.1/", "vli_abc", "", ""});
    EXPECT_EQ(plainHttp.error().kind, EnrolErrorKind::insecureEndpoint);
    // With no keyring the credentials could not be kept, so enrolment stops before sending.
    e.keychain->setUnavailable(true);
    const auto locked = e.enrol();
    EXPECT_EQ(locked.error(), TeamCloudClientError::keychainStatus(EnrolErrorKind::deviceKeychainUnreadable,
                                                                   qevkit::KeychainStatus::noKeyring));
    // Zero exchanges confirms that none of the three attempts sent a request.
    EXPECT_EQ(e.http.exchanges, 0);
}

TEST(TeamEnrolment, PastedTokens) {
    struct Row {
        const char* text;
        std::optional<std::string> message;
    };
    // Text is trimmed before it is judged, and the prefix check is case-sensitive, so VLI_abc
    // reads as a bootstrap secret. vlx is too short, while vlabcdef passes.
    const Row rows[] = {
        {" \n ", "Invite code required."},
        {"vli_x", std::nullopt},
        {"vld_anything",
         "That looks like a device bearer (vld_\u2026). Enroll needs an invite (vli_\u2026). Mint with: bash "
         "scripts/mint-invite.sh \u2014 or create an invite after another computer is enrolled as owner/admin."},
        {"abc",
         "That looks like a bootstrap secret, not an invite. Bootstrap creates teams (operator only). Enroll needs "
         "vli_\u2026 from mint-invite.sh or an enrolled admin."},
        {"VLI_abc",
         "That looks like a bootstrap secret, not an invite. Bootstrap creates teams (operator only). Enroll needs "
         "vli_\u2026 from mint-invite.sh or an enrolled admin."},
        {"vlx", "Invite code too short. Expect vli_\u2026 from mint-invite.sh or Team admin."},
        {"vlabcdef", std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(Vocabulary::enrollValidationError(row.text), row.message) << row.text;
    // kind also trims, and empty text is other.
    EXPECT_EQ(Vocabulary::kind(" vli_a "), Vocabulary::Kind::invite);
    EXPECT_EQ(Vocabulary::kind(""), Vocabulary::Kind::other);
}

}  // namespace
