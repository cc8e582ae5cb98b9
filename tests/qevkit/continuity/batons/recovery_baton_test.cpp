// The recovery baton against a text written by hand, and its variants.
#include <gtest/gtest.h>

#include "qevkit/continuity/batons/continuity_baton_writer.h"
#include "qevkit/continuity/stamps/continuity_time.h"
#include "support/test_env.h"

using qevkit::RecoveryInput;
namespace Writer = qevkit::ContinuityBatonWriter;
namespace Time = qevkit::ContinuityTime;

namespace {

// Dereferences the parsed optional, so every literal passed here must be a valid timestamp.
qevkit::TimePoint at(const char* text) { return *Time::parseInternet(text); }

// Fills every optional part of a RecoveryInput so the rendered baton can be compared byte for byte
// with the fixture. "worker" carries a brief, a tail, ledgers in the counted and absent readings,
// writes in the midEdit, dirty and clean states, and evidence. "gone" has only an id, a surface
// and a transcript path, to cover the lane-with-nothing-known wording.
RecoveryInput fullInput() {
    using R = RecoveryInput::Ledger::Reading;
    using W = RecoveryInput::Write::State;
    RecoveryInput in;
    in.project = {"0123456789abcdef", "app", "/w/app/.git"};
    in.verdict = qevkit::ContinuityVerdict::reboot(at("2026-03-01T08:00:00Z"), at("2026-03-01T07:59:00Z"));
    // The next test resets head and modified on this value to reach the unreadable-status wording.
    in.frozen = {in.project, "/data/Vantorel/continuity/0123456789abcdef/recovery/20260301T080000.000Z", "3f2c9a1", 2,
                 1};
    in.generatedAt = at("2026-03-01T09:05:00.420Z");
    in.version = "1.4.0";
    in.prevManifestSHA = std::string(64, 'a');

    RecoveryInput::Lane worker;
    worker.laneID = "worker";
    worker.surface = "claude";
    worker.brief = qevkit::ContinuityBrief{
        "worker",     "toolu_7", "/p/s1.jsonl", "0123456789abcdef" + std::string(48, '0'), 21, "Fix the parser",
        std::nullopt, "opus",    true};
    worker.transcriptPath = "/p/s1/subagents/worker.jsonl";
    worker.transcriptBytes = 5120;
    qevkit::ContinuityRecovery::LaneTail tail;
    tail.last = {{"Edit", at("2026-03-01T07:58:30Z"), "src/parser.c", false}};
    worker.tail = tail;
    worker.ledgers = {{"plan.tasks.md", 3, 1, 2, 1, R::counted}, {"old.tasks.md", 0, 0, 0, 0, R::absent}};
    worker.wrote = {{"src/parser.c", W::midEdit}, {"src/lexer.c", W::dirty}, {"README.md", W::clean}};
    worker.evidence = {"scratchpad/bench.txt"};

    RecoveryInput::Lane gone;
    gone.laneID = "abc123";
    gone.surface = "codex";
    gone.transcriptPath = "/p/gone.jsonl";

    in.lanes = {worker, gone};
    in.unattributed = std::vector<std::string>{"notes.txt"};
    in.decisions = {{"plan.tasks.md", "- [!] pick the schema"}};
    return in;
}

}  // namespace

// Byte-for-byte equality with a hand-written fixture, so any wording change must update the
// fixture file as well.
TEST(RecoveryBaton, MatchesTheTextWrittenByHand) {
    EXPECT_EQ(Writer::recoveryBaton(fullInput()),
              testsupport::readFile(testsupport::fixturePath("continuity/recovery-baton.md")));
}

// Each reset optional, and each unreadable or absent ledger, must turn into its own "not measured"
// phrase. The phrases are checked as substrings, so the surrounding text may still change.
TEST(RecoveryBaton, SaysWhatItCouldNotMeasure) {
    RecoveryInput in = fullInput();
    in.verdict = qevkit::ContinuityVerdict::unmeasured();
    in.frozen.head.reset();
    in.frozen.modified.reset();
    in.unattributed.reset();
    in.prevManifestSHA.reset();
    in.lanes[0].ledgers = {{"plan.tasks.md", 0, 0, 0, 0, RecoveryInput::Ledger::Reading::unreadable}};
    in.lanes[1].ledgers = {{"plan.tasks.md", 0, 0, 0, 0, RecoveryInput::Ledger::Reading::absent}};
    in.decisions.clear();
    const std::string text = Writer::recoveryBaton(in);
    for (const char* expected : {
             "# Continuity baton · app · no recovery — the crash check could not tell\n",
             " · prev-manifest none -->\n",
             " · HEAD unreadable · modified / untracked not measured — the frozen status.txt could not be read\n",
             "could not be read (a link, a permission or too large — not counted)",
             "\n- not measured — the frozen status.txt could not be read, so which files are dirty is unknown.",
             // The same ledger through two lanes is counted twice.
             "\n- none in the ledgers read — NOT MEASURED for 2 not read: `plan.tasks.md`, `plan.tasks.md`\n",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;

    // Even with no lanes, the baton still states that none were listed and that no [!] row was
    // found, and it ends with "by itself\n".
    in.lanes.clear();
    const std::string empty = Writer::recoveryBaton(in);
    EXPECT_NE(empty.find("- none — the pre-crash baton listed no lane\n"), std::string::npos);
    EXPECT_NE(empty.find("- none — no [!] row in the ledgers these lanes touched\n"), std::string::npos);
    EXPECT_TRUE(empty.ends_with("by itself\n"));
}

// No tail reads as not measured. An empty tail reads as never started. A last tool call whose
// final flag is true reads as finished and names that tool.
TEST(RecoveryBaton, StateLines) {
    EXPECT_EQ(Writer::stateLine(std::nullopt), "- State: **not measured** — the transcript could not be read");
    EXPECT_EQ(Writer::stateLine(qevkit::ContinuityRecovery::LaneTail{}),
              "- State: **never started work** — no tool call in the transcript's tail");
    qevkit::ContinuityRecovery::LaneTail done;
    done.last = {{"Bash", std::nullopt, std::nullopt, true}};
    EXPECT_EQ(Writer::stateLine(done), "- State: **finished** · last tool call `Bash`");
}
