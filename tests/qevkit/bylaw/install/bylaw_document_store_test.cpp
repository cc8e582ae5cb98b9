/*
 * Tests the bylaw document store. Loading falls back to the built-in default when nothing usable
 * is stored. JSON encoding round-trips, with optional keys allowed to be absent. Saving stamps the
 * clock's time and writes the mirror file. commitEdits lays only the fields that differ from the
 * editor's base over whatever is stored at commit time, and this holds when two commits race.
 * BylawTestStore supplies the defaults, places, clock and store shared by these steps.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "qevkit/bylaw/install/bylaw_test_store.h"

namespace {

using qevkit::BylawDocument;
using qevkit::BylawInstallTarget;
using qevkit::BylawLayerSnapshot;
namespace BylawService = qevkit::BylawService;

using Store = testsupport::BylawTestStore;

// A layer snapshot in which only the body varies, so tests tell layers apart by comparing bodies.
BylawLayerSnapshot layer(const std::string& body) { return {"1", "T", body, true, "cloud", {}}; }

TEST(BylawDocumentStore, LoadsTheDefaultWhenNothingOrNothingUsableIsStored) {
    Store s;
    // With empty defaults, the default has version 1.0.0, five enabled targets, crew off, and the
    // first blueprint's body.
    const BylawDocument first = BylawService::loadDocument(s.store);
    EXPECT_EQ(first.version, "1.0.0");
    EXPECT_EQ(first.title, "Vantorel Global Bylaw");
    EXPECT_EQ(first.enabledTargets.size(), 5u);
    EXPECT_FALSE(first.includeCrew);
    EXPECT_TRUE(first.bodyMarkdown.starts_with("# Vantorel Global Bylaw (Session Law)"));
    EXPECT_EQ(first.bodyMarkdown, qevkit::bylawBlueprints().front().body);

    nlohmann::json stored = qevkit::BylawDocumentJson::encode(first);
    // An unknown target name makes the stored document unusable: load returns the default stamped
    // with the current time and does not rewrite the stored value.
    stored["enabledTargets"] = {"vlMirror", "somewhereElse"};
    s.defaults.set(BylawService::kDocumentDefaultsKey, stored);
    s.clock->advance(std::chrono::seconds(3));
    const BylawDocument fallback = BylawService::loadDocument(s.store);
    EXPECT_EQ(fallback.enabledTargets.size(), 5u);
    EXPECT_EQ(fallback.updatedAt, s.clock->now());
    EXPECT_EQ(*s.defaults.value(BylawService::kDocumentDefaultsKey), stored);  // left as it was
}

TEST(BylawDocumentStore, OptionalKeysAndRoundTrip) {
    Store s;
    BylawDocument doc = BylawService::loadDocument(s.store);
    nlohmann::json stored = qevkit::BylawDocumentJson::encode(doc);
    // A missing includeCrew decodes as false; enterprise and group are not encoded when absent and
    // decode as empty.
    stored.erase("includeCrew");
    EXPECT_FALSE(stored.contains("enterprise"));
    const auto decoded = qevkit::BylawDocumentJson::decode(stored);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->includeCrew);
    EXPECT_FALSE(decoded->enterprise || decoded->group);
    doc.enterprise = layer("E");
    doc.includeCrew = true;
    EXPECT_EQ(qevkit::BylawDocumentJson::decode(qevkit::BylawDocumentJson::encode(doc)), doc);
}

TEST(BylawDocumentStore, SaveStampsAndWritesTheMirrorEvenWhenSwitchedOff) {
    Store s;
    BylawDocument doc = BylawService::loadDocument(s.store);
    // vlMirror is not among the enabled targets, yet saving still writes the mirror at
    // supportFolder/bylaw/active.md.
    doc.enabledTargets = {BylawInstallTarget::claudeGlobal};
    s.clock->advance(std::chrono::hours(1));
    BylawService::saveDocument(doc, s.store);
    const BylawDocument stored = BylawService::loadDocument(s.store);
    EXPECT_EQ(stored.updatedAt, s.clock->now());
    EXPECT_TRUE(std::filesystem::is_regular_file(s.places.resolvedPath(BylawInstallTarget::vlMirror)));
    EXPECT_EQ(s.places.resolvedPath(BylawInstallTarget::vlMirror), s.places.supportFolder + "/bylaw/active.md");
}

TEST(BylawDocumentStore, CommitLaysOnlyTheEditedFieldsOverWhatIsStored) {
    Store s;
    const BylawDocument base = BylawService::loadDocument(s.store);
    BylawService::saveDocument(base, s.store);

    // The cloud pull adds an enterprise layer after the editor loaded its base.
    BylawDocument pulled = BylawService::loadDocument(s.store);
    // Stands in for a cloud pull that saves a new enterprise layer after the editor took its base.
    pulled.enterprise = layer("E");
    BylawService::saveDocument(pulled, s.store);

    BylawDocument edited = base;
    edited.bodyMarkdown = "New body.";
    // Only the body differs from base, so the commit replaces the body and keeps the enterprise
    // layer stored since.
    const BylawDocument committed = BylawService::commitEdits(edited, base, s.store);
    EXPECT_EQ(committed.bodyMarkdown, "New body.");
    ASSERT_TRUE(committed.enterprise);
    EXPECT_EQ(committed.enterprise->bodyMarkdown, "E");

    // Clearing a layer the base had removes it, whatever is stored now.
    BylawDocument withGroup = committed;
    // The editor's base holds group G1; another save then changes it to G2, and the editor clears
    // the group against its base.
    withGroup.group = layer("G1");
    BylawService::saveDocument(withGroup, s.store);
    const BylawDocument editorBase = BylawService::loadDocument(s.store);
    BylawDocument replaced = editorBase;
    replaced.group = layer("G2");
    BylawService::saveDocument(replaced, s.store);
    BylawDocument cleared = editorBase;
    cleared.group.reset();
    EXPECT_FALSE(BylawService::commitEdits(cleared, editorBase, s.store).group);

    // Nothing edited: stored again with a new time.
    s.clock->advance(std::chrono::seconds(10));
    const BylawDocument same = BylawService::loadDocument(s.store);
    // A commit with no edits still stores the document again, stamped with the current time.
    EXPECT_EQ(BylawService::commitEdits(same, same, s.store).updatedAt, s.clock->now());
}

// Two commits from one base on two threads (the pull on the pool, a save on
// the GUI thread), each store load waiting a moment, once read, for another
// load: both fields land, the second commit merging over the first's save.
TEST(BylawDocumentStore, TwoCommitsAtOnceBothLand) {
    Store s;
    const BylawDocument base = BylawService::loadDocument(s.store);
    BylawService::saveDocument(base, s.store);
    std::mutex m;
    std::condition_variable cv;
    int loads = 0;
    BylawService::DocumentStore meeting = s.store;
    // Each load reads the store first, then waits up to 300 ms for a second load, so both commits
    // read the same stored version before either saves; the timeout keeps any later single load
    // from waiting forever.
    meeting.load = [&, inner = s.store.load] {
        auto stored = inner();
        std::unique_lock lock(m);
        ++loads;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return loads >= 2; });
        return stored;
    };
    BylawDocument pulled = base;
    pulled.enterprise = layer("E");
    BylawDocument typed = base;
    typed.bodyMarkdown = "Typed meanwhile.";
    // The pool-thread commit and the main-thread commit run at once; join finishes both before the
    // store is read back.
    std::thread pool([&] { BylawService::commitEdits(pulled, base, meeting); });
    BylawService::commitEdits(typed, base, meeting);
    pool.join();

    const BylawDocument stored = BylawService::loadDocument(s.store);
    EXPECT_EQ(stored.bodyMarkdown, "Typed meanwhile.");
    ASSERT_TRUE(stored.enterprise);
    EXPECT_EQ(stored.enterprise->bodyMarkdown, "E");
}

}  // namespace
