/*
 * Tests VaultSources, which gathers a vault's inputs: git commits since an instant, task-ledger
 * rows under a project's docs folder, decisions grouped by watch root, and bylaw scopes with their
 * reach receipts. Each reader is checked on good data and on the cases it must skip or refuse.
 * wasRead() separates "read, found nothing" from "could not be read". The last test joins
 * everything: VS::input turns a Snapshot into a vault input, VS::withWork adds commits and ledger
 * rows through the process runner, and VaultCompiler writes the notes that are then checked. File
 * times are pinned with sourcesTouch, so the window checks do not depend on the clock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/sources/vault_sources.h"
#include "support/decisions/decision_test_repo.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

namespace fs = std::filesystem;
using qevkit::VaultCommit;
namespace VS = qevkit::VaultSources;

// Sets both access and modification time to the given whole second. AT_SYMLINK_NOFOLLOW stamps a
// link itself rather than its target, and a failure stops the calling test.
void sourcesTouch(const std::string& path, long long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(VaultSourcesTest, GitLogLinesParseOrAreSkipped) {
    // Each line holds a hash, epoch seconds and a subject, split on the separator byte. Only the
    // first two separators split, so the subject keeps its third. The line with a non-numeric
    // time, the line with only two fields and the empty line are all dropped, which leaves one
    // commit.
    const auto commits = VS::parseLog(
        "abc1234\x1F"
        "1741096800\x1F"
        "Fix: a\x1F"
        "b\nbad\x1Fnot-a-time\x1Fx\nonly\x1Fone\n\n");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], (VaultCommit{"abc1234",
                                       "Fix: a\x1F"
                                       "b",
                                       vaulttest::at(1'741'096'800)}));
}

TEST(VaultSourcesTest, CommitsOfTheDayComeFromGitOrAreNotRead) {
    const auto runner = decisiontest::realRunner();
    const std::string repo = decisiontest::makeRepository("repo");
    decisiontest::commitAll(repo, "yesterday's work", "2025-03-03T12:00:00Z");
    decisiontest::commitAll(repo, "today's work", "2025-03-04T14:00:00Z");
    const auto since = qevkit::VaultText::startOfDay(vaulttest::at(vaulttest::kNow), "UTC");
    // Only commits from the start of kNow's UTC day onward are taken, which leaves out the commit
    // named yesterday's work.
    const auto read = VS::commits(repo, since, *runner);
    ASSERT_TRUE(read.wasRead());
    ASSERT_EQ(read.value->size(), 1u);
    EXPECT_EQ(read.value->front().subject, "today's work");
    EXPECT_EQ(read.value->front().at, vaulttest::at(1'741'096'800));
    // A start one day after kNow finds nothing, yet the log is still read, so value holds an empty
    // list rather than nothing.
    EXPECT_EQ(VS::commits(repo, vaulttest::at(vaulttest::kNow + 86'400), *runner).value->size(), 0u);
    const std::string plain = testsupport::TestEnv::current().root + "/plain";
    fs::create_directories(plain);
    // A folder that is not a repository gives no value at all, as opposed to an empty list.
    EXPECT_FALSE(VS::commits(plain, since, *runner).wasRead());
    testsupport::writeFile(plain + "/.git", "gitdir: /nowhere\n");
    EXPECT_FALSE(VS::commits(plain, since, *runner).wasRead());  // git exits non-zero
}

TEST(VaultSourcesTest, LedgersAreReadWithinTheirWindowAndBounds) {
    const std::string root = testsupport::TestEnv::current().root + "/p";
    const long long now = vaulttest::kNow;
    // Only a and b should come back. old is eight days old against a seven-day window. big (over
    // 600,000 bytes), the uppercase name and the link c are left out, even though big and the
    // uppercase file carry a recent time.
    testsupport::writeFile(root + "/docs/b.tasks.md", "- [~] Second\n");
    testsupport::writeFile(root + "/docs/a.tasks.md", "- [ ] First\r\n- [!] Blocked\r\n");
    testsupport::writeFile(root + "/docs/old.tasks.md", "- [ ] Old\n");
    testsupport::writeFile(root + "/docs/big.tasks.md", "- [ ] Big\n" + std::string(600'000, ' '));
    testsupport::writeFile(root + "/docs/A.TASKS.MD", "- [ ] Shouted\n");
    fs::create_symlink(root + "/docs/b.tasks.md", root + "/docs/c.tasks.md");
    for (const char* name : {"a.tasks.md", "b.tasks.md", "big.tasks.md", "A.TASKS.MD"})
        sourcesTouch(root + "/docs/" + name, now - 3'600);
    // 8 × 86,400 = 691,200 seconds back, which lies before the 604,800-second window used below.
    sourcesTouch(root + "/docs/old.tasks.md", now - 8 * 86'400);
    const auto rows = VS::ledgerRows(root, vaulttest::at(now - 604'800));
    ASSERT_TRUE(rows.wasRead());
    std::vector<std::string> texts;
    for (const auto& row : *rows.value) texts.push_back(row.ledger + ":" + row.text);
    // Rows keep each ledger's line order and come a before b, though b was written first. The CR
    // of a's CR LF endings is stripped, and the box marker is not part of the text.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"docs/a.tasks.md:First", "docs/a.tasks.md:Blocked", "docs/b.tasks.md:Second"}));
    // changedAt comes from the modification time that sourcesTouch set.
    EXPECT_EQ(rows.value->front().changedAt, vaulttest::at(now - 3'600));

    // A project without a docs folder is read and simply yields no rows.
    EXPECT_EQ(VS::ledgerRows(testsupport::TestEnv::current().root + "/nodocs", vaulttest::at(0)).value->size(), 0u);
    const std::string linked = testsupport::TestEnv::current().root + "/linked";
    fs::create_directories(linked);
    fs::create_directory_symlink(root + "/docs", linked + "/docs");
    // When docs itself is a link to a directory, the ledgers are not read at all rather than
    // followed.
    EXPECT_FALSE(VS::ledgerRows(linked, vaulttest::at(0)).wasRead());
}

TEST(VaultSourcesTest, DecisionsAndTheLawBecomeWhatTheVaultShows) {
    using qevkit::DecisionStatus;
    const std::string home = testsupport::TestEnv::current().home;
    auto active = decisiontest::decision("a", "~/w/alpha/");
    active.firstDriftedAt = vaulttest::at(1);
    auto deferred = decisiontest::decision("b", home + "/w/alpha");
    deferred.firstDriftedAt = vaulttest::at(1);
    deferred.status = DecisionStatus{DecisionStatus::Case::deferred, "later", {}, vaulttest::at(2)};
    auto dismissed = decisiontest::decision("c", home + "/w/alpha");
    dismissed.status = DecisionStatus{DecisionStatus::Case::dismissed, "", vaulttest::at(2), {}};
    // The tilde form with a trailing slash and the expanded form land under one root, spelled with
    // home and no trailing slash. The dismissed decision is dropped, leaving two.
    const auto byRoot = VS::decisionsByRoot({active, deferred, dismissed}, home);
    ASSERT_EQ(byRoot.size(), 1u);
    const auto& decisions = byRoot.at(home + "/w/alpha");
    ASSERT_EQ(decisions.size(), 2u);
    // Both a and b carry firstDriftedAt, but only the active one counts as drifting. The deferred
    // one shows its status word instead.
    EXPECT_TRUE(decisions[0].drifting);
    EXPECT_FALSE(decisions[1].drifting);
    EXPECT_EQ(decisions[1].statusWord, "deferred");
    const auto key = VS::decisionsKey({active, deferred});
    // The key changes when the set of decisions does, here with a deferred decision swapped for a
    // dismissed one.
    EXPECT_NE(VS::decisionsKey({active, dismissed}), key);

    auto doc = qevkit::BylawDocument::defaultDocument(vaulttest::at(vaulttest::kNow));
    // A group layer whose body is only spaces, tabs and newlines. Of the three scopes, only the
    // last is expected to be present.
    doc.group = qevkit::BylawLayerSnapshot{"1", "Blank", " \n\t\n", false, "", {}};
    qevkit::BylawReachSnapshot reach;
    reach.capturedAt = vaulttest::at(vaulttest::kNow);
    // Two reach rows: Claude's global file reached, and a vendor home that does not exist on this
    // machine.
    reach.rows = {
        {qevkit::BylawInstallTarget::claudeGlobal, "/h/.claude/CLAUDE.md", true, qevkit::BylawReachRow::Reach::reached,
         qevkit::BylawReachRow::Match::notApplicable, std::nullopt},
        {qevkit::BylawInstallTarget::cursorRulesHome, "/h/.cursor", false, qevkit::BylawReachRow::Reach::vendorAbsent,
         qevkit::BylawReachRow::Match::notApplicable, std::nullopt}};
    const auto law = VS::bylaws(doc, reach, vaulttest::english());
    EXPECT_FALSE(law.scopes[0].present);
    EXPECT_FALSE(law.scopes[1].present);
    EXPECT_TRUE(law.scopes[2].present);
    const auto* measured = law.receipts.ifMeasured();
    ASSERT_NE(measured, nullptr);
    // A reached row with no match to check reads as current under the tool's display name, and an
    // absent vendor reads as not on this Mac.
    EXPECT_EQ(measured->rows[0].state, qevkit::VaultReceiptState::current);
    EXPECT_EQ(measured->rows[0].tool, "Claude Code");
    EXPECT_EQ(measured->rows[1].state, qevkit::VaultReceiptState::notOnThisMac);
    // With an empty reach snapshot there is no measured table, only the reason it is missing.
    EXPECT_EQ(*VS::bylaws(doc, {}, vaulttest::english()).receipts.unmeasuredReason(),
              "the law's reach has not been measured on this computer");
}

// Three projects (one whose only seat never ran), decisions, three bylaw
// scopes with receipts, a repository with today's commits and a ledger saved
// with CR LF, compiled into a temporary vault.
TEST(VaultSourcesTest, AFixtureCompilesIntoEveryKindOfNote) {
    const auto runner = decisiontest::realRunner();
    const std::string home = testsupport::TestEnv::current().home;
    const std::string alpha = decisiontest::makeRepository("w/alpha");
    decisiontest::commitAll(alpha, "Land the parser", "2025-03-04T14:00:00Z");
    const std::string beta = testsupport::TestEnv::current().root + "/w/beta";
    const std::string gamma = testsupport::TestEnv::current().root + "/w/gamma";
    // The ledger lists the in-flight row before the blocked one, with CR LF endings. It is dated
    // 600 seconds before kNow.
    testsupport::writeFile(alpha + "/docs/work.tasks.md", "- [~] Port the parser\r\n- [!] Waiting on review\r\n");
    sourcesTouch(alpha + "/docs/work.tasks.md", vaulttest::kNow - 600);
    std::vector<qevkit::QevReview> reviews{
        vaulttest::review(alpha, "Alpha", vaulttest::kNow - 3'300, vaulttest::Outcome::withHigh, 1),
        vaulttest::review(beta, "Beta", vaulttest::kNow - 1'200, vaulttest::Outcome::noSeatRan, 2),
        vaulttest::review(gamma, "Gamma", vaulttest::kNow - 900, vaulttest::Outcome::clean, 3)};
    for (const auto& r : reviews) testsupport::writeFile(r.path, "{}");
    auto decision = decisiontest::decision("d1", alpha);
    decision.decidedAt = vaulttest::at(vaulttest::kNow - 60);

    VS::Snapshot snapshot;
    snapshot.watchRoots = {alpha, beta, gamma};
    snapshot.reviews = std::make_shared<const std::vector<qevkit::QevReview>>(reviews);
    snapshot.decisions = {decision};
    snapshot.document = qevkit::BylawDocument::defaultDocument(vaulttest::at(vaulttest::kNow));
    snapshot.document.enterprise = qevkit::BylawLayerSnapshot{"3", "Company", "## Sign commits\n", true, "", {}};
    snapshot.document.group = qevkit::BylawLayerSnapshot{"2", "Team", "## Pair on migrations\n", true, "", {}};
    snapshot.reach.capturedAt = vaulttest::at(vaulttest::kNow);
    snapshot.reach.rows = {{qevkit::BylawInstallTarget::claudeGlobal, home + "/.claude/CLAUDE.md", true,
                            qevkit::BylawReachRow::Reach::reached, qevkit::BylawReachRow::Match::drifted,
                            vaulttest::at(vaulttest::kNow - 120)}};
    // input builds the vault input from the snapshot at kNow in UTC with English words. withWork
    // then adds the git commits and ledger rows read through the real runner.
    const auto input =
        VS::withWork(VS::input(snapshot, vaulttest::at(vaulttest::kNow), "UTC", vaulttest::english(), home), *runner);
    const std::string root = testsupport::TestEnv::current().root + "/vault";
    const auto result = qevkit::VaultCompiler(root).compile(input);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->refused.empty());

    const std::vector<std::pair<std::string, std::string>> kinds = {{"Index.md", "index"},
                                                                    {"projects/Projects.md", "folder"},
                                                                    {"projects/Alpha.md", "project"},
                                                                    {"projects/Beta.md", "project"},
                                                                    {"projects/Gamma.md", "project"},
                                                                    {"bylaws/Bylaws.md", "folder"},
                                                                    {"bylaws/Enterprise.md", "bylaw"},
                                                                    {"bylaws/Group.md", "bylaw"},
                                                                    {"bylaws/Device.md", "bylaw"},
                                                                    {"daily/Daily.md", "folder"},
                                                                    {"daily/2025-03-04.md", "daily"},
                                                                    {"jobs/Jobs.md", "folder"},
                                                                    {"jobs/Triage today's findings.md", "job"}};
    // Every note opens with front matter naming its kind and closes it with the compiled_by line,
    // and contains at least one table divider and one wiki link.
    for (const auto& [path, kind] : kinds) {
        const std::string text = testsupport::readFile(root + "/" + path);
        EXPECT_TRUE(text.starts_with("---\nkind: " + kind + "\n")) << path;
        EXPECT_NE(text.find("compiled_by: ivu\n---\n"), std::string::npos) << path;
        EXPECT_NE(text.find("|"), std::string::npos) << path;
        EXPECT_NE(text.find("[["), std::string::npos) << path;
    }
    const std::string betaNote = testsupport::readFile(root + "/projects/Beta.md");
    // Beta's only seat never ran, so its note says it was never opened and that its HIGH count was
    // not measured, rather than reporting zero.
    EXPECT_NE(betaNote.find("**Where it stands:** never opened"), std::string::npos);
    EXPECT_NE(betaNote.find(" · HIGH count not measured"), std::string::npos);
    EXPECT_EQ(betaNote.find(" · 0 HIGH"), std::string::npos);
    const std::string daily = testsupport::readFile(root + "/daily/2025-03-04.md");
    // The commit line links the project and puts a backtick-quoted field before the subject.
    EXPECT_NE(daily.find("· [[projects/Alpha|Alpha]] · `"), std::string::npos);
    EXPECT_NE(daily.find("` · Land the parser"), std::string::npos);
    // Blocked rows are listed before in-flight ones, the reverse of the ledger's own order, each
    // with a project link and the ledger path.
    EXPECT_NE(daily.find("- `[!]` Waiting on review · [[projects/Alpha|Alpha]] · `docs/work.tasks.md`\n"
                         "- `[~]` Port the parser"),
              std::string::npos);
    EXPECT_NE(daily.find("- 2 ledger rows in flight or blocked"), std::string::npos);
    // The reach row marked drifted 120 seconds before kNow shows up both in the daily note and as
    // the group bylaw's reach.
    EXPECT_NE(daily.find("Claude Code — drifted: its instruction file changed today"), std::string::npos);
    EXPECT_NE(testsupport::readFile(root + "/bylaws/Group.md").find("reach: drifted"), std::string::npos);
}

}  // namespace
