/*
 * Tests UpdatePolicy's dotted-version comparison, its upgrade decision and the ordered checks
 * admit makes on an offered update. Several offers break two rules at once, so the refusal
 * expected for them shows which rule admit checks first.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/trust/update_policy.h"

namespace {

namespace UpdatePolicy = appupdate::UpdatePolicy;
using appupdate::EnclosureRefusal;
using appupdate::OfferedUpdate;
using RK = EnclosureRefusal::Kind;

TEST(UpdatePolicy, ComparesDottedVersions) {
    struct Case {
        const char *a, *b;
        int expected;
    };
    // The cases show the following: missing trailing components count as zero, components compare
    // as numbers (10 > 9), a "b1" suffix changes nothing, empty equals "0", a negative component
    // sorts lower, an empty component is skipped and a leading "+" is ignored.
    const Case cases[] = {{"1.2", "1.2.0", 0}, {"1.10", "1.9", 1}, {"2.0b1", "2.0", 0}, {"", "0", 0},
                          {"1.-1", "1", -1},   {"1..2", "1.2", 0}, {"+3", "3", 0},      {"1.2", "1.3", -1}};
    for (const auto& c : cases) EXPECT_EQ(UpdatePolicy::compareVersions(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(UpdatePolicy, DecidesUpgrades) {
    // Same version, and build " 42 " beats "41" once the spaces around it are ignored.
    EXPECT_TRUE(UpdatePolicy::isUpgrade("1.2", " 42 ", "1.2", "41"));
    // When both builds are numbers the build decides: 9 < 10 refuses even though 1.3 > 1.2.
    EXPECT_FALSE(UpdatePolicy::isUpgrade("1.3", "9", "1.2", "10"));
    // With builds that are not numbers, the version decides: 1.3 > 1.2 is an upgrade, while an
    // equal 1.2 below is not.
    EXPECT_TRUE(UpdatePolicy::isUpgrade("1.3", "x", "1.2", "y"));
    EXPECT_FALSE(UpdatePolicy::isUpgrade("1.2", "x", "1.2", "y"));
    EXPECT_FALSE(UpdatePolicy::isUpgrade("1.2", "5", "1.2", "5"));
}

// Offer of remote 2.0 build 20 over local 1.0 build 10, expecting the host shown, with no minimum
// system version against a system version of 2.36; the signature defaults to non-empty text.
OfferedUpdate offerOf(std::string url, std::string signature = "c2ln") {
    return {"2.0",        "20",  "1.0", "10", std::move(url), std::move(signature), "updates.example.com",
            std::nullopt, "2.36"};
}

TEST(UpdatePolicy, AdmitsInItsOrder) {
    struct Case {
        OfferedUpdate offer;
        std::optional<EnclosureRefusal> expected;
    };
    auto older = offerOf("http://updates.example.com/v.tgz");
    older.remoteVersion = "0.9";
    older.remoteBuild = "9";
    auto needsNewer = offerOf("https://updates.example.com/v.tgz");
    needsNewer.minimumSystemVersion = "2.40";
    auto blankMinimum = offerOf("https://updates.example.com/v.tgz");
    blankMinimum.minimumSystemVersion = "   ";
    auto sameMinimum = offerOf("https://updates.example.com/v.tgz");
    sameMinimum.minimumSystemVersion = "2.36.0";
    // Order shown by the cases: upgrade first (older carries an http address yet gets
    // notAnUpgrade), then scheme before signature, then signature before payload type. Letter case
    // in the host and extension does not matter, an address with no extension gives an empty
    // detail, a blank minimum counts as none, and "2.36.0" meets a system version of 2.36.
    const Case cases[] = {
        {offerOf("https://UPDATES.example.com/Vantorel-2.0.TGZ"), std::nullopt},
        {offerOf("http://updates.example.com/v.tgz", ""), EnclosureRefusal{RK::insecureTransport, "http", {}}},
        {offerOf("https://updates.example.com/v.zip", ""), EnclosureRefusal{RK::missingSignature, {}, {}}},
        {offerOf("https://updates.example.com/v.zip"), EnclosureRefusal{RK::unsupportedPayload, "zip", {}}},
        {offerOf("https://updates.example.com/download"), EnclosureRefusal{RK::unsupportedPayload, "", {}}},
        {offerOf("https://cdn.example.com/v.tgz"), EnclosureRefusal{RK::foreignHost, "cdn.example.com", {}}},
        {older, EnclosureRefusal{RK::notAnUpgrade, "0.9 (build 9)", "1.0 (build 10)"}},
        {needsNewer, EnclosureRefusal{RK::needsNewerSystem, "2.40", {}}},
        {blankMinimum, std::nullopt},
        {sameMinimum, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = UpdatePolicy::admit(c.offer);
        if (c.expected) {
            ASSERT_FALSE(result) << c.offer.enclosureUrl;
            EXPECT_EQ(result.error(), *c.expected) << c.offer.enclosureUrl;
        } else {
            EXPECT_TRUE(result) << c.offer.enclosureUrl;
        }
    }
    // The scheme match ignores case; an empty host and a file address are both not secure.
    EXPECT_TRUE(UpdatePolicy::isSecure("HTTPS://example.com/"));
    EXPECT_FALSE(UpdatePolicy::isSecure("https:///path"));
    EXPECT_FALSE(UpdatePolicy::isSecure("file:///etc/passwd"));
}

}  // namespace
