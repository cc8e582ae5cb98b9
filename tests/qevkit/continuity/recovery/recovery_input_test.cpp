// Ledgers, citations and what one frozen project's lanes were doing.
#include "qevkit/continuity/recovery/recovery_input.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/sha256_hex.h"
#include "support/test_env.h"

using qevkit::ContinuityManifest;
using qevkit::RecoveryInput;
using qevkit::TimePoint;
namespace Recovery = qevkit::ContinuityRecovery;

// Marks may follow spaces or a tab. [x] and [X] count as done, [~] as in flight, [ ] as not
// started, and [!] as blocked, with its line kept as written. [?], "-[x]" with no blank and an
// unclosed "[x" count nowhere.
TEST(RecoveryInput, CountsLedgerItems) {
    const auto count = Recovery::ledgerCounts(
        "# Plan\n- [x] done\n  - [X] done too\n\t- [~] going\n- [ ] waiting\n- [!] which database?\n"
        "- [?] odd\n-[x] no blank\n- [x\n");
    EXPECT_EQ(count.done, 2);
    EXPECT_EQ(count.inFlight, 1);
    EXPECT_EQ(count.notStarted, 1);
    EXPECT_EQ(count.blocked, 1);
    EXPECT_EQ(count.blockedLines, std::vector<std::string>{"- [!] which database?"});
}

TEST(RecoveryInput, CitesScratchpadSpansOnce) {
    // Only backtick spans beginning with scratchpad/ are cited, and each only once. src/a.c is not
    // cited, and a span never closed or broken by a newline gives nothing.
    EXPECT_EQ(Recovery::scratchpadCitations("see `scratchpad/run.log` and `scratchpad/run.log`, `src/a.c`, `open"),
              std::vector<std::string>{"scratchpad/run.log"});
    EXPECT_TRUE(Recovery::scratchpadCitations("`scratchpad/\nx`").empty());
}

TEST(RecoveryInput, LanesWritesAndDecisionsOfAFrozenProject) {
    const std::string base = testsupport::TestEnv::current().root;
    const std::string wt = base + "/w", folder = base + "/recovery";
    // The ledger has one done item, one blocked item and one scratchpad citation.
    testsupport::writeFile(wt + "/plan.tasks.md", "- [x] a\n- [!] pick a name\n`scratchpad/probe.txt`\n");
    const std::string transcript = base + "/lane.jsonl";
    // Builds one transcript line holding a single tool_use block with the given id, tool name and
    // file_path.
    auto use = [](const std::string& id, const std::string& name, const std::string& path) {
        return nlohmann::json{
            {"message",
             {{"content", {{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", {{"file_path", path}}}}}}}}}
            .dump();
    };
    // Reads plan.tasks.md, which exists, and gone.tasks.md, which does not, then edits src/mid.c.
    testsupport::writeFile(transcript, use("1", "Read", "plan.tasks.md") + "\n" + use("2", "Read", "gone.tasks.md") +
                                           "\n" + use("3", "Edit", "src/mid.c") + "\n");
    ContinuityManifest m;
    m.project = {"0123456789abcdef", "app", std::nullopt};
    m.version = "1";
    ContinuityManifest::Lane lane;
    lane.laneID = "L1";
    lane.surface = "claude";
    lane.cwd = wt;
    lane.worktree = wt;
    lane.transcriptPath = transcript;
    lane.attributed = {"src/clean.c", "src/dirty.c", "src/mid.c"};
    // A second lane shares the worktree and transcript but attributes nothing. The ledger's
    // blocker must still be listed only once.
    ContinuityManifest::Lane second = lane;  // touches the same ledger: one decision
    second.laneID = "L2";
    second.attributed = {};
    m.lanes = {lane, second};
    const std::string manifestText = m.encode();
    testsupport::writeFile(folder + "/pre-crash-baton.json", manifestText);
    testsupport::writeFile(folder + "/status.txt", " M src/dirty.c\n M src/mid.c\n?? stray.txt\n");
    testsupport::writeFile(folder + "/worktree.txt", wt + "\n");

    // A Frozen with no head, 2 modified and 1 untracked, matching the status file.
    const Recovery::Frozen frozen{m.project, folder, std::nullopt, 2, 1};
    const auto in = Recovery::recoveryInput(frozen, qevkit::ContinuityVerdict::unmeasured(), "1", TimePoint{});
    // The hash is taken over the manifest file's exact bytes.
    EXPECT_EQ(in.prevManifestSHA, qevkit::sha256Hex(manifestText));
    ASSERT_EQ(in.lanes.size(), 2u);
    using W = RecoveryInput::Write;
    // clean.c is absent from status and dirty.c is modified. mid.c is both modified and the target
    // of the transcript's Edit, which makes it midEdit.
    EXPECT_EQ(in.lanes[0].wrote, (std::vector<W>{{"src/clean.c", W::State::clean},
                                                 {"src/dirty.c", W::State::dirty},
                                                 {"src/mid.c", W::State::midEdit}}));
    using R = RecoveryInput::Ledger::Reading;
    ASSERT_EQ(in.lanes[0].ledgers.size(), 2u);
    // Ledgers appear in the order the transcript read them. A missing ledger reads as absent, with
    // all counts at zero.
    EXPECT_EQ(in.lanes[0].ledgers[0], (RecoveryInput::Ledger{"plan.tasks.md", 1, 0, 0, 1, R::counted}));
    EXPECT_EQ(in.lanes[0].ledgers[1], (RecoveryInput::Ledger{"gone.tasks.md", 0, 0, 0, 0, R::absent}));
    EXPECT_EQ(in.lanes[0].evidence, std::vector<std::string>{"scratchpad/probe.txt"});
    EXPECT_EQ(in.decisions, (std::vector<RecoveryInput::Decision>{{"plan.tasks.md", "- [!] pick a name"}}));
    // stray.txt appears in status but is attributed to no lane.
    EXPECT_EQ(in.unattributed, (std::vector<std::string>{"stray.txt"}));
    EXPECT_TRUE(in.lanes[0].transcriptBytes);

    // Without a readable status every write not in flight is unmeasured.
    testsupport::writeFile(folder + "/status.txt", "UNREADABLE — git did not answer for " + wt + "\n");
    // With an unreadable status, clean and dirty cannot be told apart. mid.c rests on the
    // transcript and stays midEdit, and unattributed becomes nullopt rather than empty.
    const auto blind = Recovery::recoveryInput(frozen, qevkit::ContinuityVerdict::unmeasured(), "1", TimePoint{});
    EXPECT_EQ(blind.lanes[0].wrote[0].state, W::State::unmeasured);
    EXPECT_EQ(blind.lanes[0].wrote[2].state, W::State::midEdit);
    EXPECT_FALSE(blind.unattributed);
}
