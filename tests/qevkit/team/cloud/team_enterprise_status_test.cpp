/*
 * Checks TeamEnterpriseStatus::fromJson on a minimal document and on spoiled copies of it.
 * enterpriseMinimal gives a small document that decodes, with unknown keys mixed in. Tests show
 * which optional parts stay empty and that a null part equals an absent one. They also show that a
 * missing required field, a null or wrongly typed value, or a bad list element makes the whole
 * decode fail.
 */
#include "qevkit/team/cloud/team_enterprise_status.h"

#include <gtest/gtest.h>

namespace {

using qevkit::TeamEnterpriseStatus;

nlohmann::json enterpriseMinimal() {
    return nlohmann::json::parse(R"({
      "teamId": "t", "posture": "zero-knowledge", "extra": 1,
      "content": {"serverCanDecrypt": false, "serverCanUnwrapTeamKeys": false, "extra": 1},
      "storage": {"driver": "pg", "appendOnlyRecords": true},
      "controls": {"roleGatedInvites": true, "wrappedKeyRotation": true, "deviceRevocation": true,
                   "metadataAudit": true, "siemExport": false, "oidcEnrollment": false, "saml": false, "scim": false},
      "offboarding": {"deviceRevocationRequired": true, "idpDeprovisioningAutoRevokes": false}})");
}

TEST(TeamEnterpriseStatus, DecodingTable) {
    const auto minimal = TeamEnterpriseStatus::fromJson(enterpriseMinimal());
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->identity, std::nullopt);
    EXPECT_EQ(minimal->controls.presenceStream, std::nullopt);
    EXPECT_EQ(minimal->storage.driver, "pg");

    // A null transport decodes the same as no transport.
    auto nullTransport = enterpriseMinimal();
    nullTransport["transport"] = nullptr;
    EXPECT_EQ(TeamEnterpriseStatus::fromJson(nullTransport), minimal);
    // An empty identity object still counts as present, so the result differs from the minimal
    // one.
    auto emptyIdentity = enterpriseMinimal();
    emptyIdentity["identity"] = nlohmann::json::object();
    const auto withIdentity = TeamEnterpriseStatus::fromJson(emptyIdentity);
    ASSERT_TRUE(withIdentity);
    EXPECT_TRUE(withIdentity->identity);
    EXPECT_NE(withIdentity, minimal);

    struct Row {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
    };
    // Each row breaks one field, and any single break turns the result into nullopt.
    const Row rows[] = {
        {"scim missing", [](auto& j) { j["controls"].erase("scim"); }},
        {"appendOnly null", [](auto& j) { j["storage"]["appendOnlyRecords"] = nullptr; }},
        {"ttl as text",
         [](auto& j) {
             j["identity"] = {{"deviceTokenTtlMs", "5"}};
         }},
        {"hierarchy with a number",
         [](auto& j) {
             j["bylaw"] = {{"hierarchy", {"enterprise", 2}}};
         }},
        {"transport not an object", [](auto& j) { j["transport"] = true; }},
    };
    for (const auto& row : rows) {
        auto json = enterpriseMinimal();
        row.spoil(json);
        EXPECT_EQ(TeamEnterpriseStatus::fromJson(json), std::nullopt) << row.name;
    }
}

}  // namespace
