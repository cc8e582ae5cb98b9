/*
 * Tests the governance validation helpers: blank-text detection, the shape of a SHA-256 hex
 * digest, the exact wording of error messages, and the rules for event and claim identifiers.
 */
#include <gtest/gtest.h>

#include "qevkit/governance/events/governance_event_error.h"
#include "qevkit/governance/events/governance_identity.h"

namespace {

using qevkit::GovernanceEventError;
namespace Validation = qevkit::GovernanceEventValidation;

TEST(GovernanceValidationTest, RequireNonEmptyRefusesBlankTextsOnly) {
    // Blank covers the empty string, ASCII spaces, tabs and newlines, and also Unicode no-break
    // space and line separator. Text with any other character passes, even with spaces around it.
    for (const char* blank : {" ", "\t", "\n", "", "\u00a0\u2028"}) {
        const auto r = Validation::requireNonEmpty(blank, "projectId");
        ASSERT_FALSE(r) << blank;
        EXPECT_EQ(r.error(), GovernanceEventError::emptyField("projectId"));
    }
    EXPECT_TRUE(Validation::requireNonEmpty(" a ", "projectId"));
}

TEST(GovernanceValidationTest, Sha256HexTakesSixtyFourHexDigitsOfEitherCase) {
    struct Case {
        std::string text;
        bool hex;
    };
    std::string arabicIndic;
    // Each of these 64 characters is an Arabic-Indic digit three. Unicode treats them as digits,
    // but they must fail, because only ASCII 0-9, a-f and A-F count, and exactly 64 of them.
    for (int i = 0; i < 64; ++i) arabicIndic += "\u0663";
    const Case cases[] = {{std::string(63, 'a'), false},       {std::string(65, 'a'), false},
                          {std::string(63, 'a') + "g", false}, {std::string(64, 'A'), true},
                          {std::string(64, '0'), true},        {arabicIndic, false}};
    for (const auto& c : cases) EXPECT_EQ(Validation::isSHA256Hex(c.text), c.hex) << c.text;
}

TEST(GovernanceValidationTest, MessagesAreFixedEnglish) {
    // Messages are compared whole, so changing any wording breaks these tests and any caller
    // matching on the text.
    EXPECT_EQ(GovernanceEventError::emptyField("projectId").message(), "projectId must not be empty.");
    EXPECT_EQ(GovernanceEventError::invalidIdentifier("claimId").message(), "Invalid claimId.");
    EXPECT_EQ(GovernanceEventError::unsupportedSchemaVersion(1).message(),
              "Unsupported GovernanceEvent schema version 1.");
    EXPECT_EQ(GovernanceEventError::integrityMismatch("aa", "bb").message(),
              "Governance event integrity mismatch (expected aa, found bb).");
}

TEST(GovernanceValidationTest, IdentifiersFollowTheirRules) {
    struct Case {
        std::string input;
        std::optional<std::string> raw;
    };
    const Case cases[] = {{"  ev-1 \n", "ev-1"},
                          {"", std::nullopt},
                          {"   ", std::nullopt},
                          {"a/b", std::nullopt},
                          {"a\\b", std::nullopt},
                          {".", std::nullopt},
                          {"..", std::nullopt},
                          {"...", "..."},
                          {"a b:C.d", "a b:C.d"},
                          {std::string(200, 'x'), std::string(200, 'x')},
                          {std::string(201, 'x'), std::nullopt}};
    for (const auto& c : cases) {
        const auto id = qevkit::GovernanceEventID::make(c.input);
        ASSERT_EQ(id.has_value(), c.raw.has_value()) << c.input;
        if (id)
            EXPECT_EQ(id->rawValue(), *c.raw);
        else
            EXPECT_EQ(id.error(), GovernanceEventError::invalidIdentifier("eventId"));
    }
    // The error names the field of the identifier type, here claimId rather than eventId.
    EXPECT_EQ(qevkit::GovernanceClaimID::make("/").error(), GovernanceEventError::invalidIdentifier("claimId"));
    // 200 user-perceived characters of several code points each still pass.
    std::string flags;
    for (int i = 0; i < 200; ++i) flags += "e\u0301";
    EXPECT_TRUE(qevkit::GovernanceEventID::make(flags));
    EXPECT_FALSE(qevkit::GovernanceEventID::make(flags + "e"));
}

}  // namespace
