/*
 * Tests the registry file and the operations on its decisions. loadOutcome classifies the file as
 * absent, unreadable or loaded, and save must refuse to replace anything it could not read. A
 * successful save keeps the stored version, writes mode 0600 and reads back equal. merge, apply
 * and the status operations are checked for what they refuse and for the history notes they leave.
 * recordProblems is checked for validation order and duplicate detection.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/decisions/registry/decision_registry.h"
#include "support/decisions/decision_test_repo.h"
#include "support/file_mode.h"

namespace {

using qevkit::AcceptanceCheck;
using qevkit::DecisionLoadOutcome;
using qevkit::DecisionRegistry;
using qevkit::DriftEvaluation;
using qevkit::DriftVerdict;
using Problem = DecisionRegistry::RecordProblem;

// Every case works on this one path inside the test support folder.
std::string registryFile() { return testsupport::TestEnv::current().paths.supportFolder + "/decisions.json"; }

TEST(DecisionRegistryTest, WhatCannotBeReadIsUnreadableAndNeverOverwritten) {
    namespace fs = std::filesystem;
    const std::string file = registryFile();
    const std::string valid = DecisionRegistry::empty().encoded();
    struct Case {
        const char* what;
        std::function<void()> make;
        DecisionLoadOutcome::Kind kind;
    };
    using K = DecisionLoadOutcome::Kind;
    const std::vector<Case> cases = {
        {"missing", [] {}, K::absent},
        {"zero bytes", [&] { testsupport::writeFile(file, ""); }, K::absent},
        {"damaged JSON", [&] { testsupport::writeFile(file, "{\"version\": 1, \"decisions\": ["); }, K::unreadable},
        {"no version", [&] { testsupport::writeFile(file, "{\"decisions\": []}"); }, K::unreadable},
        {"a bad date", [&] { testsupport::writeFile(file, "{\"version\":1,\"decisions\":[],\"seededAt\":\"now\"}"); },
         K::unreadable},
        {"a link",
         [&] {
             testsupport::writeFile(file + ".real", valid);
             fs::create_symlink(file + ".real", file);
         },
         K::unreadable},
        {"a folder", [&] { fs::create_directories(file); }, K::unreadable},
        {"valid", [&] { testsupport::writeFile(file, valid); }, K::loaded},
    };
    for (const auto& c : cases) {
        // The folder is rebuilt for each case, so one case's file cannot leak into the next.
        fs::remove_all(testsupport::TestEnv::current().paths.supportFolder);
        fs::create_directories(testsupport::TestEnv::current().paths.supportFolder);
        c.make();
        EXPECT_EQ(DecisionRegistry::loadOutcome(file).kind, c.kind) << c.what;
        // Only unreadable cases go on to test that saving is refused.
        if (c.kind != K::unreadable) continue;
        // symlink_status keeps the link case from being followed to its target. A folder has no
        // bytes to compare.
        const bool folder = fs::is_directory(fs::symlink_status(file));
        const std::string before = folder ? "" : testsupport::readFile(file);
        DecisionRegistry changed;
        changed.decisions.push_back(decisiontest::decision("op-1", "/r"));
        EXPECT_FALSE(changed.save(file)) << c.what;
        if (!folder) {
            // A refused save must leave the existing bytes exactly as they were.
            EXPECT_EQ(testsupport::readFile(file), before) << c.what;
        }
        // The link must survive as a link: the save neither replaced it with a regular file nor
        // turned any other case into one.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), std::string(c.what) == "a link") << c.what;
    }
}

TEST(DecisionRegistryTest, SavingKeepsTheVersionWritesPrivatelyAndReadsBack) {
    const std::string file = registryFile();
    // The file claims version 3. Saving must keep that number rather than rewrite it.
    testsupport::writeFile(file, "{\"version\": 3, \"decisions\": []}");
    auto loaded = DecisionRegistry::loadOutcome(file);
    ASSERT_EQ(loaded.kind, DecisionLoadOutcome::Kind::loaded);
    loaded.registry.decisions.push_back(decisiontest::decision("op-1", "/r"));
    loaded.registry.seededAt = decisiontest::at(1'700'000'000);
    ASSERT_TRUE(loaded.registry.save(file));
    // The saved file must be readable and writable by its owner only.
    EXPECT_EQ(testsupport::modeOf(file), 0600u);
    const std::string text = testsupport::readFile(file);
    EXPECT_NE(text.find("\"version\": 3"), std::string::npos);
    // seededAt is written as a UTC timestamp with a Z suffix.
    EXPECT_NE(text.find("\"seededAt\": \"2023-11-14T22:13:20Z\""), std::string::npos);
    EXPECT_EQ(DecisionRegistry::loadOutcome(file).registry, loaded.registry);
}

// merge returns how many decisions it added and appends only ids not already held. It stamps
// seededAt even when it adds nothing.
TEST(DecisionRegistryTest, MergeAppendsOnlyUnknownIdsAndAlwaysStamps) {
    DecisionRegistry registry;
    auto dismissed = decisiontest::decision("seed-1", "/r", {}, qevkit::DecisionOrigin::gitHistory);
    registry.decisions.push_back(dismissed);
    ASSERT_TRUE(registry.dismissSeed("seed-1", decisiontest::at(5)));
    EXPECT_EQ(registry.merge({}, decisiontest::at(10)), 0u);
    EXPECT_EQ(registry.seededAt, decisiontest::at(10));
    // seed-1 is already present, although dismissed, so only seed-2 is appended and the dismissal
    // stands.
    EXPECT_EQ(registry.merge({dismissed, decisiontest::decision("seed-2", "/r")}, decisiontest::at(11)), 1u);
    EXPECT_EQ(registry.decisions.back().id, "seed-2");
}

// apply returns false for an unknown id. A holding verdict with no drift in progress leaves
// history untouched.
TEST(DecisionRegistryTest, DriftBookkeepingNotesEpisodesOnceAndFailuresEveryTime) {
    DecisionRegistry registry;
    registry.decisions.push_back(decisiontest::decision("d", "/r"));
    auto verdict = [](DriftVerdict v) {
        DriftEvaluation e;
        e.verdict = v;
        e.checkKind = AcceptanceCheck::Kind::symbolPresent;
        e.summary = "sum";
        return e;
    };
    EXPECT_TRUE(registry.apply(verdict(DriftVerdict::holding), "d", decisiontest::at(1)));
    EXPECT_TRUE(registry.decisions[0].history.empty());
    // The first drifted verdict notes the episode and sets firstDriftedAt. The second one, at(3),
    // adds nothing and leaves the date at at(2).
    registry.apply(verdict(DriftVerdict::drifted), "d", decisiontest::at(2));
    registry.apply(verdict(DriftVerdict::drifted), "d", decisiontest::at(3));
    // A timedOut verdict is noted without any drift prefix.
    registry.apply(verdict(DriftVerdict::timedOut), "d", decisiontest::at(4));
    EXPECT_EQ(registry.decisions[0].firstDriftedAt, decisiontest::at(2));
    registry.apply(verdict(DriftVerdict::holding), "d", decisiontest::at(5));
    const auto& history = registry.decisions[0].history;
    // The three notes come from at(2), at(4) and at(5). Each uses the check-kind label "symbol
    // exists" and the summary.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].note, "drifted \u2014 symbol exists: sum");
    EXPECT_EQ(history[1].note, "symbol exists: sum");
    EXPECT_EQ(history[2].note, "recovered \u2014 symbol exists: sum");
    // Recovery clears the drift start.
    EXPECT_FALSE(registry.decisions[0].firstDriftedAt);
    EXPECT_FALSE(registry.apply(verdict(DriftVerdict::holding), "nobody", decisiontest::at(6)));
}

// Refused operations leave no history, so only the three successful calls appear in the notes.
TEST(DecisionRegistryTest, OperationsRefuseWhatTheyMustAndNoteWhatTheyDo) {
    DecisionRegistry registry;
    registry.decisions.push_back(decisiontest::decision("op-1", "/r"));
    // A reason that is only whitespace is refused.
    EXPECT_FALSE(registry.supersede("op-1", "   ", decisiontest::at(1)));
    // dismissSeed only applies to seeded decisions, so a hand-recorded one is refused.
    EXPECT_FALSE(registry.dismissSeed("op-1", decisiontest::at(1)));
    const AcceptanceCheck check{AcceptanceCheck::Kind::symbolPresent, "Cache", "", true};
    EXPECT_TRUE(registry.attach(check, "op-1", decisiontest::at(2)));
    // The same check cannot be attached twice.
    EXPECT_FALSE(registry.attach(check, "op-1", decisiontest::at(3)));
    // The reason is trimmed before it goes into the note.
    EXPECT_TRUE(registry.supersede("op-1", " replaced ", decisiontest::at(4)));
    EXPECT_TRUE(registry.reopen("op-1", decisiontest::at(5)));
    std::vector<std::string> notes;
    for (const auto& entry : registry.decisions[0].history) notes.push_back(entry.note);
    EXPECT_EQ(notes, (std::vector<std::string>{"check attached \u2014 the symbol Cache must appear in the repo",
                                               "superseded \u2014 replaced", "reopened"}));
    EXPECT_TRUE(registry.decisions[0].status.isActive());
}

// Problems come back in field order: title, repo, then document reference.
TEST(DecisionRegistryTest, RecordProblemsComeInOrderAndOnlyOpenDuplicatesCount) {
    DecisionRegistry registry;
    auto existing = decisiontest::decision("op-1", "/repo/app");
    existing.title = "use  sqlite";
    registry.decisions.push_back(existing);
    // A blank title, an empty repo and a too-short reference each give one problem.
    const auto all = registry.recordProblems("   ", "", std::string("docs/7"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, Problem::Kind::emptyTitle);
    EXPECT_EQ(all[1].kind, Problem::Kind::noRepo);
    EXPECT_EQ(all[2].kind, Problem::Kind::malformedDocRef);
    // Titles match after normalising ("use  sqlite" equals "Use SQLite"), and repo roots match
    // despite a trailing slash.
    const auto duplicate = registry.recordProblems("Use SQLite", "/repo/app/", std::nullopt);
    ASSERT_EQ(duplicate.size(), 1u);
    EXPECT_EQ(duplicate[0], (Problem{Problem::Kind::duplicateOpenTitle, existing}));
    // Once deferred, the decision is no longer open, so the same title stops counting as a
    // duplicate. A reference with spaces around it is accepted once trimmed.
    registry.defer("op-1", "later", decisiontest::at(9'000'000'000), decisiontest::at(1));
    EXPECT_TRUE(registry.recordProblems("Use SQLite", "/repo/app/", std::string(" docs/0042 ")).empty());
    EXPECT_EQ(DecisionRegistry::normalisedTitle("  Use \n  SQLite\t"), "use sqlite");
}

// A regular file sits where the data folder should be, so the first save cannot create the folder
// and fails.
TEST(DecisionRegistryTest, AFailedSaveKeepsTheChangeForTheNextSave) {
    namespace fs = std::filesystem;
    const std::string folder = testsupport::TestEnv::current().root + "/data/Vantorel";
    const std::string file = folder + "/decisions.json";
    testsupport::writeFile(testsupport::TestEnv::current().root + "/data/Vantorel", "in the way");
    DecisionRegistry registry;
    registry.decisions.push_back(decisiontest::decision("op-1", "/r"));
    ASSERT_TRUE(registry.supersede("op-1", "first", decisiontest::at(1)));
    EXPECT_FALSE(registry.save(file));
    fs::remove(folder);
    // The failed save did not discard the supersede, so the next save writes both history entries.
    ASSERT_TRUE(registry.reopen("op-1", decisiontest::at(2)));
    ASSERT_TRUE(registry.save(file));
    EXPECT_EQ(DecisionRegistry::loadOutcome(file).registry.decisions[0].history.size(), 2u);
}

}  // namespace
