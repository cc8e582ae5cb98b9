/*
 * Tests the daily signal batch: SignalBatch emptiness and its JSON round trip, app facts gathered
 * from build info and an os-release file, and the SignalAllowList sanitizer. The sanitizer refuses
 * a batch whose identity fields are wrong and quietly drops bad values. Further tests cover the
 * sorted, pretty wire text and the text classifier. goodBatch supplies a valid batch, and each
 * case alters one part of it.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/signals/batch/signal_allow_list.h"
#include "qevkit/signals/batch/signal_batch.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using qevkit::SignalBatch;
using qevkit::SignalKind;
using qevkit::SignalSurface;
namespace SignalAllowList = qevkit::SignalAllowList;

// Canonical upper-case dashed form; below, a dashless form is refused and a lower-case one
// accepted.
constexpr const char* kBatchId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

json goodBatch() {
    return {{"schema", "vl.signals/1"},
            {"installId", kBatchId},
            {"day", "2026-12-14"},
            {"app",
             {{"product", "vl"},
              {"version", "14.2.1.7"},
              {"build", "120"},
              {"macOS", 14},
              {"cpu", "x86_64"},
              {"plan", "unmeasured"}}},
            {"perf", json::object()},
            {"usage", json::object()},
            {"errors", json::object()},
            {"proposals", json::object()},
            {"shared", json::array()}};
}

TEST(SignalBatch, EmptinessKeysAndDays) {
    // A batch counts as empty until some count is set, even a count of 0.
    SignalBatch batch("", "2026-12-14", {});
    EXPECT_TRUE(batch.isEmpty());
    batch.usage["radar"] = 0;
    EXPECT_FALSE(batch.isEmpty());
    EXPECT_EQ(SignalBatch::proposalKey(SignalSurface::ivu, SignalKind::missingFeature), "ivu.missingFeature");
    // 23:30 at -08:00 is 07:30 the next day in UTC, so day keys follow UTC and here roll over into
    // the next year.
    EXPECT_EQ(qevkit::SignalDay::key(*qevkit::IsoTimestamp::parseInternetDateTime("2025-12-31T23:30:00-08:00")),
              "2026-01-01");
    // A batch survives toJson then fromJson unchanged; a missing usage section, or a shared
    // surface in the wrong case, fails the parse.
    EXPECT_EQ(SignalBatch::fromJson(batch.toJson()), batch);
    auto noUsage = goodBatch();
    noUsage.erase("usage");
    EXPECT_FALSE(SignalBatch::fromJson(noUsage));
    auto capital = goodBatch();
    capital["shared"] = json::array({{{"surface", "Findings"}, {"kind", "perf"}, {"text", "x"}}});
    EXPECT_FALSE(SignalBatch::fromJson(capital));
}

TEST(SignalBatch, FactsFromTheBuildAndOsRelease) {
    const auto root = testsupport::TestEnv::current().root;
    testsupport::writeFile(root + "/os-release", "NAME=\"Debian\"\nVERSION_ID=\"12\"\n");
    // A CFBundleVersion given as a number is not taken, so version and build fall back to "0";
    // macOS takes VERSION_ID from the file.
    const auto facts =
        qevkit::SignalAppFacts::current(qevkit::SignalProduct::vl, {{"CFBundleVersion", 7}}, root + "/os-release");
    EXPECT_EQ(facts.version, "0");
    EXPECT_EQ(facts.build, "0");
    EXPECT_EQ(facts.macOS, 12);
    // cpu reflects the machine running the test.
    EXPECT_TRUE(facts.cpu == "x86_64" || facts.cpu == "arm64");
    // A missing os-release file gives 0.
    EXPECT_EQ(qevkit::SignalAppFacts::current(qevkit::SignalProduct::vl, {}, root + "/none").macOS, 0);
}

TEST(SignalAllowList, RefusesBatchesWithoutTheirIdentity) {
    // Each change breaks the identity: another schema, a dashless id, an unpadded day, app removed
    // (a null value means erase), or a foreign product.
    const std::vector<std::pair<const char*, json>> changes = {{"schema", "vl.signals/2"},
                                                               {"installId", "0F8FAD5BD9CB469FA16570867728950E"},
                                                               {"day", "2026-1-5"},
                                                               {"app", nullptr},
                                                               {"app", {{"product", "other"}}}};
    for (const auto& [key, value] : changes) {
        auto batch = goodBatch();
        if (value.is_null()) {
            batch.erase(key);
        } else {
            batch[key] = value;
        }
        EXPECT_FALSE(SignalAllowList::sanitize(batch)) << key << value.dump();
        EXPECT_FALSE(SignalAllowList::wireBytesFromJson(batch.dump())) << key;
    }
    // A lower-case id and a day with month 13 both pass, so only the pattern is checked.
    auto lower = goodBatch();
    lower["installId"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    lower["day"] = "2026-13-45";
    EXPECT_TRUE(SignalAllowList::sanitize(lower));
    // A top level that is not an object is refused.
    EXPECT_FALSE(SignalAllowList::wireBytesFromJson("[1,2]"));
}

TEST(SignalAllowList, DropsWhatFailsQuietly) {
    struct Case {
        const char* key;
        json input;
        json expected;
    };
    // usage keeps only known names with integer counts from 0 to 1,000,000 inclusive. perf allows
    // fractions, but memoryMB 2e9 is dropped while scanMs 1e9 stays. proposals keys must be known
    // lower-case surface.kind pairs.
    const Case cases[] = {
        {"usage", {{"radar", 3}, {"settings", 2}}, {{"radar", 3}}},
        {"usage", {{"radar", -1}}, json::object()},
        {"usage", {{"radar", 1000001}}, json::object()},
        {"usage", {{"radar", 2.5}}, json::object()},
        {"usage", {{"radar", "3"}}, json::object()},
        {"usage", {{"radar", true}}, json::object()},
        {"usage", {{"radar", 1000000}}, {{"radar", 1000000}}},
        {"perf", {{"memoryMB", 512.5}, {"scanMs", -1}}, {{"memoryMB", 512.5}}},
        {"perf", {{"memoryMB", 2e9}, {"scanMs", 1e9}}, {{"scanMs", 1e9}}},
        {"proposals", {{"radar.perf", 2}, {"radar.speed", 1}, {"Radar.perf", 1}}, {{"radar.perf", 2}}},
    };
    for (const auto& c : cases) {
        auto batch = goodBatch();
        batch[c.key] = c.input;
        // The batch still passes; only the bad entries go.
        EXPECT_EQ((*SignalAllowList::sanitize(batch))[c.key], c.expected) << c.key << c.input.dump();
    }
    // Each bad app field is dropped on its own while the batch passes: odd version shapes, a
    // seven-digit build, macOS out of range or not an integer, and cpu in upper case.
    const std::vector<std::pair<const char*, json>> appCases = {
        {"version", "14.2.1.7.9"}, {"version", "1.02345"}, {"build", "1234567"}, {"macOS", 9}, {"macOS", 100},
        {"macOS", 14.5},           {"macOS", true},        {"cpu", "ARM64"}};
    for (const auto& [key, value] : appCases) {
        auto batch = goodBatch();
        batch["app"][key] = value;
        const auto clean = SignalAllowList::sanitize(batch);
        ASSERT_TRUE(clean) << key;
        EXPECT_FALSE((*clean)["app"].contains(key)) << key << value.dump();
    }
    auto whole = goodBatch();
    // 14.0 counts as an integer and is written as "14"; unknown top-level keys are dropped, and a
    // missing perf or shared comes back empty.
    whole["app"]["macOS"] = 14.0;
    whole["debug"] = "x";
    whole.erase("perf");
    whole.erase("shared");
    const auto clean = *SignalAllowList::sanitize(whole);
    EXPECT_EQ(clean["app"]["macOS"].dump(), "14");
    EXPECT_FALSE(clean.contains("debug"));
    EXPECT_EQ(clean["perf"], json::object());
    EXPECT_EQ(clean["shared"], json::array());
}

TEST(SignalAllowList, SharedIdeasByCountAndScalars) {
    const auto idea = [](std::string text, const char* kind = "perf") {
        return json{{"surface", "radar"}, {"kind", kind}, {"text", std::move(text)}};
    };
    json many = json::array();
    for (int i = 0; i < 25; ++i) many.push_back(idea("idea " + std::to_string(i)));
    auto batch = goodBatch();
    batch["shared"] = many;
    // 25 ideas are cut to the first 20.
    EXPECT_EQ((*SignalAllowList::sanitize(batch))["shared"].size(), 20u);
    // 21 entries become 19: the cap of 20 applies first, then the idea with empty text is dropped.
    many = json::array({idea("", "perf")});
    for (int i = 0; i < 20; ++i) many.push_back(idea("ok"));
    batch["shared"] = many;
    EXPECT_EQ((*SignalAllowList::sanitize(batch))["shared"].size(), 19u);
    std::string emoji;
    for (int i = 0; i < 1000; ++i) emoji += "👍🏽";  // two scalars each
    // Text is limited to 2000 Unicode scalars. 2000 letters and 1000 emoji pairs pass, one more of
    // either fails, and kind "Perf" fails, leaving 2.
    batch["shared"] = json::array({idea(std::string(2000, 'a')), idea(std::string(2001, 'a')), idea(emoji),
                                   idea(emoji + "a"), idea("x", "Perf")});
    EXPECT_EQ((*SignalAllowList::sanitize(batch))["shared"].size(), 2u);
}

TEST(SignalAllowList, WireTextIsSortedPrettyAndUnescaped) {
    SignalBatch batch(kBatchId, "2026-12-14", {});
    batch.usage["radar"] = 1;
    // The wire text leaves the slash unescaped, sorts keys so "app" precedes "day", and spans
    // several lines.
    const auto wire = *SignalAllowList::wireBytes(batch);
    EXPECT_NE(wire.find("\"schema\": \"vl.signals/1\""), std::string::npos);
    EXPECT_LT(wire.find("\"app\""), wire.find("\"day\""));
    EXPECT_NE(wire.find('\n'), std::string::npos);
}

TEST(SignalsClassifier, SortsByTheTablesInOrder) {
    using qevkit::SignalsClassifier::classify;
    struct Case {
        const char* text;
        SignalSurface surface;
        SignalKind kind;
    };
    // Cases cover each surface and kind match, text with no match falling to other, and empty text
    // giving other for both.
    const Case cases[] = {
        {"The radar is slow", SignalSurface::radar, SignalKind::perf},
        {"Crash when I open a finding", SignalSurface::findings, SignalKind::reliability},
        {"Please add a dark mode", SignalSurface::other, SignalKind::missingFeature},
        {"The orb leaks my token", SignalSurface::ivu, SignalKind::security},
        {"my team review", SignalSurface::findings, SignalKind::other},
        {"", SignalSurface::other, SignalKind::other},
        {"Edit CLAUDE.md please", SignalSurface::bylaw, SignalKind::other},
        {"my daily note would be nice.", SignalSurface::vault, SignalKind::missingFeature},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify(c.text), std::make_pair(c.surface, c.kind)) << c.text;
    }
}

}  // namespace
