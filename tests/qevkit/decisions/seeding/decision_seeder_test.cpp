/*
 * Tests how commit subjects become candidate decisions. The checks cover which subjects qualify,
 * how the title and document reference are taken from them, how candidates are ordered,
 * de-duplicated and capped, and which exact reference form counts as canonical. A final case runs
 * the audit service over a real repository's history and seeds from it.
 */
#include <gtest/gtest.h>

#include "qevkit/decisions/seeding/decision_seeder.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/live/audit/audit_service.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "support/decisions/decision_test_repo.h"

namespace {

using qevkit::SeedCommit;
namespace DecisionSeeder = qevkit::DecisionSeeder;

// Qualifying subjects either cite a document reference or give a reason after an em dash; a plain
// hyphen does not count. The title drops the type prefix, with any scope and "!". A chore with a
// dash, a plain feature and a merge are not seeded.
TEST(DecisionSeederTest, SubjectsBecomeCandidatesByTheirRules) {
    struct Case {
        std::string subject;
        bool seeded;
        std::optional<std::string> docRef;
        std::string title;
    };
    const std::string dash = "\u2014";
    const std::vector<Case> cases = {
        {"feat(cache): adopt write-through caching per docs/0042", true, "docs/0042",
         "adopt write-through caching per docs/0042"},
        {"Refactor: move parsing into its own module, see doc 17", true, "docs/17",
         "move parsing into its own module, see doc 17"},
        {"fix!: drop the legacy importer " + dash + " it corrupted timestamps", true, std::nullopt,
         "drop the legacy importer " + dash + " it corrupted timestamps"},
        {"perf(db)!: batch inserts " + dash + " one transaction per import", true, std::nullopt,
         "batch inserts " + dash + " one transaction per import"},
        {"fix(docs/42):", true, "docs/42", "fix(docs/42):"},
        {"feat: add an export button", false, {}, ""},
        {"chore: bump version " + dash + " release 2", false, {}, ""},
        {"Merge branch 'feature/docs-42'", false, {}, ""},
        {"feat: split the parser - see notes", false, {}, ""},
        {"   feat: leading spaces per docs/0042", true, "docs/0042", "leading spaces per docs/0042"},
        {"feat(docs/0042): scoped", true, "docs/0042", "scoped"},
        {"feat: see docs 1234", true, "docs/1234", "see docs 1234"},
        {"feat: see docs-1234", false, {}, ""},
        {"feat: see docs/7", false, {}, ""},
        {"feat: see docs/12345", true, "docs/1234", "see docs/12345"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every sha shares the same first 12 characters, so each id is the same "seed-" prefix.
        // The trailing slash on the repo root is removed.
        const SeedCommit commit{"/repo/", "abcdef0123456789" + std::to_string(n++), decisiontest::at(1000), c.subject};
        const auto found = DecisionSeeder::candidates({commit}, 10);
        ASSERT_EQ(found.size(), c.seeded ? 1u : 0u) << c.subject;
        if (!c.seeded) continue;
        EXPECT_EQ(found[0].docRef, c.docRef) << c.subject;
        EXPECT_EQ(found[0].title, c.title) << c.subject;
        EXPECT_EQ(found[0].id, "seed-abcdef012345");
        EXPECT_EQ(found[0].repoRoot, "/repo");
        EXPECT_EQ(found[0].origin, qevkit::DecisionOrigin::gitHistory);
    }
}

// Candidates that cite a document come first, then newer before older, then by id. The same sha
// seen in a second repo is kept once, from the first commit listed.
TEST(DecisionSeederTest, CandidatesOrderStrongestThenNewestThenIdAndTheFirstCommitWins) {
    const std::string dash = "\u2014";
    const std::vector<SeedCommit> commits = {
        {"/a", "aaaaaaaaaaaa1", decisiontest::at(100), "feat: A per docs/0001"},
        {"/a", "bbbbbbbbbbbb1", decisiontest::at(200), "feat: B " + dash + " why"},
        {"/a", "cccccccccccc1", decisiontest::at(300), "feat: C per docs/0003"},
        {"/b", "cccccccccccc1", decisiontest::at(300), "feat: C again per docs/0003"},
        {"/a", "000000000000", decisiontest::at(100), "feat: Z per docs/0009"},
    };
    const auto found = DecisionSeeder::candidates(commits, 10);
    std::vector<std::string> titles;
    for (const auto& r : found) titles.push_back(r.title);
    // C is the only referenced commit at 300. Z and A tie at 100, and Z's all-zero id sorts first.
    // B has only a dash reason, so it comes last.
    EXPECT_EQ(titles, (std::vector<std::string>{"C per docs/0003", "Z per docs/0009", "A per docs/0001",
                                                "B " + dash + " why"}));
    EXPECT_EQ(found[0].repoRoot, "/a");
    // The second argument caps the count, and 0 yields nothing.
    EXPECT_EQ(DecisionSeeder::candidates(commits, 2).size(), 2u);
    EXPECT_TRUE(DecisionSeeder::candidates(commits, 0).empty());
}

TEST(DecisionSeederTest, OnlyTheExactCanonicalReferenceIsAccepted) {
    // Surrounding spaces are trimmed. The form is lowercase "docs/" followed by digits only; 0042
    // passes, while 7 and 12345 are refused.
    EXPECT_EQ(DecisionSeeder::canonicalDocRef("  docs/0042 "), "docs/0042");
    for (const char* bad : {"DOCS/0042", "docs/0042.md", "doc/0042", "docs/42a", "docs/12345", "docs/7", ""})
        EXPECT_FALSE(DecisionSeeder::canonicalDocRef(bad)) << bad;
}

// Four commits with explicit times: the chore is skipped, and the document-citing commit leads
// although it is not the newest.
TEST(DecisionSeederTest, ARealHistoryIsSeededThroughTheAudit) {
    const std::string repo = decisiontest::makeRepository("seeded");
    const std::string dash = "\u2014";
    decisiontest::commitAll(repo, "feat: older reason " + dash + " because", "2025-01-01T10:00:00Z");
    decisiontest::commitAll(repo, "fix: cites docs/0007", "2025-01-02T10:00:00Z");
    decisiontest::commitAll(repo, "chore: nothing " + dash + " skip", "2025-01-03T10:00:00Z");
    decisiontest::commitAll(repo, "feat: newer reason " + dash + " because", "2025-01-04T10:00:00Z");
    auto runner = decisiontest::realRunner();
    qevkit::SystemClock clock;
    qevkit::GitWorkspaceCache git(*runner, clock);
    qevkit::AuditService audit(*runner, git, testsupport::TestEnv::current().home);
    // The audit supplies up to 200 commits from the repo, and the seeder keeps at most 40
    // candidates.
    const auto found = DecisionSeeder::candidates(audit.seedCommits({repo}, 200), 40);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].title, "cites docs/0007");
    EXPECT_EQ(found[1].title, "newer reason " + dash + " because");
    EXPECT_EQ(found[2].title, "older reason " + dash + " because");
    EXPECT_EQ(found[0].repoRoot, repo);
    // The id is built from the first 12 characters of the real sha.
    EXPECT_EQ(found[0].id, "seed-" + found[0].commitSha->substr(0, 12));
}

}  // namespace
