/*
 * Checks search over an index built from a small fixed tree. It covers query words, source-kind
 * and provenance filters, the fixed order of results, the accepted limit range, and the telemetry
 * snapshot that records query latency. Each test opens an index through the workspacetest fixture,
 * and where results matter it scans once with a wide budget before searching.
 */
#include <gtest/gtest.h>

#include "support/test_env.h"
#include "support/workspace/workspace_index_fixture.h"

namespace {

using qevkit::PrivateWorkspaceIndex;
using qevkit::PrivateWorkspaceSourceKind;
using testsupport::writeFile;

// Collapses a search to its result paths. A failure becomes a single "<description>" entry, so a
// path comparison also prints the error text.
std::vector<std::string> searchedPaths(PrivateWorkspaceIndex& index,
                                       const qevkit::PrivateWorkspaceSearchOptions& options) {
    std::vector<std::string> out;
    auto found = index.search(options);
    if (!found) return {"<" + found.error().description() + ">"};
    for (const auto& record : found->records) out.push_back(record.relativePath);
    return out;
}

TEST(PrivateWorkspaceSearchTest, WordsKindsAndProvenancesInTheFixedOrder) {
    const std::string repo = workspacetest::repository();
    writeFile(repo + "/B.md", "foo");
    writeFile(repo + "/a.md", "Foo and BAR");
    writeFile(repo + "/a/x.md", "bar");
    writeFile(repo + "/foo/notes.txt", "bar here");
    writeFile(repo + "/docs/.ds_store", "foo");
    writeFile(repo + "/rate.txt", "50% done");
    writeFile(repo + "/other.txt", "500 done");
    writeFile(repo + "/.claude/projects/p/s.jsonl", "foo session");
    auto index = workspacetest::open(repo);
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->scan(workspacetest::wide(), std::nullopt));

    using Paths = std::vector<std::string>;
    // An empty query lists all rows in byte order of path: the dot folder and upper-case "B.md"
    // come before "a.md". The limit keeps the first three.
    EXPECT_EQ(searchedPaths(*index, {.query = "", .limit = 3}), (Paths{".claude/projects/p/s.jsonl", "B.md", "a.md"}));
    // A whitespace-only query acts as empty. Seven rows exist because docs/.ds_store is never
    // indexed.
    EXPECT_EQ(searchedPaths(*index, {.query = " \t\n", .limit = 10}).size(), 7u);
    // Words match case-insensitively and every word must occur. foo/notes.txt qualifies through
    // "foo" in its path, while B.md lacks "bar" and a/x.md lacks "foo".
    EXPECT_EQ(searchedPaths(*index, {.query = "Foo  Bar", .limit = 10}), (Paths{"a.md", "foo/notes.txt"}));
    // '%' is matched literally, not as a wildcard, so "500 done" does not match "50%".
    EXPECT_EQ(searchedPaths(*index, {.query = "50%", .limit = 10}), (Paths{"rate.txt"}));
    // Nothing matches "store" because the only file containing it was skipped at scan time.
    EXPECT_EQ(searchedPaths(*index, {.query = "store", .limit = 10}), Paths{});
    // Kind filters keep a row whose kind is in the list. Of the "foo" matches, only the session
    // file is a harness artifact.
    EXPECT_EQ(searchedPaths(*index, {.query = "foo",
                                     .sourceKinds = {PrivateWorkspaceSourceKind::harnessArtifact,
                                                     PrivateWorkspaceSourceKind::governanceEvent},
                                     .limit = 10}),
              (Paths{".claude/projects/p/s.jsonl"}));
    EXPECT_EQ(searchedPaths(*index, {.query = "x", .provenances = {"elsewhere"}, .limit = 10}), Paths{});
    // Provenances act as any-of: "locally_observed" admits a/x.md even though "elsewhere" matches
    // nothing.
    EXPECT_EQ(searchedPaths(*index, {.query = "x.md", .provenances = {"elsewhere", "locally_observed"}, .limit = 10}),
              (Paths{"a/x.md"}));
    // 10,000 is the top of the accepted range and still returns all seven rows.
    EXPECT_EQ(searchedPaths(*index, {.query = "", .limit = 10'000}).size(), 7u);

    auto response = index->search({.query = "  Foo  Bar ", .limit = 1});
    ASSERT_TRUE(response);
    // The response echoes the query exactly as given, spaces included, not its normalized form.
    EXPECT_EQ(response->query, "  Foo  Bar ");
    EXPECT_GE(response->queryDurationMilliseconds, 0.0);
    // Tokens split on runs of whitespace, the no-break space U+00A0 included, and are lowercased
    // beyond ASCII, so "ÉtÉ" becomes "été".
    EXPECT_EQ(PrivateWorkspaceIndex::normalizedQueryTokens("Foo  BAR\u00a0\u00c9t\u00c9"),
              (std::vector<std::string>{"foo", "bar", "\u00e9t\u00e9"}));
}

TEST(PrivateWorkspaceSearchTest, ALimitOutOfRangeIsRefusedBeforeAnythingRuns) {
    auto index = workspacetest::open(workspacetest::repository());
    ASSERT_TRUE(index);
    // 0, -1 and 10,001 fall outside 1 to 10,000 and all get the same message.
    for (const int limit : {0, 10'001, -1}) {
        auto found = index->search({.query = "a", .limit = limit});
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().description(), "Search limit must be between 1 and 10,000.");
    }
    // A refused search never reaches the point where latency is recorded.
    EXPECT_FALSE(index->telemetrySnapshot().lastQueryLatencyMilliseconds);
}

TEST(PrivateWorkspaceSearchTest, TelemetryMeasuresThisProcessAndItsFile) {
    auto index = workspacetest::open(workspacetest::repository());
    ASSERT_TRUE(index);
    const auto first = index->telemetrySnapshot();
    EXPECT_TRUE(first.cpuUsagePercent);
    EXPECT_GT(first.residentMemoryBytes.value_or(0), 0);
    EXPECT_GT(first.indexSizeBytes.value_or(0), 0);
    EXPECT_FALSE(first.lastQueryLatencyMilliseconds);
    EXPECT_EQ(first.queueDepth, 0);
    // The capture time comes from the fixture's clock, which equals a fresh ManualClock's reading.
    EXPECT_EQ(first.capturedAt, qevkit::ManualClock().now());
    ASSERT_TRUE(index->search({.query = "a", .limit = 5}));
    const auto second = index->telemetrySnapshot();
    EXPECT_TRUE(second.lastQueryLatencyMilliseconds);
    ASSERT_FALSE(index->search({.query = "a", .limit = 0}));
    // A refused search leaves the earlier latency unchanged instead of clearing or replacing it.
    EXPECT_EQ(index->telemetrySnapshot().lastQueryLatencyMilliseconds, second.lastQueryLatencyMilliseconds);
}

}  // namespace
