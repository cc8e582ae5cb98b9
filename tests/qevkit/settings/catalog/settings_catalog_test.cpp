/*
 * Tests the settings catalogue. It checks the tab enum's raw values and titles, and how titles and
 * leads change with the assistant name and tone through L10n. It checks the per-repository rows
 * built from review records, the standing raw mapping, and the roots suggested from a discovery
 * result. The fixture parses JSON records from the "seats/" fixtures into QevReview, then
 * overwrites repoRoot and createdAt, so each test decides which review is newest under each root.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/settings/catalog/settings_repo_row.h"
#include "qevkit/settings/catalog/settings_suggested_roots.h"
#include "qevkit/settings/catalog/settings_tab.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using Standing = SettingsRepoRow::Standing;

// Raw values must be exact. A different case, a leading space, a snake_case spelling or an unknown
// word each give no tab.
TEST(SettingsTabs, TakeExactlyTheTenRawValuesInButtonOrder) {
    const char* raws[] = {"profile", "general", "notifications", "ivu",       "zephraai",
                          "review",  "bylaw",   "ides",          "teamCloud", "exportTrust"};
    ASSERT_EQ(SettingsTabs::all.size(), std::size(raws));
    for (size_t i = 0; i < std::size(raws); ++i) {
        EXPECT_EQ(SettingsTabs::raw(SettingsTabs::all[i]), raws[i]);
        EXPECT_EQ(SettingsTabs::fromRaw(raws[i]), SettingsTabs::all[i]);
        // Each title key is "vl.settings.tab." followed by the raw value.
        EXPECT_EQ(SettingsTabs::titleKey(SettingsTabs::all[i]), std::string("vl.settings.tab.") + raws[i]);
        EXPECT_FALSE(SettingsTabs::symbol(SettingsTabs::all[i]).empty());
    }
    for (const char* other : {"Review", "", " review", "REVIEW", "team_cloud", "settings"})
        EXPECT_EQ(SettingsTabs::fromRaw(other), std::nullopt) << other;
}

TEST(SettingsTabs, TitlesAndLeadsFollowTheAssistantNameAndTheTone) {
    // Uses the English floor table, so the expected titles are the English ones.
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    EXPECT_EQ(SettingsTabs::title(SettingsTab::review, l10n), "Review");
    EXPECT_EQ(SettingsTabs::title(SettingsTab::ivu, l10n), "Ivu");
    l10n.setAssistantName("Mira");
    // Only the ivu tab's title follows the assistant name once one is set.
    EXPECT_EQ(SettingsTabs::title(SettingsTab::ivu, l10n), "Mira");
    EXPECT_EQ(l10n.t("vl.settings.tabLabel", {{"tab", SettingsTabs::title(SettingsTab::ivu, l10n)}}), "Settings: Mira");

    const std::string plainLead = SettingsTabs::lead(SettingsTab::notifications, l10n);
    const std::string reviewLead = SettingsTabs::lead(SettingsTab::review, l10n);
    // The vibe tone changes the notifications lead; the review lead stays the same.
    l10n.setTone(Tone::vibe);
    EXPECT_NE(SettingsTabs::lead(SettingsTab::notifications, l10n), plainLead);
    EXPECT_TRUE(SettingsTabs::lead(SettingsTab::notifications, l10n).starts_with("What pings you"));
    // Leads without a vibe wording stay as they are.
    EXPECT_EQ(SettingsTabs::lead(SettingsTab::review, l10n), reviewLead);
}

class SettingsRepoRows : public ::testing::Test {
protected:
    // A fixture record of the seats' set, filed under `root` at `second`.
    QevReview record(const std::string& name, const std::string& root, int second) {
        // parseReview is given a ManualClock instead of the system clock.
        ManualClock clock;
        auto review = QevService::parseReview(testsupport::readFile(testsupport::fixturePath("seats/" + name)),
                                              root + "/.qev/findings/" + name, {}, clock);
        // A failed parse is reported but still yields an empty review, so the test goes on to its
        // remaining checks.
        EXPECT_TRUE(review) << name;
        QevReview out = review.value_or(QevReview{});
        out.repoRoot = root;
        // createdAt is 1'700'000'000 plus `second` seconds, so `second` alone orders the reviews.
        out.createdAt = TimePoint(std::chrono::seconds(1'700'000'000 + second));
        return out;
    }
    std::string root(const std::string& name) { return testsupport::TestEnv::current().root + "/" + name; }
    // Cache for canonical root paths, rooted at the test home.
    QevService::CanonicalRootCache canonical{testsupport::TestEnv::current().home};
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
};

TEST_F(SettingsRepoRows, OnlyTheNewestReviewDecidesTheStanding) {
    const std::string a = root("alpha"), b = root("beta"), c = root("gamma"), d = root("delta");
    const std::vector<QevReview> reviews = {
        record("complete_clean.json", a, 1),
        record("panel_incomplete.json", a, 5),  // newest of alpha: partial, older clean
        record("complete_clean.json", a, 3),
        // Two of beta at the same instant: the first in the list wins.
        record("findings_of_a_failed_seat.json", b, 7),
        record("complete_clean.json", b, 7),
        record("seed_complete.json", c, 2),
    };
    // Rows follow the given roots in order, duplicates included. "delta/" keeps its trailing slash
    // in `root`, yet its name is "delta".
    const auto rows = SettingsRepoRow::rows({a, b, c, d + "/", a}, reviews, canonical);
    ASSERT_EQ(rows.size(), 5u);
    struct Expected {
        std::string name;
        int count;
        Standing standing;
    } expected[] = {{"alpha", 3, Standing::partial},
                    {"beta", 2, Standing::withFindings},
                    {"gamma", 1, Standing::neverOpened},
                    {"delta", 0, Standing::neverOpened},
                    {"alpha", 3, Standing::partial}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].reviewCount, expected[i].count) << i;
        EXPECT_EQ(rows[i].standing, expected[i].standing) << i;
    }
    // A root listed twice produces equal rows.
    EXPECT_EQ(rows[0], rows[4]);
    EXPECT_EQ(rows[0].newest, TimePoint(std::chrono::seconds(1'700'000'005)));
    // A root with nothing on record.
    EXPECT_EQ(rows[3].root, d + "/");
    EXPECT_EQ(rows[3].newest, std::nullopt);
    // No newest review reads as "never". Otherwise the line starts with "newest " and contains a "
    // · " separator.
    EXPECT_EQ(rows[3].newestLine("UTC", l10n), "never");
    EXPECT_EQ(SettingsRepoRow::accessibilityWord(rows[3].standing, l10n), "never reviewed");
    EXPECT_TRUE(rows[0].newestLine("UTC", l10n).starts_with("newest ")) << rows[0].newestLine("UTC", l10n);
    EXPECT_NE(rows[0].newestLine("UTC", l10n).find(" · "), std::string::npos);
}

TEST(SettingsRepoStanding, RawValuesAreZeroToThree) {
    // Only 0 through 3 map to a standing; 4 and -1 give none.
    EXPECT_EQ(SettingsRepoRow::standingFromRaw(0), Standing::neverOpened);
    EXPECT_EQ(SettingsRepoRow::standingFromRaw(3), Standing::clean);
    EXPECT_EQ(SettingsRepoRow::standingFromRaw(4), std::nullopt);
    EXPECT_EQ(SettingsRepoRow::standingFromRaw(-1), std::nullopt);
}

TEST(SettingsSuggestedRoots, KeepUnwatchedProjectsWithAReviewStoreInOrder) {
    DiscoveryResult result;
    // A project is kept only when its third field is false and its fourth is true, so "a" and "d"
    // stay in input order. Missing watched roots are never suggested.
    result.projects = {
        {"/h/a", "a", false, true}, {"/h/b", "b", true, true}, {"/h/c", "c", false, false}, {"/h/d", "d", false, true}};
    result.missingWatchedRoots = {"/h/gone"};
    EXPECT_EQ(SettingsSuggestedRoots::from(result), (std::vector<std::string>{"/h/a", "/h/d"}));
}

}  // namespace
}  // namespace qevkit
