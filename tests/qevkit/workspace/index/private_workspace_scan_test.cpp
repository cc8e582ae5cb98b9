/*
 * Exercises the private workspace index against a temporary repository built by the workspacetest
 * fixture. Opening is checked for where the database goes, its SQLite settings and file mode, and
 * for refusing malformed artifact roots or unusable repository roots. Scanning is checked for how
 * it walks the tree and counts each entry. It is also checked against stored rows on later passes:
 * an unchanged rescan writes nothing, a file budget or byte budget stops early with a resume
 * token, and a later call passing that token continues after it. Each scan takes a budget of
 * {maxFiles, maxBytes} and an optional resume token.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/core/sha256_hex.h"
#include "support/test_env.h"
#include "support/workspace/workspace_index_fixture.h"

namespace {

using qevkit::PrivateWorkspaceIndex;
using qevkit::PrivateWorkspaceIndexError;
using qevkit::PrivateWorkspaceSourceKind;
using testsupport::writeFile;

// With no explicit database path the file lands in the support folder. It must use delete
// journaling, user_version 1, three schema objects named like 'sources%', and owner-only
// permissions.
TEST(PrivateWorkspaceScanTest, OpensTheFileWithItsSettingsAndRefusesBadRoots) {
    const std::string repo = workspacetest::repository();
    EXPECT_EQ(PrivateWorkspaceIndex::defaultDatabasePath(testsupport::TestEnv::current().paths),
              testsupport::TestEnv::current().paths.supportFolder + "/private-workspace-index.sqlite");
    // Passing std::nullopt as the database makes the index fall back to the default path checked
    // just above.
    auto index = workspacetest::open(repo, std::nullopt);
    ASSERT_TRUE(index);
    const std::string file = PrivateWorkspaceIndex::defaultDatabasePath(testsupport::TestEnv::current().paths);
    EXPECT_EQ(index->databasePath(), file);
    EXPECT_EQ(workspacetest::sqlValue(file, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(workspacetest::sqlValue(file, "PRAGMA user_version"), "1");
    // The LIKE pattern matches any table, index or trigger whose name starts with 'sources', so
    // this pins the schema object count at three.
    EXPECT_EQ(workspacetest::sqlValue(file, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'sources%'"), "3");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // Masking with 0777 drops the file-type bits so only the permission bits are compared against
    // 0600.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    using K = PrivateWorkspaceSourceKind;
    // Each case pairs one invalid list of artifact roots with the exact error text that open must
    // return for it.
    struct Case {
        const char* what;
        std::vector<qevkit::PrivateWorkspaceArtifactRoot> roots;
        std::string description;
    };
    // The blank, slash, line-break and repeated-id cases all share this one message, so they
    // differ only in the identifier they pass.
    const std::string unsafe =
        "Invalid private workspace artifact root: artifact identifiers must be unique, "
        "non-empty, and path-safe";
    // Roots are given as id, path, kind, provenance. Ids are trimmed before the uniqueness check,
    // so "a" and " a " collide. A path of repo + "/./" is treated as the repository root itself.
    const Case cases[] = {
        {"blank id", {{"  ", repo + "/a", K::qevArtifact, "p"}}, unsafe},
        {"slash", {{"a/b", repo + "/a", K::qevArtifact, "p"}}, unsafe},
        {"line break inside", {{"a\nb", repo + "/a", K::qevArtifact, "p"}}, unsafe},
        {"repeat after trimming",
         {{"a", repo + "/a", K::qevArtifact, "p"}, {" a ", repo + "/b", K::qevArtifact, "p"}},
         unsafe},
        {"repository kind",
         {{"runs", repo + "/a", K::repositoryFile, "p"}},
         "Invalid private workspace artifact root: artifact root runs must use an artifact source kind"},
        {"empty provenance",
         {{"runs", repo + "/a", K::qevArtifact, " \t"}},
         "Invalid private workspace artifact root: artifact root runs has empty provenance"},
        {"the repository itself",
         {{"runs", repo + "/./", K::qevArtifact, "p"}},
         "Invalid private workspace artifact root: artifact root runs must not equal the repository root"},
    };
    // Every case opens with the fixture's database file and a clock fixed at the default
    // TimePoint. SCOPED_TRACE names the failing case in the test output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened =
            PrivateWorkspaceIndex::open(repo, workspacetest::databaseFile(), c.roots,
                                        testsupport::TestEnv::current().paths, [] { return qevkit::TimePoint{}; });
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().description(), c.description);
    }
    writeFile(repo + "/plain.txt", "x");
    // A regular file and a nonexistent path are both refused as a repository root, and the message
    // ends with the root as given.
    for (const std::string& root : {repo + "/plain.txt", repo + "/missing"}) {
        auto opened =
            PrivateWorkspaceIndex::open(root, workspacetest::databaseFile(), {}, testsupport::TestEnv::current().paths,
                                        [] { return qevkit::TimePoint{}; });
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().description(), "Private workspace index root is unavailable: " + root);
    }
    // The first budget field is the file count and the second the byte count. A zero in either is
    // refused before any walking happens.
    auto refused = index->scan({0, 10}, std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Index budgets must have positive maxFiles and maxBytes.");
    EXPECT_FALSE(index->scan({10, 0}, std::nullopt));
}

TEST(PrivateWorkspaceScanTest, WalksWithoutLinksAndCountsEveryKindOfEntry) {
    const std::string repo = workspacetest::repository();
    writeFile(repo + "/README.md", "# Read me\napi_token = hunter2 # local\n");
    writeFile(repo + "/src/main.cpp", "int main() {}\n");
    writeFile(repo + "/.git/HEAD", "ref: refs/heads/main\n");
    writeFile(repo + "/node_modules/x/index.js", "x");
    writeFile(repo + "/.claude/projects/p1/s.jsonl", "{\"type\":\"user\"}\n");
    writeFile(repo + "/.claude/ide/1.lock", "{}");
    writeFile(repo + "/.claude/notes.md", "n");
    writeFile(repo + "/.DS_Store", "d");
    // The embedded NUL makes blob.bin binary: it still gets a row, hash and byte count, but no
    // searchable text.
    writeFile(repo + "/blob.bin", std::string("a\0b", 3));
    writeFile(repo + "/locked.txt", "locked");
    ::chmod((repo + "/locked.txt").c_str(), 0);
    // A directory symlink is not followed; it is counted as a skipped entry, not walked.
    std::filesystem::create_directory_symlink(repo + "/src", repo + "/linked");
    // A FIFO is counted as skipped; opening it for reading could block the scan.
    ASSERT_EQ(::mkfifo((repo + "/pipe").c_str(), 0600), 0);
    // Root reads a file of mode 0 anyway.
    const bool lockedReadable = ::geteuid() == 0;

    auto index = workspacetest::open(repo);
    ASSERT_TRUE(index);
    auto report = index->scan(workspacetest::wide(), std::nullopt);
    ASSERT_TRUE(report) << report.error().description();
    const std::int64_t indexed = lockedReadable ? 5 : 4;  // README, main.cpp, s.jsonl, blob.bin (, locked.txt)
    EXPECT_EQ(report->filesInserted, indexed);
    EXPECT_EQ(report->filesVisited, indexed + 1);  // .claude/notes.md has no kind
    EXPECT_EQ(report->filesSkipped, 4);            // .DS_Store, linked, pipe, notes.md
    EXPECT_EQ(report->filesUnreadable, lockedReadable ? 0 : 1);
    EXPECT_EQ(report->directoriesExcluded, 3);  // .git, node_modules, .claude/ide
    EXPECT_EQ(report->indexedRecordCount, indexed);
    EXPECT_FALSE(report->didExhaustBudget);
    // Completeness fails when any file was unreadable, so the scan is complete only when running
    // as root.
    EXPECT_EQ(report->isComplete, lockedReadable);
    // The token is the source name and the last indexed path joined by a 0x1F unit separator.
    // src/main.cpp sorts last in byte order, so it ends the walk.
    EXPECT_EQ(report->resumeToken, std::string("repository\x1fsrc/main.cpp"));

    // Rows come back in byte order of path: '.' sorts before 'R', which sorts before lowercase
    // 'b'.
    const auto rows = workspacetest::allRows(*index);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].relativePath, ".claude/projects/p1/s.jsonl");
    EXPECT_EQ(rows[0].sourceKind, PrivateWorkspaceSourceKind::harnessArtifact);
    EXPECT_EQ(rows[0].provenance, "locally_observed");
    // The id is the SHA-256 hex of a fixed versioned prefix, the source name and the relative path
    // joined by '|'.
    EXPECT_EQ(rows[0].id, qevkit::sha256Hex("vantorel/private-index/v1|repository|.claude/projects/p1/s.jsonl"));
    EXPECT_EQ(rows[1].relativePath, "README.md");
    // The api_token setting is replaced up to its trailing comment. The comment itself and the
    // heading line stay searchable.
    EXPECT_EQ(rows[1].searchableText, "# Read me\n[redacted]# local\n");
    EXPECT_EQ(rows[2].relativePath, "blob.bin");
    EXPECT_EQ(rows[2].searchableText, "");
    EXPECT_EQ(rows[2].byteCount, 3);
    EXPECT_EQ(rows[2].sha256, qevkit::sha256Hex(std::string("a\0b", 3)));

    // An unchanged rescan only reads: the database file stays byte for byte.
    const std::string before = testsupport::readFile(workspacetest::databaseFile());
    auto again = index->scan(workspacetest::wide(), std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->filesInserted, 0);
    EXPECT_EQ(again->filesUpdated, 0);
    EXPECT_EQ(again->filesUnchanged, indexed);
    EXPECT_EQ(again->bytesRead, report->bytesRead);
    // A byte-for-byte equal database file shows the unchanged rescan issued no writes at all.
    EXPECT_EQ(testsupport::readFile(workspacetest::databaseFile()), before);

    // A changed file is one update; a deleted one keeps its row.
    writeFile(repo + "/src/main.cpp", "int main() { return 1; }\n");
    std::filesystem::remove(repo + "/README.md");
    auto third = index->scan(workspacetest::wide(), std::nullopt);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->filesUpdated, 1);
    // The record count stays at indexed because README.md's row survives its file being deleted.
    EXPECT_EQ(third->indexedRecordCount, indexed);
}

TEST(PrivateWorkspaceScanTest, AFileBudgetStopsWithATokenTheNextScanResumesAfter) {
    const std::string repo = workspacetest::repository();
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) writeFile(repo + "/" + name, name);
    auto index = workspacetest::open(repo);
    ASSERT_TRUE(index);
    // With a budget of three files and ample bytes, a.txt to c.txt are inserted and d.txt is the
    // first file refused.
    auto first = index->scan({3, 1'000}, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filesInserted, 3);
    EXPECT_TRUE(first->didExhaustBudget);
    EXPECT_FALSE(first->isComplete);
    EXPECT_EQ(first->blockedRelativePath, std::string("d.txt"));
    // The token names the last file taken (c.txt), while blockedRelativePath names the one refused
    // (d.txt).
    EXPECT_EQ(first->resumeToken, std::string("repository\x1f"
                                              "c.txt"));
    auto second = index->scan({3, 1'000}, first->resumeToken);
    ASSERT_TRUE(second);
    // Resuming after c.txt visits only d.txt and e.txt. Both fit in the fresh budget of three, so
    // the pass completes and the total reaches five.
    EXPECT_EQ(second->filesVisited, 2);
    EXPECT_EQ(second->filesInserted, 2);
    EXPECT_TRUE(second->isComplete);
    EXPECT_EQ(second->indexedRecordCount, 5);
    EXPECT_EQ(second->resumeToken, std::string("repository\x1f"
                                               "e.txt"));
}

TEST(PrivateWorkspaceScanTest, AByteBudgetTakesAnExactFitAndStopsAtOneByteMore) {
    const std::string repo = workspacetest::repository();
    writeFile(repo + "/a.txt", "12345");
    writeFile(repo + "/b.txt", "123456");
    auto index = workspacetest::open(repo);
    ASSERT_TRUE(index);
    // a.txt is 5 bytes and b.txt 6. Taking b.txt would make 5 + 6 = 11 > 10, so the scan stops
    // with b.txt blocked.
    auto first = index->scan({100, 10}, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filesInserted, 1);
    EXPECT_EQ(first->bytesRead, 5);
    EXPECT_TRUE(first->didExhaustBudget);
    EXPECT_EQ(first->blockedRelativePath, std::string("b.txt"));
    // A new budget of exactly 6 bytes admits b.txt's 6 bytes, which shows the byte limit is
    // inclusive.
    auto second = index->scan({100, 6}, first->resumeToken);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filesInserted, 1);
    EXPECT_TRUE(second->isComplete);
}

TEST(PrivateWorkspaceScanTest, ItsOwnDatabaseAndArtifactRootsAreIndexedAsTheirOwn) {
    const std::string repo = workspacetest::repository();
    writeFile(repo + "/notes.md", "n");
    writeFile(repo + "/runs/r1/out.json", "{}");
    writeFile(repo + "/runs/r1/node_modules/kept.js", "k");
    // The database sits inside the repository, and runs/ is declared an artifact root with id
    // "runs" and provenance "qev_run".
    auto index = workspacetest::open(repo, repo + "/index.sqlite",
                                     {{"runs", repo + "/runs", PrivateWorkspaceSourceKind::qevArtifact, "qev_run"}});
    ASSERT_TRUE(index);
    auto report = index->scan(workspacetest::wide(), std::nullopt);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->filesSkipped, 1);  // the database (its journal comes and goes within the scan)
    const auto rows = workspacetest::allRows(*index);
    // Only three rows exist: files under runs/ are indexed once, as artifacts and not also as
    // repository files, and notes.md is the only repository row.
    ASSERT_EQ(rows.size(), 3u);
    // Artifact paths are prefixed with "artifact/" and the root id. node_modules is excluded in
    // the repository but kept inside an artifact root.
    EXPECT_EQ(rows[0].relativePath, "artifact/runs/r1/node_modules/kept.js");
    EXPECT_EQ(rows[0].provenance, "qev_run");
    EXPECT_EQ(rows[0].sourceKind, PrivateWorkspaceSourceKind::qevArtifact);
    EXPECT_EQ(rows[1].relativePath, "artifact/runs/r1/out.json");
    EXPECT_EQ(rows[2].relativePath, "notes.md");
}

TEST(PrivateWorkspaceScanTest, AnEmptyRepositoryIsCompleteWithoutAToken) {
    auto index = workspacetest::open(workspacetest::repository());
    ASSERT_TRUE(index);
    // Even the smallest legal budget is enough for an empty tree. Every report field except
    // isComplete, the resume token included, stays at its default.
    auto report = index->scan({1, 1}, std::nullopt);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (qevkit::PrivateWorkspaceScanReport{.isComplete = true}));
}

}  // namespace
