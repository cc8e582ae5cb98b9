/*
 * Table tests for turning a configured cloud endpoint into addresses, and for judging parsed URLs.
 * readinessURL trims whitespace, drops the query and fragment, lowercases the scheme, and treats a
 * final "ready" segment as the readiness path itself. serviceURL joins a path onto the same base.
 * carriesSecrets allows HTTPS or plain http to this computer. The host it judges is the one a
 * request would reach.
 */
#include "qevkit/team/cloud/team_cloud_endpoint.h"

#include <gtest/gtest.h>

namespace {

using qevkit::TeamCloudUrl;
namespace Endpoint = qevkit::TeamCloudEndpoint;

TEST(TeamCloudEndpoint, ReadinessAddressByPath) {
    struct Row {
        const char* endpoint;
        std::optional<std::string> ready;
    };
    // A final segment exactly "ready" is kept once. "already" is not that segment, so /ready is
    // appended to it.
    const Row rows[] = {
        {"https://cloud.example.com", "https://cloud.example.com/ready"},
        {"https://cloud.example.com/", "https://cloud.example.com/ready"},
        {"  https://cloud.example.com/api/ \n", "https://cloud.example.com/api/ready"},
        {"https://cloud.example.com/api/ready/", "https://cloud.example.com/api/ready"},
        {"https://cloud.example.com/already", "https://cloud.example.com/already/ready"},
        {"https://cloud.example.com:8443/api?x=1#top", "https://cloud.example.com:8443/api/ready"},
        {"HTTPS://cloud.example.com", "https://cloud.example.com/ready"},
        {"http://[::1]:9/x", "http://[::1]:9/x/ready"},
        {"cloud.example.com", std::nullopt},
        {"ftp://cloud.example.com", std::nullopt},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"https://host:port/", std::nullopt},
        {"https://cloud example.com", std::nullopt},
        {"http://a@10.0.0.1@127.0.0.1/", std::nullopt},
    };
    // An endpoint with no readiness address has no service address either.
    for (const auto& row : rows) {
        EXPECT_EQ(Endpoint::readinessURL(row.endpoint), row.ready) << row.endpoint;
        if (!row.ready) {
            EXPECT_EQ(Endpoint::serviceURL(row.endpoint, "v1/org"), std::nullopt) << row.endpoint;
        }
    }
}

TEST(TeamCloudEndpoint, ServiceAddressByPath) {
    struct Row {
        const char* endpoint;
        std::optional<std::string_view> path;
        const char* address;
    };
    // A trailing ready segment is stripped before the path is joined, and slashes at either end of
    // the path are trimmed. With no path the base alone comes back, while an empty path gives one
    // slash. Valid %XX escapes are kept; a space and a % not followed by two hex digits become %20
    // and %25.
    const Row rows[] = {
        {"https://c.example/api/ready", "v1/devices", "https://c.example/api/v1/devices"},
        {"https://c.example/api/", "v1/devices", "https://c.example/api/v1/devices"},
        {"https://c.example/api", "v1/devices", "https://c.example/api/v1/devices"},
        {"https://c.example", "/v1/org/", "https://c.example/v1/org"},
        {"https://c.example/ready", "v1/org", "https://c.example/v1/org"},
        {"https://c.example/api/?q=1", std::nullopt, "https://c.example/api"},
        {"https://c.example", std::nullopt, "https://c.example"},
        {"https://c.example", "", "https://c.example/"},
        {"https://c.example", "v1/devices/a%2Fb/revoke", "https://c.example/v1/devices/a%2Fb/revoke"},
        {"https://c.example", "v1/devices/a b%zz/revoke", "https://c.example/v1/devices/a%20b%25zz/revoke"},
    };
    for (const auto& row : rows) EXPECT_EQ(Endpoint::serviceURL(row.endpoint, row.path), row.address) << row.endpoint;
}

TEST(TeamCloudEndpoint, SecretsGoOnlyToHttpsOrThisComputer) {
    struct Row {
        const char* url;
        bool secrets;
    };
    const Row rows[] = {
        {"https://cloud.example.com/v1", true},
        {"http://127.0.0.1:8080/v1", true},
        {"http://[::1]:8080/v1", true},
        {"http://LOCALHOST/v1", true},
        {"http://10.0.0.1/v1", false},
        {"http://example.invalid/v1", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://user@127.0.0.1/", true},
    };
    for (const auto& row : rows) {
        const auto url = TeamCloudUrl::parse(row.url);
        ASSERT_TRUE(url) << row.url;
        EXPECT_EQ(url->carriesSecrets(), row.secrets) << row.url;
    }
}

// The host judged is the one the request goes to, however the text hides it.
TEST(TeamCloudEndpoint, TheHostJudgedIsTheHostSentTo) {
    struct Row {
        const char* url;
        std::optional<std::string> host;  // none: refused
        bool secrets = false;
    };
    // Text before "@" is user info, so the host is what follows it. A backslash, junk after
    // brackets, wrong slash counts and a port above 65535 are refused. Percent escapes, the short
    // form and the hex form all normalize to 127.0.0.1. An "@" after "#" or "?" is not user info.
    const Row rows[] = {
        {"http://127.0.0.1@evil.example/v1", "evil.example", false},
        {"http://127.0.0.1:80@evil.example/v1", "evil.example", false},
        {"http://127.0.0.1\\@evil.example/v1", std::nullopt},
        {"http://%31%32%37.0.0.1/v1", "127.0.0.1", true},
        {"http://127.1:8080/v1", "127.0.0.1", true},
        {"http://0x7f000001/v1", "127.0.0.1", true},
        {"HTTP://[::1]:8080/v1", "::1", true},
        {"http://[::1]x/v1", std::nullopt},
        {"http:/127.0.0.1/v1", std::nullopt},
        {"http:///127.0.0.1/v1", std::nullopt},
        {"http://127.0.0.1:99999/v1", std::nullopt},
        {"http://evil.example#@127.0.0.1/", "evil.example", false},
        {"http://evil.example?@127.0.0.1/", "evil.example", false},
    };
    for (const auto& row : rows) {
        const auto url = TeamCloudUrl::parse(row.url);
        // Compares the parsed host, or nullopt when parsing refused the URL.
        EXPECT_EQ(url ? std::optional(url->host) : std::nullopt, row.host) << row.url;
        if (url && row.host) {
            EXPECT_EQ(url->carriesSecrets(), row.secrets) << row.url;
        }
    }
}

TEST(TeamCloudEndpoint, QueryItemIsEncodedAndReplacesTheQuery) {
    // The old query and fragment are replaced by one item. Space, &, =, / and non-ASCII are
    // percent-encoded, the last as UTF-8 bytes.
    EXPECT_EQ(Endpoint::withQuery("https://c.example/v1/roster?old=1#f", "teamId", "a b&c=d/é"),
              "https://c.example/v1/roster?teamId=a%20b%26c%3Dd%2F%C3%A9");
}

}  // namespace
