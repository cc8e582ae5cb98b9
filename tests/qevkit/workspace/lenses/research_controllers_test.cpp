// The collections, saved-searches and research-runs controllers over real
// files: names by canonical equivalence and user-perceived characters,
// filing and standing, runs recorded with their time, the 50-run bound.
#include <gtest/gtest.h>

#include <chrono>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/workspace/lenses/research_collections.h"
#include "qevkit/workspace/lenses/research_index_reading.h"
#include "qevkit/workspace/lenses/research_runs.h"
#include "qevkit/workspace/lenses/research_saved_searches.h"
#include "support/test_env.h"

namespace {

// Each lens file lives in the ResearchLocalStore folder under the test environment's paths.
std::string lensFile(const std::string& name) {
    return qevkit::ResearchLocalStore::folder(testsupport::TestEnv::current().paths) + "/" + name;
}

// Builds a member whose other fields are derived from the id. Only the id, digest and filing time
// vary between tests.
qevkit::ResearchCollectionMember filedMember(const std::string& id, std::optional<std::string> digest,
                                             qevkit::TimePoint at) {
    return {id, id + ".md", "docs/" + id + ".md", "Repository", std::move(digest), at};
}

TEST(ResearchCollectionsTest, CreateRenameFileAndRemove) {
    qevkit::ManualClock clock;
    const std::string path = lensFile("collections.json");
    qevkit::ResearchCollectionsController controller(path, [&] { return clock.now(); });
    // A whitespace-only name is refused before anything is written, so the file is never created.
    EXPECT_FALSE(controller.createCollection(" \n\t "));
    EXPECT_FALSE(std::filesystem::exists(path));

    // 121 user-perceived characters (each an e with a combining accent) keep 120.
    std::string long121;
    for (int i = 0; i < 121; ++i) long121 += "e\u0301";
    auto first = controller.createCollection("  " + long121 + "  ");
    ASSERT_TRUE(first);
    // Each e plus U+0301 is 3 bytes, so 120 clusters are 360 bytes. The surrounding spaces are
    // trimmed before the cut.
    EXPECT_EQ(first->name, long121.substr(0, 120 * 3));
    // The id is a 36-character string with no lowercase letters.
    EXPECT_EQ(first->id.size(), 36u);
    EXPECT_EQ(first->id, qevkit::UnicodeText::uppercased(first->id));

    clock.advance(std::chrono::seconds(5));
    auto second = controller.createCollection("Caf\u00e9");
    ASSERT_TRUE(second);
    EXPECT_EQ(controller.collections().front().id, second->id);  // latest change first
    // A canonically equal name is the same name: nothing is written.
    const std::string before = testsupport::readFile(path);
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(controller.rename(second->id, "Cafe\u0301"));
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_TRUE(controller.rename(second->id, "Cafés"));
    EXPECT_FALSE(controller.rename("unknown", "Other"));
    // An unknown id or a blank name makes rename return false.
    EXPECT_FALSE(controller.rename(second->id, "   "));

    // Filing twice keeps one member, the later one, and moves the collection up.
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(controller.add(filedMember("src-1", std::nullopt, clock.now()), first->id));
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(controller.add(filedMember("src-1", std::string(64, 'a'), clock.now()), first->id));
    auto listed = controller.collections();
    ASSERT_EQ(listed.front().id, first->id);
    ASSERT_EQ(listed.front().members.size(), 1u);
    EXPECT_EQ(listed.front().members.front().digest, std::string(64, 'a'));
    // The collection's update time follows the latest filing, which also moves it to the front of
    // the list.
    EXPECT_EQ(listed.front().updatedAt, clock.now());
    // Filing into an unknown collection id is refused.
    EXPECT_FALSE(controller.add(filedMember("src-2", std::nullopt, clock.now()), "unknown"));

    EXPECT_FALSE(controller.removeMember("absent", first->id));
    EXPECT_TRUE(controller.removeMember("src-1", first->id));
    EXPECT_TRUE(controller.remove(second->id));
    // A second remove finds nothing and returns false.
    EXPECT_FALSE(controller.remove(second->id));

    // What is on disk reads back equal, a member without digest has no key.
    controller.add(filedMember("src-3", std::nullopt, clock.now()), first->id);
    EXPECT_EQ(testsupport::readFile(path).find("\"digest\""), std::string::npos);
    // A controller built from the path alone reads the file back, and its collections compare
    // equal to the writer's.
    qevkit::ResearchCollectionsController reread(path);
    EXPECT_EQ(reread.collections(), controller.collections());
}

TEST(ResearchCollectionsTest, StandingAgainstTheReading) {
    const auto at = qevkit::ManualClock().now();
    // The reading lists source ids, known digests per id, and whether it is complete. page covers
    // a and b with a digest only for a, and is incomplete.
    const qevkit::ResearchIndexReading page{{"a", "b"}, {{"a", std::string(64, 'f')}}, false};
    const qevkit::ResearchIndexReading empty{{}, {}, true};
    struct Row {
        qevkit::ResearchCollectionMember member;
        std::optional<qevkit::ResearchIndexReading> reading;
        qevkit::ResearchMemberStanding standing;
    };
    using S = qevkit::ResearchMemberStanding;
    // Equal digests give inCurrentIndex and different ones changedSinceFiled. A source the reading
    // has no digest for counts as present. An unlisted source is notCompared against an incomplete
    // page but notInCurrentIndex against a complete empty one, and no reading at all gives
    // notCompared.
    const Row rows[] = {
        {filedMember("a", std::string(64, 'f'), at), page, S::inCurrentIndex},
        {filedMember("a", std::string(64, 'e'), at), page, S::changedSinceFiled},
        {filedMember("b", std::string(64, 'e'), at), page, S::inCurrentIndex},  // no digest known for b
        {filedMember("c", std::nullopt, at), page, S::notCompared},
        {filedMember("c", std::nullopt, at), empty, S::notInCurrentIndex},
        {filedMember("a", std::nullopt, at), std::nullopt, S::notCompared},
    };
    for (const auto& row : rows)
        EXPECT_EQ(qevkit::ResearchCollectionsController::standing(row.member, row.reading), row.standing)
            << row.member.id;
    EXPECT_EQ(qevkit::label(S::changedSinceFiled), "Changed since you filed it");
}

TEST(ResearchIndexReadingTest, ReadingAndExplanationFollowTheSnapshot) {
    auto snapshot = qevkit::WorkspaceSnapshot::initial();
    snapshot.state = qevkit::WorkspaceSnapshot::LoadState::ready();
    snapshot.groups = {{"repository_file",
                        "Repository",
                        "",
                        "doc",
                        qevkit::WorkspaceSnapshot::Accent::blue,
                        {{"a", "a", "a", "Repository", std::nullopt, {}}, {"b", "b", "b", "Repository", {}, {}}}}};
    snapshot.selectedEvidence = snapshot.groups[0].items[0];
    // The digest "d1" is attached only to the selected item a; b is listed without one.
    auto reading = qevkit::ResearchIndexReadingResolver::reading(snapshot, std::string("d1"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->sourceIDs, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(reading->digests, (std::map<std::string, std::string>{{"a", "d1"}}));
    EXPECT_FALSE(reading->isComplete);
    // No explanation is produced while a reading is available.
    EXPECT_FALSE(qevkit::ResearchIndexReadingResolver::explanation(snapshot));

    snapshot.query = "   ";  // blank counts as no query
    EXPECT_TRUE(qevkit::ResearchIndexReadingResolver::reading(snapshot, std::nullopt));
    snapshot.query = "bylaw";
    // An active non-blank query withholds the reading, and the explanation says why.
    EXPECT_FALSE(qevkit::ResearchIndexReadingResolver::reading(snapshot, std::nullopt));
    EXPECT_TRUE(qevkit::ResearchIndexReadingResolver::explanation(snapshot)->starts_with("A search is active"));
    snapshot.state = qevkit::WorkspaceSnapshot::LoadState::loading();
    EXPECT_TRUE(qevkit::ResearchIndexReadingResolver::explanation(snapshot)->starts_with("The local index is still"));
    snapshot.state = qevkit::WorkspaceSnapshot::LoadState::error("x");
    // An error state also withholds the reading.
    EXPECT_FALSE(qevkit::ResearchIndexReadingResolver::reading(snapshot, std::nullopt));

    auto none = qevkit::WorkspaceSnapshot::initial();
    // The initial snapshot yields a complete reading, which is the complete empty case used above.
    EXPECT_TRUE(qevkit::ResearchIndexReadingResolver::reading(none, std::nullopt)->isComplete);
}

// Looks a search up by id. It dereferences the find result, so the id must exist.
qevkit::ResearchSavedSearch keptSearch(const qevkit::ResearchSavedSearchesController& controller,
                                       const std::string& id) {
    const auto all = controller.searches();
    return *std::ranges::find(all, id, &qevkit::ResearchSavedSearch::id);
}

TEST(ResearchSavedSearchesTest, KeepRenameEditRunAndDelete) {
    qevkit::ManualClock clock;
    const std::string path = lensFile("saved-searches.json");
    qevkit::ResearchSavedSearchesController controller(path, [&] { return clock.now(); });
    EXPECT_EQ(controller.emptyState()->systemImage, "bookmark");
    // A whitespace-only name is refused, and so is a blank query. An empty name is instead filled
    // from the trimmed query below.
    EXPECT_FALSE(controller.save("   ", "query"));
    EXPECT_FALSE(controller.save("", " \n "));
    auto kept = controller.save("", "  bylaw receipt\n");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, "bylaw receipt");
    EXPECT_EQ(kept->query, "bylaw receipt");
    // The query is cut to 400 characters. This second saved search is why the reread below finds
    // two.
    EXPECT_EQ(controller.save("", std::string(450, 'q'))->query.size(), 400u);
    EXPECT_TRUE(qevkit::ResearchSavedSearchStatus::isQualified(*kept));
    EXPECT_EQ(qevkit::ResearchSavedSearchStatus::line(*kept),
              "Not run yet. No match count has been recorded for this search.");

    clock.advance(std::chrono::minutes(3));
    // A run records its time and the query it used. Once the run matches the current definition,
    // the search is no longer qualified.
    ASSERT_TRUE(controller.recordRun(kept->id, qevkit::ResearchSavedSearchOutcome::matched, 1));
    auto run = keptSearch(controller, kept->id);
    EXPECT_EQ(run.lastRunAt, clock.now());
    EXPECT_EQ(run.lastRunQuery, "bylaw receipt");
    EXPECT_FALSE(qevkit::ResearchSavedSearchStatus::isQualified(run));
    EXPECT_TRUE(qevkit::ResearchSavedSearchStatus::line(run).starts_with("1 result returned when last run "));

    EXPECT_TRUE(controller.rename(kept->id, "Receipts"));
    EXPECT_TRUE(controller.updateQuery(kept->id, "receipt"));
    run = keptSearch(controller, kept->id);
    EXPECT_EQ(run.name, "Receipts");
    // Editing the query after a run marks the definition as changed, and the status line speaks of
    // the previous query text.
    EXPECT_TRUE(run.definitionChangedSinceLastRun());
    EXPECT_TRUE(qevkit::ResearchSavedSearchStatus::isQualified(run));
    EXPECT_NE(qevkit::ResearchSavedSearchStatus::line(run).find("for the previous query text"), std::string::npos);

    // An indexUnavailable outcome stores no match count, so the 12 passed here is not kept.
    ASSERT_TRUE(controller.recordRun(kept->id, qevkit::ResearchSavedSearchOutcome::indexUnavailable, 12));
    run = keptSearch(controller, kept->id);
    EXPECT_FALSE(run.lastRunMatchCount);
    EXPECT_TRUE(qevkit::ResearchSavedSearchStatus::line(run).starts_with("Last attempted "));
    EXPECT_FALSE(controller.recordRun("unknown", qevkit::ResearchSavedSearchOutcome::matched, 1));

    qevkit::ResearchSavedSearchesController reread(path);
    // The reread sees both searches: the renamed one and the 400-character one.
    EXPECT_EQ(reread.searches().size(), 2u);
    EXPECT_TRUE(controller.remove(kept->id));
    EXPECT_FALSE(controller.remove(kept->id));
    EXPECT_EQ(controller.searches().size(), 1u);
}

TEST(ResearchRunsTest, KeepsTheNewestFiftyAndClears) {
    qevkit::ManualClock clock;
    const std::string path = lensFile("research-runs.json");
    qevkit::ResearchRunsController controller(path, [&] { return clock.now(); });
    // An explicit empty reason is kept as given; only an omitted reason gets the default text.
    auto withReason = controller.record("summary", std::nullopt, std::string());
    ASSERT_TRUE(withReason);
    EXPECT_EQ(withReason->unreportedReason, "");
    EXPECT_EQ(controller.record("summary", std::nullopt)->unreportedReason,
              "The engine returned no receipt and gave no reason.");
    // Two summary runs plus these 47 make 49, one short of the bound.
    for (int i = 0; i < 47; ++i) {
        clock.advance(std::chrono::seconds(1));
        ASSERT_TRUE(controller.record("run " + std::to_string(i), std::nullopt));
    }
    EXPECT_EQ(controller.runs().size(), 49u);
    EXPECT_FALSE(controller.isTrimmed());
    clock.advance(std::chrono::seconds(1));
    // The fiftieth run sets isTrimmed.
    controller.record("run 47", std::nullopt);
    EXPECT_TRUE(controller.isTrimmed());
    clock.advance(std::chrono::seconds(1));
    controller.record("newest", std::nullopt);
    qevkit::ResearchRunsController reread(path);
    ASSERT_EQ(reread.runs().size(), 50u);
    // Runs are listed newest first. After 51 records the file holds fifty.
    EXPECT_EQ(reread.runs().front().requestSummary, "newest");
    // A run older than all fifty is cut at once, and still comes back.
    clock.set(qevkit::ManualClock().now() - std::chrono::hours(1));
    EXPECT_TRUE(controller.record("ancient", std::nullopt));
    // The back of the list is still a "summary" run, so the ancient run was dropped at once even
    // though record returned true.
    EXPECT_EQ(controller.runs().back().requestSummary, "summary");
    EXPECT_TRUE(controller.clearHistory());
    EXPECT_TRUE(controller.runs().empty());
    // After clearing, the empty state is a known state, not the unknown one.
    EXPECT_FALSE(controller.emptyState()->isUnknown);
}

}  // namespace
