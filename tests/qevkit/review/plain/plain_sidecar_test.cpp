/*
 * Exercises the plain-explanation sidecar. load reads the JSON file beside a findings record into
 * a Loaded value. rendering turns a finding plus that value, and optionally a reader lexicon, into
 * either an Explanation or a Reason why none is shown. Matching goes by the finding's trimmed
 * fingerprint, or by source hash when there is none. An entry whose source_sha256 or severity no
 * longer fits is stale, and a fitting entry must still pass the wording floor. Each test builds
 * its own repo under the test environment root, and the last test pins canonicalSource and
 * sidecarPath.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace qevkit::QevPlainExplanation;
using nlohmann::json;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Paths for one test repo: its root, the findings record, and where that record's sidecar is
// expected.
struct Repo {
    std::string root;
    std::string record;
    std::string sidecar;
};

// Writes an empty JSON object as the record so that it exists on disk. The sidecar path follows
// the layout sidecarPath produces, with qev_X.json becoming qev_X.plain.json under .qev/plain.
Repo repoWithRecord(const std::string& name) {
    Repo repo;
    repo.root = testsupport::TestEnv::current().root + "/repos/" + name;
    repo.record = repo.root + "/.qev/findings/qev_X.json";
    writeFile(repo.record, "{}");
    repo.sidecar = repo.root + "/.qev/plain/qev_X.plain.json";
    return repo;
}

// A HIGH finding with fingerprint "fp-1". Its fields feed canonicalSource, and so the source hash
// that entries are checked against.
QevFindingItem plainFinding() {
    QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Unchecked index";
    item.detail = "index may run past the end";
    item.file = "src/parse.c";
    item.line = 42;
    item.fingerprint = "fp-1";
    return item;
}

// An English explanation that names HIGH first and carries no banned word, so it passes the floor.
const Explanation kEnglish = {"HIGH: the parser reads past the end of the buffer.",
                              "An attacker can crash it with a short file.",
                              "Check the index against the length before reading."};

// The source hash is taken from the given item, so an entry built for one version of a finding
// goes stale once the finding changes. id defaults to the item's fingerprint.
json entryFor(const QevFindingItem& item, const Explanation& e = kEnglish, std::string id = "fp-1") {
    return {{"finding_id", id},
            {"severity", item.severity},
            {"source_sha256", sourceSHA256(item)},
            {"what", e.what},
            {"why", e.why},
            {"next", e.next}};
}

Loaded loadOf(const Repo& repo) { return load(repo.root, repo.record, ProjectDiscovery::live()); }

// Meant only for renderings that carry a reason; an explained rendering has none to dereference.
Reason::Kind kindOf(const Rendering& r) { return r.reason()->kind; }

}  // namespace

TEST(PlainSidecar, EveryDefectIsAStateWithItsPath) {
    const Repo none = repoWithRecord("none");
    // With no sidecar file, the load equals a default Loaded and rendering reports noSidecar.
    EXPECT_EQ(loadOf(none), Loaded{});
    EXPECT_EQ(kindOf(rendering(plainFinding(), loadOf(none), nullptr)), Reason::Kind::noSidecar);

    const Repo linked = repoWithRecord("linked");
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    writeFile(elsewhere + "/qev_X.plain.json", json{{"schema", "ivu.plain/1"}, {"status", "complete"}}.dump());
    // The whole .qev/plain directory is a symlink to a folder holding a well-formed sidecar. It is
    // refused by the directory's path rather than read.
    fs::create_directory_symlink(elsewhere, linked.root + "/.qev/plain");
    const auto refused = rendering(plainFinding(), loadOf(linked), nullptr);
    EXPECT_EQ(refused.reason(), Reason::refusedSymlink(linked.root + "/.qev/plain"));
    // A refused sidecar still gives the reader a sentence pointing at the technical details.
    EXPECT_EQ(refused.words(), "Plain explanation not measured — technical details below");

    const Repo fileLink = repoWithRecord("file-link");
    fs::create_directories(fileLink.root + "/.qev/plain");
    // A symlinked sidecar file is refused by its own path, even though its directory is real.
    fs::create_symlink(elsewhere + "/qev_X.plain.json", fileLink.sidecar);
    EXPECT_EQ(rendering(plainFinding(), loadOf(fileLink), nullptr).reason(), Reason::refusedSymlink(fileLink.sidecar));

    const Repo folder = repoWithRecord("folder");
    // A directory where the sidecar file should be counts as unreadable.
    fs::create_directories(folder.sidecar);
    EXPECT_EQ(rendering(plainFinding(), loadOf(folder), nullptr).reason(), Reason::unreadable(folder.sidecar));

    std::string oversized = R"({"schema":"ivu.plain/1","status":"complete","pad":")";
    // Pads the value so the whole text is exactly maxSidecarBytes + 1 bytes: prefix, padding, then
    // the two closing characters.
    oversized += std::string(maxSidecarBytes + 1 - oversized.size() - 2, 'x') + "\"}";
    // Each text is rejected: too large, empty, an array, no schema, wrong schema version or name,
    // "Complete" with a capital, no status, or not JSON.
    const std::vector<std::string> unreadable = {
        oversized,
        "",
        "[]",
        "{}",
        R"({"schema":"ivu.plain/2","status":"complete"})",
        R"({"schema":"x.plain/1","status":"complete"})",
        R"({"schema":"ivu.plain/1","status":"Complete"})",
        R"({"schema":"ivu.plain/1"})",
        "{not json",
    };
    for (std::size_t i = 0; i < unreadable.size(); ++i) {
        // A fresh repo per text keeps one bad file from reaching the next load.
        const Repo repo = repoWithRecord("bad-" + std::to_string(i));
        writeFile(repo.sidecar, unreadable[i]);
        EXPECT_EQ(rendering(plainFinding(), loadOf(repo), nullptr).reason(), Reason::unreadable(repo.sidecar)) << i;
    }
}

TEST(PlainSidecar, LoadsEntriesAndCarriesTheCounts) {
    const Repo repo = repoWithRecord("read");
    const auto item = plainFinding();
    json bad = entryFor(item);
    // A numeric why drops only this entry; the well-formed entry after it survives.
    bad["why"] = 7;
    // A partial status. queued is an integer and is read, while dropped is a string and failed a
    // fraction, so both load as absent.
    writeFile(repo.sidecar, json{{"schema", "ivu.plain/1"},
                                 {"status", "partial"},
                                 {"review_state", "done"},
                                 {"queued", 3},
                                 {"dropped", "2"},
                                 {"failed", 1.5},
                                 {"language", "en"},
                                 {"findings", {bad, entryFor(item)}}}
                                .dump());
    const Loaded loaded = loadOf(repo);
    EXPECT_EQ(loaded.state, Loaded::State{Loaded::Read{}});
    EXPECT_EQ(loaded.status, Loaded::Status::partial);
    EXPECT_EQ(loaded.reviewState, "done");
    EXPECT_EQ(loaded.queued, 3);
    EXPECT_EQ(loaded.dropped, std::nullopt);  // wrong types count as absent
    EXPECT_EQ(loaded.failed, std::nullopt);
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries[0].explanation, kEnglish);

    // One element that is not an object: read, but nothing is explained.
    writeFile(repo.sidecar,
              json{{"schema", "ivu.plain/1"}, {"status", "complete"}, {"findings", {entryFor(item), "x"}}}.dump());
    // The single non-object element empties the whole list, not just its own slot.
    const Loaded voided = loadOf(repo);
    EXPECT_TRUE(voided.entries.empty());
    EXPECT_EQ(kindOf(rendering(item, voided, nullptr)), Reason::Kind::notExplained);

    // A failed sidecar explains nothing, however good its entries.
    writeFile(repo.sidecar,
              json{{"schema", "ivu.plain/1"}, {"status", "failed"}, {"findings", {entryFor(item)}}}.dump());
    EXPECT_EQ(kindOf(rendering(item, loadOf(repo), nullptr)), Reason::Kind::sidecarFailed);
}

TEST(PlainSidecar, AnExplanationMustStillBelongToTheFinding) {
    const auto item = plainFinding();
    // Builds a Loaded in memory, marked read and complete, so matching and the floor are tested
    // without files.
    auto sidecarWith = [](std::vector<json> entries, std::optional<std::string> language = std::nullopt) {
        Loaded loaded;
        loaded.state = Loaded::Read{};
        loaded.status = Loaded::Status::complete;
        loaded.language = std::move(language);
        for (const auto& e : entries)
            loaded.entries.push_back(
                {e["finding_id"], e["severity"], e["source_sha256"], Explanation{e["what"], e["why"], e["next"]}});
        return loaded;
    };

    const auto explained = rendering(item, sidecarWith({entryFor(item)}), nullptr);
    ASSERT_TRUE(explained.isExplained());
    // The shown words join what and why with a space and put "Next: " before next.
    EXPECT_EQ(explained.words(), kEnglish.what + " " + kEnglish.why + " Next: " + kEnglish.next);
    EXPECT_EQ(explained.reason(), std::nullopt);

    auto spaced = item;
    // Surrounding blanks and a newline on the fingerprint are ignored when matching "fp-1".
    spaced.fingerprint = "  fp-1\n";
    EXPECT_TRUE(rendering(spaced, sidecarWith({entryFor(item)}), nullptr).isExplained());

    auto edited = item;
    edited.detail = "index may run one past the end";
    // Editing the detail changes the source hash, so the old entry is stale. Changing the severity
    // does the same.
    EXPECT_EQ(kindOf(rendering(edited, sidecarWith({entryFor(item)}), nullptr)), Reason::Kind::stale);
    auto downgraded = item;
    downgraded.severity = "MEDIUM";
    EXPECT_EQ(kindOf(rendering(downgraded, sidecarWith({entryFor(item)}), nullptr)), Reason::Kind::stale);
    // An entry under another id is not used for this finding, which reads as notExplained rather
    // than stale.
    EXPECT_EQ(kindOf(rendering(item, sidecarWith({entryFor(item, kEnglish, "fp-2")}), nullptr)),
              Reason::Kind::notExplained);

    // Without a fingerprint the source hash is the identity; severity must match exactly.
    auto bare = item;
    bare.fingerprint.reset();
    // The entry's id "other" is ignored; the matching hash alone makes it this finding's.
    EXPECT_TRUE(rendering(bare, sidecarWith({entryFor(item, kEnglish, "other")}), nullptr).isExplained());
    json lowered = entryFor(item, kEnglish, "other");
    lowered["severity"] = "high";
    // Same hash, but "high" against "HIGH" makes the entry stale.
    EXPECT_EQ(kindOf(rendering(bare, sidecarWith({lowered}), nullptr)), Reason::Kind::stale);

    // Of two entries for one finding the current one is chosen.
    json old = entryFor(edited);
    // The outdated entry claims "fp-1" and comes first. The entry whose hash fits still wins.
    old["finding_id"] = "fp-1";
    const Explanation current = {"HIGH: the current text.", "It reads past the end.", "Bound the index."};
    const auto chosen = rendering(item, sidecarWith({old, entryFor(item, current)}), nullptr);
    EXPECT_EQ(std::get<Explanation>(chosen.value), current);

    // Below the floor: not measured, never a made-up sentence.
    const Explanation reassuring = {"HIGH: nothing to worry about.", "It is fine.", "Ignore it."};
    EXPECT_EQ(kindOf(rendering(item, sidecarWith({entryFor(item, reassuring)}), nullptr)), Reason::Kind::refusedByGate);

    // A reader language without a lexicon falls back to the English floor;
    // with one, its own floor applies.
    const auto lexicon = QevReaderLexicon::parse(
        testsupport::readFile(testsupport::fixturePath("lexicon/tool/lib/reader-lexicon.json")));
    // English text passes for "fr" with the lexicon and for "de" with no lexicon. The German floor
    // refuses the same text, while a German explanation passes it.
    EXPECT_TRUE(rendering(item, sidecarWith({entryFor(item)}, "fr"), &*lexicon).isExplained());
    EXPECT_TRUE(rendering(item, sidecarWith({entryFor(item)}, "de"), nullptr).isExplained());
    EXPECT_EQ(kindOf(rendering(item, sidecarWith({entryFor(item)}, "de"), &*lexicon)), Reason::Kind::refusedByGate);
    const Explanation german = {"HOCH: Der Parser liest über das Ende hinaus.",
                                "Ein Angreifer kann ihn mit einer kurzen Datei zum Absturz bringen.",
                                "Prüfe den Index vor dem Lesen."};
    EXPECT_TRUE(rendering(item, sidecarWith({entryFor(item, german)}, "de"), &*lexicon).isExplained());
}

TEST(PlainSidecar, CanonicalSourceAndPaths) {
    auto item = plainFinding();
    item.evidence = "buf[i]";
    // Severity, title, detail, evidence, an empty field, file and line are joined by 0x1F in that
    // order.
    EXPECT_EQ(canonicalSource(item),
              "HIGH\x1FUnchecked index\x1Findex may run past the end\x1F"
              "buf[i]\x1F\x1Fsrc/parse.c\x1F"
              "42");
    QevFindingItem empty;
    // An empty item gives seven empty fields, so six separators.
    EXPECT_EQ(canonicalSource(empty), std::string(6, '\x1F'));
    // Only the trailing ".json" becomes ".plain.json", and inner dots are kept. A name without
    // ".json" gets the suffix appended. In both cases the sidecar sits under the root's
    // .qev/plain.
    EXPECT_EQ(sidecarPath("/r", "/r/.qev/findings/qev_a.b.json"), "/r/.qev/plain/qev_a.b.plain.json");
    EXPECT_EQ(sidecarPath("/r", "qev_x"), "/r/.qev/plain/qev_x.plain.json");
}
