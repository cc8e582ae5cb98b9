/*
 * Tests the input model that the vault is compiled from. It covers the task-ledger line grammar,
 * how bylaw scopes are put into a fixed rank order, which changes alter the source key the
 * compiler uses to skip unchanged input, and how watch roots become one project each with their
 * own reviews. Each test builds values through the vaulttest fixture or directly, and checks the
 * derived fields.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/vault/model/vault_input.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

using qevkit::VaultLedgerRow;
using State = qevkit::VaultLedgerRow::State;

TEST(VaultLedgerTest, OpenRowsFollowTheGrammarWhateverTheLineEnds) {
    struct Case {
        const char* text;
        std::vector<std::pair<State, std::string>> rows;
    };
    // Only lines of the form "- [ ] ", "- [~] " or "- [!] " followed by text become open rows.
    // Done rows, blank text, indented lines, a box with no space after it and "*" bullets are all
    // skipped.
    const std::vector<Case> cases = {
        {"- [ ] Write the migration", {{State::notStarted, "Write the migration"}}},
        {"- [~] Port the parser\n- [!] Waiting on review\n",
         {{State::inFlight, "Port the parser"}, {State::blocked, "Waiting on review"}}},
        {"- [x] Ship it\n- [ ] \t \n  - [ ] Indented\n- [ ]Tight\n* [ ] Star bullet", {}},
        // Saved with CR LF, and with lone CRs: rows, not one row running to the end.
        {"- [ ] One\r\n- [~] Two\r\n", {{State::notStarted, "One"}, {State::inFlight, "Two"}}},
        {"- [!] One\r- [ ] Two\r", {{State::blocked, "One"}, {State::notStarted, "Two"}}},
    };
    for (const auto& c : cases) {
        // The ledger path is copied onto each row, which is why every row below reports the same
        // ledger path.
        const auto rows = qevkit::VaultLedger::openRows(c.text, "docs/a.tasks.md", std::nullopt);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].state, c.rows[i].first);
            EXPECT_EQ(rows[i].text, c.rows[i].second);
            EXPECT_EQ(rows[i].ledger, "docs/a.tasks.md");
        }
    }
}

TEST(VaultBylawsTest, ScopesAreNormalisedToThreeInRankOrder) {
    using qevkit::VaultBylawRank;
    const auto receipts = qevkit::VaultReceipts::unmeasured("x");
    // With no scopes given, the result still has three slots, each marked not present.
    const qevkit::VaultBylaws none({}, receipts);
    ASSERT_EQ(none.scopes.size(), 3u);
    EXPECT_FALSE(none.scopes[0].present);
    // Device is given first and two Group scopes follow. The result is ordered enterprise, group,
    // device, the first Group wins, and the absent Enterprise slot is filled in as not present.
    const qevkit::VaultBylaws given({{VaultBylawRank::device, true, "1", "D", "", "h", {}},
                                     {VaultBylawRank::group, true, "1", "first", "", "g1", {}},
                                     {VaultBylawRank::group, true, "1", "second", "", "g2", {}}},
                                    receipts);
    EXPECT_EQ(given.scopes[0].rank, VaultBylawRank::enterprise);
    EXPECT_FALSE(given.scopes[0].present);
    EXPECT_EQ(given.scopes[1].title, "first");
    EXPECT_EQ(given.scopes[2].title, "D");
    EXPECT_EQ(qevkit::vaultReceiptState("notOnThisMac"), qevkit::VaultReceiptState::notOnThisMac);
    // State names are matched exactly, so a capitalised spelling is rejected.
    EXPECT_EQ(qevkit::vaultReceiptState("Current"), std::nullopt);
}

TEST(VaultInputTest, TheSourceKeyCoversWhatReachesTheNotesAndNothingElse) {
    const auto base = [] {
        return vaulttest::input({vaulttest::project(
            "/w/alpha", "Alpha",
            {vaulttest::review("/w/alpha", "Alpha", vaulttest::kNow - 60, vaulttest::Outcome::clean)},
            {{"d1", "Use one lockfile", "active", vaulttest::at(vaulttest::kNow), std::nullopt, false}})});
    };
    const std::string key = base().sourceKey();
    // The key is 64 characters long and is the same when computed again from equal input.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(base().sourceKey(), key);

    auto bodyOnly = base();
    // Changes that do not reach the rendered notes: scope body text, the law's capture time, an
    // empty doc reference, and a later time on the same day.
    bodyOnly.bylaws.scopes[2].body = "changed";
    EXPECT_EQ(bodyOnly.sourceKey(), key);
    auto captured = base();
    captured.bylaws = vaulttest::law(vaulttest::kNow - 5);
    EXPECT_EQ(captured.sourceKey(), key);
    auto emptyRef = base();
    emptyRef.projects[0].decisions[0].docRef = "";
    EXPECT_EQ(emptyRef.sourceKey(), key);
    auto laterSameDay = base();
    laterSameDay.now += std::chrono::minutes(5);
    EXPECT_EQ(laterSameDay.sourceKey(), key);

    auto hashed = base();
    // Changes that do reach the notes: a scope's hash, the time zone (which can move the day
    // boundary), and shipped commits going from not read to read, even as an empty list.
    hashed.bylaws.scopes[2].hash = "other";
    EXPECT_NE(hashed.sourceKey(), key);
    auto otherZone = base();
    otherZone.timeZone = "Pacific/Kiritimati";
    EXPECT_NE(otherZone.sourceKey(), key);
    auto read = base();
    read.projects[0].shipped = qevkit::VaultRead<std::vector<qevkit::VaultCommit>>::read({});
    EXPECT_NE(read.sourceKey(), key);
}

TEST(VaultInputTest, ProjectsComeOncePerRootWithTheirOwnReviews) {
    namespace fs = std::filesystem;
    const std::string home = testsupport::TestEnv::current().home;
    const std::string outer = home + "/w/outer";
    const std::string inner = outer + "/inner";
    auto kept = vaulttest::review(outer, "", vaulttest::kNow - 10, vaulttest::Outcome::clean, 1);
    auto newer = vaulttest::review(outer, "Outer", vaulttest::kNow, vaulttest::Outcome::clean, 2);
    auto nested = vaulttest::review(inner, "Inner", vaulttest::kNow, vaulttest::Outcome::clean, 3);
    fs::create_directories(outer + "/.qev/findings");
    // Only the older review's file exists, so the newer review's source cannot be stat'ed.
    testsupport::writeFile(kept.path, "{}");  // newer's file is missing: unstatable
    const auto listing = [](const std::string&) {
        return qevkit::QevFindingsListing(qevkit::QevFindingsListing::RefusedSymlink{"/x/.qev"});
    };
    // "~/w/outer/" and outer name the same folder once the home directory is expanded and the
    // trailing slash dropped, leaving two projects. The inner root gets its own project and its
    // own review, even though it lies inside outer.
    const auto projects = qevkit::VaultProject::fromWatchRoots({"~/w/outer/", outer, inner}, {kept, nested, newer}, {},
                                                               vaulttest::english(), home, listing);
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].root, outer);
    // The oldest review has an empty name, so the project name comes from the newest review, which
    // also comes first in the list.
    EXPECT_EQ(projects[0].name, "Outer");
    ASSERT_EQ(projects[0].reviews.size(), 2u);
    EXPECT_EQ(projects[0].reviews[0]->id, "r2");
    EXPECT_EQ(projects[0].listing.key(), "unmeasured:the review store is a link and was not read (/x/.qev)");
    // The stamp for the missing review file ends in "|unstatable", and the VaultInput built from
    // these projects reports that.
    EXPECT_TRUE(projects[0].sourceStamps[1].ends_with("|unstatable"));
    EXPECT_FALSE(projects[0].sourceStamps[0].ends_with("|unstatable"));
    EXPECT_EQ(projects[1].reviews.size(), 1u);
    const auto in = qevkit::VaultInput(vaulttest::at(vaulttest::kNow), "UTC", projects, vaulttest::law(), std::nullopt,
                                       qevkit::L10n::shared());
    EXPECT_TRUE(in.hasUnstatableSource());
}

}  // namespace
