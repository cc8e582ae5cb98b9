/*
 * Checks how notification preferences are read from and saved to a JSON file in the support
 * folder. A missing file reads as absent. A file that fails any check reads as unreadable and
 * falls back to the calm defaults. A save writes the file with owner-only permissions and keeps
 * kinds the reader does not know. Each test goes through read and then inspects the Reading's kind
 * and value. A final table checks quiet-hours containment by minute of day, including a window
 * that wraps past midnight.
 */
#include "qevkit/notifications/policy/notification_preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace {

using namespace qevkit;
using Reading = NotificationPreferences::Reading;

// Every test shares the support folder from the test environment, and file is the path that read
// and save use there, so tests can place or damage that file directly.
struct PreferencesTest : ::testing::Test {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    std::string file = NotificationPreferences::path(support);
    // A complete, valid version-1 document with quiet hours off from minute 1320 to 480, that is
    // 22:00 to 08:00. Each unreadable case changes one field of it, so a failure can only come
    // from that change.
    nlohmann::json calmJson() {
        return nlohmann::json::parse(R"({"digestWindow":"hour","kinds":{},"projects":{},
            "quietHours":{"enabled":false,"endMinute":480,"letHighThrough":false,"startMinute":1320},"version":1})");
    }
};

TEST_F(PreferencesTest, NoFileIsAbsentAndCalmHasTheKindDefaults) {
    // Nothing in this test has written the file, so read reports absent rather than unreadable.
    EXPECT_EQ(NotificationPreferences::read(support).kind, Reading::Kind::absent);
    // calm() holds a default per kind: findingHigh alerts with both flags on, bylawDrift alerts
    // with both off, and laneBus goes to the digest.
    const auto& calm = NotificationPreferences::calm();
    EXPECT_EQ(calm.preference(NotificationKind::findingHigh),
              (KindPreference{NotificationDelivery::alert, true, true}));
    EXPECT_EQ(calm.preference(NotificationKind::bylawDrift),
              (KindPreference{NotificationDelivery::alert, false, false}));
    EXPECT_EQ(calm.preference(NotificationKind::laneBus), (KindPreference{NotificationDelivery::digest, false, false}));
}

TEST_F(PreferencesTest, SavesPrivatelyAndReadsBackWithUnknownKindsKept) {
    auto doc = calmJson();
    // A kind name with no matching NotificationKind; it must survive the read, change and save
    // round trip below.
    doc["kinds"]["futureKind"] = {{"badge", true}, {"delivery", "alert"}, {"sound", false}};
    testsupport::writeFile(file, doc.dump());
    auto reading = NotificationPreferences::read(support);
    ASSERT_EQ(reading.kind, Reading::Kind::loaded);
    NotificationPreferences p = reading.value;
    p.set({NotificationDelivery::off, false, false}, NotificationKind::laneBus);
    p.projects["shop"] = ProjectOverride::muted;
    ASSERT_TRUE(p.save(support));
    // The saved file must be private to its owner: masking off the type bits must leave exactly
    // 0600.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto again = NotificationPreferences::read(support);
    ASSERT_EQ(again.kind, Reading::Kind::loaded);
    // Equality covers both the changed laneBus entry and the muted project, so both were written
    // and parsed back.
    EXPECT_EQ(again.value, p);
    EXPECT_TRUE(again.value.kinds.contains("futureKind"));
}

TEST_F(PreferencesTest, UnusableFilesReadAsUnreadable) {
    // Each case breaks one rule: version 2, no quietHours, an unknown delivery "loud", an unknown
    // digest window "weekly", and a minute given as a string.
    std::vector<nlohmann::json> cases;
    auto v2 = calmJson();
    v2["version"] = 2;
    cases.push_back(v2);
    auto noQuiet = calmJson();
    noQuiet.erase("quietHours");
    cases.push_back(noQuiet);
    auto badDelivery = calmJson();
    badDelivery["kinds"]["laneBus"] = {{"badge", true}, {"delivery", "loud"}, {"sound", false}};
    cases.push_back(badDelivery);
    auto badWindow = calmJson();
    badWindow["digestWindow"] = "weekly";
    cases.push_back(badWindow);
    auto stringMinute = calmJson();
    stringMinute["quietHours"]["endMinute"] = "480";
    cases.push_back(stringMinute);
    for (const auto& doc : cases) {
        testsupport::writeFile(file, doc.dump());
        auto reading = NotificationPreferences::read(support);
        EXPECT_EQ(reading.kind, Reading::Kind::unreadable) << doc.dump();
        // On unreadable, the value is the calm defaults, not a partly parsed document.
        EXPECT_EQ(reading.value, NotificationPreferences::calm());
    }
    testsupport::writeFile(file, "{nope");
    EXPECT_EQ(NotificationPreferences::read(support).kind, Reading::Kind::unreadable);
}

// Removes the closing brace, pads with spaces and puts the brace back. For a dump of N bytes that
// gives N-1 + (kMaxBytes-N) + 1 = kMaxBytes bytes of still-valid JSON. The loaded result shows the
// cap is inclusive, and one more byte is refused.
TEST_F(PreferencesTest, TheByteCapIsExact) {
    std::string body = calmJson().dump();
    std::string padded = body.substr(0, body.size() - 1);
    padded += std::string(NotificationPreferences::kMaxBytes - body.size(), ' ') + "}";
    ASSERT_EQ(padded.size(), NotificationPreferences::kMaxBytes);
    testsupport::writeFile(file, padded);
    EXPECT_EQ(NotificationPreferences::read(support).kind, Reading::Kind::loaded);
    testsupport::writeFile(file, padded + " ");
    EXPECT_EQ(NotificationPreferences::read(support).kind, Reading::Kind::unreadable);
}

// A directory at the file's path makes the write fail. Save returns a false result with a
// non-empty reason and leaves the directory in place.
TEST_F(PreferencesTest, AFailedSaveIsReportedAndLeavesTheFile) {
    std::filesystem::create_directories(file);  // a folder where the file goes
    auto saved = NotificationPreferences::calm().save(support);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.error().reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Each row is enabled, start, end, minute and expected result. The start is inclusive and the end
// exclusive. The 22:00–08:00 window wraps midnight, so 22:00 and 07:59 are inside while 21:59 and
// 08:00 are not. The 09:00–17:00 window does not wrap. Equal start and end contain nothing, and a
// disabled window contains nothing even over 0–1439.
TEST(QuietHours, ContainsAsATable) {
    struct Case {
        bool enabled;
        int start, end, minute;
        bool inside;
    };
    const Case cases[] = {
        {true, 1320, 480, 21 * 60 + 59, false}, {true, 1320, 480, 22 * 60, true},
        {true, 1320, 480, 7 * 60 + 59, true},   {true, 1320, 480, 8 * 60, false},
        {true, 540, 1020, 8 * 60 + 59, false},  {true, 540, 1020, 9 * 60, true},
        {true, 540, 1020, 16 * 60 + 59, true},  {true, 540, 1020, 17 * 60, false},
        {true, 600, 600, 600, false},           {false, 0, 1439, 700, false},
    };
    for (const auto& c : cases) {
        QuietHours q{c.enabled, c.start, c.end, false};
        // contains takes the minute from the supplied function, which ignores the time point and
        // returns the row's minute.
        EXPECT_EQ(q.contains(TimePoint{}, [&](TimePoint) { return c.minute; }), c.inside)
            << c.start << "-" << c.end << " at " << c.minute;
    }
}

}  // namespace
