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

}  // namespace
