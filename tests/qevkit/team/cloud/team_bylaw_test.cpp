/*
 * Tests decoding of the effective-bylaw answer and the device acknowledgement call. A table of
 * edits to a minimal answer pins which fields are required and how strictly their types are
 * checked. The short hash texts show how the enterprise and group layers are labelled. The
 * acknowledgement test answers POST /v1/bylaws/device-ack from a local server whose status and
 * body change between calls.
 */
#include "qevkit/team/cloud/team_bylaw.h"

#include <gtest/gtest.h>

#include "support/team/loopback_team_cloud_http.h"

namespace {

using qevkit::TeamBylawEffectiveResponse;

// The smallest answer that decodes: a team id and an effective body with its hash.
nlohmann::json bylawMinimal() { return {{"teamId", "t"}, {"effective", {{"body", "b"}, {"hash", "h"}}}}; }

// A complete layer; each row removes or alters one of its fields.
nlohmann::json bylawLayer() {
    return {{"version", "1"}, {"title", "T"}, {"body", "B"}, {"bodyHash", "x"}, {"enforced", true}, {"updatedAt", 5}};
}

TEST(TeamBylaw, AnswerDecodingAndShortTexts) {
    const auto minimal = TeamBylawEffectiveResponse::fromJson(bylawMinimal());
    ASSERT_TRUE(minimal);
    // With no enterprise hash and no group layer, each short text is a middle dot.
    EXPECT_EQ(minimal->enterpriseHashShort(), "\u00b7");
    EXPECT_EQ(minimal->groupHashShort(), "\u00b7");

    struct Row {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        bool decodes;
    };
    const Row rows[] = {
        {"no effective", [](auto& j) { j.erase("effective"); }, false},
        {"no hash", [](auto& j) { j["effective"].erase("hash"); }, false},
        {"layer without bodyHash",
         [](auto& j) {
             j["group"] = bylawLayer();
             j["group"].erase("bodyHash");
         },
         false},
        {"updatedAt as text",
         [](auto& j) {
             j["group"] = bylawLayer();
             j["group"]["updatedAt"] = "5";
         },
         false},
        {"updatedAt fractional",
         [](auto& j) {
             j["group"] = bylawLayer();
             // updatedAt must be an integer, so text and fractions are both rejected.
             j["group"]["updatedAt"] = 1.5;
         },
         false},
        {"null scope and updatedBy",
         [](auto& j) {
             j["group"] = bylawLayer();
             j["group"]["scope"] = nullptr;
             j["group"]["updatedBy"] = nullptr;
         },
         true},
    };
    for (const auto& row : rows) {
        auto json = bylawMinimal();
        row.change(json);
        EXPECT_EQ(TeamBylawEffectiveResponse::fromJson(json).has_value(), row.decodes) << row.name;
    }

    auto hashes = bylawMinimal();
    hashes["effective"]["enterpriseHash"] = "abcdef123456";
    hashes["group"] = bylawLayer();
    const auto withLayers = *TeamBylawEffectiveResponse::fromJson(hashes);
    // The enterprise hash is cut to its first six characters after "E ", so "abcdef123456" shows
    // as "E abcdef". A group layer shows as just "G".
    EXPECT_EQ(withLayers.enterpriseHashShort(), "E abcdef");
    EXPECT_EQ(withLayers.groupHashShort(), "G");
    hashes["effective"]["enterpriseHash"] = "abc";
    // A hash shorter than six characters is shown whole.
    EXPECT_EQ(TeamBylawEffectiveResponse::fromJson(hashes)->enterpriseHashShort(), "E abc");
}

TEST(TeamBylaw, Acknowledgements) {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    int status = 200;
    std::string answer = "{}";
    cloud.server.Post("/v1/bylaws/device-ack", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.status = status;
        if (!answer.empty()) res.set_content(answer, "application/json");
    });
    cloud.start();
    const qevkit::TeamDeviceCredentials c{.endpoint = cloud.endpoint(), .teamId = "t", .deviceToken = "tok"};
    const auto ack = [&] {
        return qevkit::TeamBylaw::ackBylaw(http, c, "eff", std::nullopt, std::nullopt, std::nullopt);
    };
    ASSERT_TRUE(ack());
    // With every optional argument nullopt, only effectiveHash is sent.
    EXPECT_EQ(nlohmann::json::parse(cloud.received().back().body), (nlohmann::json{{"effectiveHash", "eff"}}));
    answer = R"({"ok":false})";
    // An ok field of false still succeeds, but an ok field that is not a boolean fails.
    EXPECT_TRUE(ack());
    answer = R"({"ok":"yes"})";
    EXPECT_FALSE(ack());
    status = 204;
    answer = "";
    // A 204 with no body fails.
    EXPECT_FALSE(ack());
    // An endpoint that is not a URL fails as invalidEndpoint.
    EXPECT_EQ(qevkit::TeamBylaw::fetchBylawEffective(http, {.endpoint = "nope"}).error().kind,
              qevkit::TeamCloudClientError::Kind::invalidEndpoint);
}

}  // namespace
