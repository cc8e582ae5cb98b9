/*
 * Checks the radar detector. Stuck and looping verdicts come from traces built by helpers that
 * place each activity a set number of seconds before a fixed now. Contacts and directive tallies
 * are built from a trace, and a stuck or looping condition becomes a directive request. A scan
 * over a projects folder reports its counts and contacts. By default a trace has capabilities 3;
 * with 1 it lacks the open-call record and with 2 the outcome record, and checks that need the
 * missing record answer unmeasured with a reason. Verdicts are compared whole, as present with
 * facts, absent, or unmeasured.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/directives/record/directive_identity.h"
#include "qevkit/radar/detector/radar_contact_scan.h"
#include "qevkit/radar/detector/radar_handover.h"
#include "support/test_env.h"

namespace {

using qevkit::RadarActivity;
using qevkit::RadarConditionKind;
using qevkit::RadarConditionVerdict;
using qevkit::RadarTrace;
using Outcome = RadarActivity::Outcome;
namespace Detector = qevkit::RadarDetector;

// Fixed "now" for every trace helper, so each activity's age is exact.
const qevkit::TimePoint kDetectNow{std::chrono::seconds{1'800'000'000}};
// The cases below show these thresholds: 1,200 quiet seconds for stuck, 300 seconds of tolerated
// clock skew, three repeats, and a loop window of 12 actions.
const qevkit::RadarThresholds kDeclared = qevkit::RadarThresholds::declared();

qevkit::TimePoint ago(double seconds) {
    // Seconds are given as a double so half-second edges such as 1199.5 can be stated;
    // duration_cast truncates toward zero if the TimePoint tick is coarser.
    return kDetectNow - std::chrono::duration_cast<qevkit::TimePoint::duration>(std::chrono::duration<double>(seconds));
}

RadarActivity act(double secondsAgo, const std::string& tool, const std::string& signature, Outcome outcome,
                  const std::string& subject = "/p/a") {
    // Activities are built in time order by the callers, since every trace below lists them from
    // oldest to newest.
    return {ago(secondsAgo), RadarActivity::Kind::action, tool, subject, signature, std::move(outcome)};
}

RadarActivity prompt(double secondsAgo) {
    // A prompt has no tool, subject or signature, and its outcome is notRecorded.
    return {ago(secondsAgo), RadarActivity::Kind::prompt, {}, {}, {}, Outcome::notRecorded()};
}

RadarTrace trace(std::vector<RadarActivity> activities, int capabilities = 3,
                 qevkit::RadarTraceReading reading = qevkit::RadarTraceReading::read(),
                 std::optional<std::string> agent = std::nullopt) {
    // Every trace is for session s1, with cwd "/p" and branch main. A missing agent means the main
    // thread, and a given agent means a sub-agent.
    return RadarTrace::make({"claude_code", "s1", std::move(agent)}, "/p", "main", std::move(activities),
                            {capabilities}, std::move(reading), std::nullopt);
}

TEST(RadarDetectorTest, Stuck) {
    // A Bash call pending for exactly 1,200 seconds is stuck. The facts carry the quiet time and
    // the open call, and since is the time of that last activity.
    const auto open = trace({act(1200, "Bash", "sig-b", Outcome::pending())});
    const auto verdict = Detector::stuck(open, kDetectNow, kDeclared);
    ASSERT_EQ(verdict.kind, RadarConditionVerdict::Kind::present);
    EXPECT_EQ(verdict.facts.quietSeconds, 1200);
    EXPECT_TRUE(verdict.facts.callOpen);
    EXPECT_EQ(verdict.since, ago(1200));

    struct Case {
        const char* what;
        RadarTrace trace;
        RadarConditionVerdict want;
    };
    const std::vector<Case> cases = {
        {"quiet a little less", trace({act(1199.5, "Bash", "s", Outcome::pending())}), RadarConditionVerdict::absent()},
        {"sub-agent call open", trace({act(9000, "Agent", "s", Outcome::pending())}), RadarConditionVerdict::absent()},
        {"turn ended", trace({{ago(9000), RadarActivity::Kind::turnEnd, {}, {}, {}, Outcome::notRecorded()}}),
         RadarConditionVerdict::absent()},
        {"clock ahead", trace({act(-300.5, "Bash", "s", Outcome::pending())}),
         RadarConditionVerdict::unmeasured("clock_ahead")},
        {"just inside the skew", trace({act(-300, "Bash", "s", Outcome::pending())}), RadarConditionVerdict::absent()},
        {"no open-call record", trace({act(7200, "Bash", "s", Outcome::pending())}, 1),
         RadarConditionVerdict::unmeasured("no_in_flight_record")},
        {"no open-call record, recent", trace({act(600, "Bash", "s", Outcome::pending())}, 1),
         RadarConditionVerdict::absent()},
        {"no activity", trace({}), RadarConditionVerdict::unmeasured("no_activity")},
        {"unreadable", trace({}, 3, qevkit::RadarTraceReading::unreadable("not_a_regular_file")),
         RadarConditionVerdict::unmeasured("not_a_regular_file")},
    };
    for (const auto& c : cases) EXPECT_EQ(Detector::stuck(c.trace, kDetectNow, kDeclared), c.want) << c.what;

    // Quiet time after a prompt counts as stuck too, only without an open call.
    const auto quietPrompt = Detector::stuck(trace({prompt(5000)}), kDetectNow, kDeclared);
    ASSERT_EQ(quietPrompt.kind, RadarConditionVerdict::Kind::present);
    EXPECT_FALSE(quietPrompt.facts.callOpen);
    EXPECT_EQ(Detector::state(trace({act(9000, "Agent", "s", Outcome::pending())})).kind,
              qevkit::RadarContactState::Kind::waitingOnSubagent);
}

TEST(RadarDetectorTest, LoopingOnOneFailure) {
    // x, y, y, y of one call: the run starts again at the first y.
    const auto loop = trace({act(50, "Bash", "sig", Outcome::failed("x")), act(40, "Bash", "sig", Outcome::failed("y")),
                             prompt(35), act(30, "Bash", "sig", Outcome::failed("y")),
                             act(25, "Bash", "sig", Outcome::pending()), act(20, "Bash", "sig", Outcome::failed("y"))});
    const auto verdict = Detector::looping(loop, kDeclared);
    ASSERT_EQ(verdict.kind, RadarConditionVerdict::Kind::present);
    EXPECT_EQ(verdict.facts.loopShape, qevkit::RadarLoopShape::sameFailure);
    EXPECT_EQ(verdict.facts.failureDigest, "y");
    EXPECT_EQ(verdict.facts.repeats, 3);
    EXPECT_EQ(verdict.since, ago(40));

    // A success between failures of one signature ends the run, so only one x follows it and
    // nothing is reported.
    const auto broken =
        trace({act(50, "Bash", "sig", Outcome::failed("x")), act(40, "Bash", "sig", Outcome::failed("x")),
               act(30, "Bash", "sig", Outcome::succeeded()), act(20, "Bash", "sig", Outcome::failed("x"))});
    EXPECT_EQ(Detector::looping(broken, kDeclared), RadarConditionVerdict::absent());
    // An empty trace without outcome records is unmeasured. With full capabilities it is simply
    // absent.
    EXPECT_EQ(Detector::looping(trace({}, 2), kDeclared), RadarConditionVerdict::unmeasured("no_outcome_record"));
    EXPECT_EQ(Detector::looping(trace({}), kDeclared), RadarConditionVerdict::absent());
}

TEST(RadarDetectorTest, LoopingOnOneEdit) {
    std::vector<RadarActivity> activities{act(100, "Edit", "e1", Outcome::succeeded(), "/p/x")};
    // The 40 prompts do not use up the loop window, which counts actions only. Three identical
    // edits of one subject are a sameEdit loop even though the last one failed.
    for (int i = 0; i < 40; ++i) activities.push_back(prompt(99));
    activities.push_back(act(90, "Edit", "e1", Outcome::succeeded(), "/p/x"));
    activities.push_back(act(80, "Edit", "e1", Outcome::failed("z"), "/p/x"));
    // Capabilities 0 still yields the edit loop, so this shape needs neither outcome nor open-call
    // records.
    const auto verdict = Detector::looping(trace(activities, 0), kDeclared);
    ASSERT_EQ(verdict.kind, RadarConditionVerdict::Kind::present);
    EXPECT_EQ(verdict.facts.loopShape, qevkit::RadarLoopShape::sameEdit);
    EXPECT_EQ(verdict.facts.repeats, 3);
    EXPECT_EQ(verdict.since, ago(100));

    // The first of the three is the 13th action from the end: out of the window.
    std::vector<RadarActivity> pushedOut{act(100, "Edit", "e1", Outcome::succeeded())};
    // The ten Reads have distinct signatures, so they start no loop of their own. Only two edits
    // remain inside the last 12 actions, short of three.
    for (int i = 0; i < 10; ++i)
        pushedOut.push_back(act(90 - i, "Read", "r" + std::to_string(i), Outcome::succeeded()));
    pushedOut.push_back(act(50, "Edit", "e1", Outcome::succeeded()));
    pushedOut.push_back(act(40, "Edit", "e1", Outcome::succeeded()));
    EXPECT_EQ(Detector::looping(trace(pushedOut), kDeclared), RadarConditionVerdict::absent());
}

TEST(RadarDetectorTest, ContactsAndTallies) {
    // This trace belongs to sub-agent "7f" of session s1. Its subjects repeat /a and include a
    // Bash subject, /c.
    const auto sub =
        trace({act(10, "Read", "r", Outcome::succeeded(), "/a"), act(9, "Edit", "e", Outcome::succeeded(), "/b"),
               act(8, "Read", "r", Outcome::succeeded(), "/a"), act(7, "Bash", "b", Outcome::succeeded(), "/c")},
              3, qevkit::RadarTraceReading::read(), "7f");
    qevkit::RadarDirectiveLedgerReading ledger{qevkit::RadarDirectiveLedgerReading::Kind::read, {}, {}};
    using Stage = qevkit::RadarDirectiveStage;
    // d4 belongs to the main thread of the same session, so it is not counted for the sub-agent.
    // The tally groups d1 to d3 by stage.
    ledger.entries = {{"d1", sub.contact, Stage::issued},
                      {"d2", sub.contact, Stage::issued},
                      {"d3", sub.contact, Stage::fixed},
                      {"d4", {"claude_code", "s1", std::nullopt}, Stage::issued}};
    const auto tally = qevkit::RadarDirectiveTally::tally(ledger, sub.contact);
    EXPECT_EQ(tally.countsByStage, (std::map<Stage, int>{{Stage::issued, 2}, {Stage::fixed, 1}}));
    // A contact that has no ledger entries gets the kind noneIssued instead of empty counts.
    EXPECT_EQ(qevkit::RadarDirectiveTally::tally(ledger, {"claude_code", "other", std::nullopt}).kind,
              qevkit::RadarDirectiveTally::Kind::noneIssued);
    const auto contact = qevkit::RadarContact::build(sub, tally, kDetectNow, kDeclared);
    // Files are the distinct Read and Edit subjects in first-seen order; the Bash subject /c is
    // left out. For a sub-agent, the orchestrator is the main thread of its session.
    EXPECT_EQ(contact.files, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(contact.orchestrator.kind, qevkit::RadarOrchestrator::Kind::mainThread);
    EXPECT_EQ(contact.orchestrator.session, "s1");
    EXPECT_EQ(contact.conditions.size(), 2u);
}

TEST(RadarDetectorTest, HandoverRequests) {
    // The newline in the subject shows up in the evidence as a space. The call has been pending
    // 3,600 seconds, well past the stuck threshold.
    auto stuckTrace = trace({act(3600, "Bash", "sig-b", Outcome::pending(), "make\nall")}, 3,
                            qevkit::RadarTraceReading::read(), "7f");
    const auto contact = qevkit::RadarContact::build(stuckTrace, {}, kDetectNow, kDeclared);
    // from returns nothing for a kind the contact does not show, and a condition only for stuck.
    EXPECT_FALSE(qevkit::RadarCondition::from(contact, RadarConditionKind::drifting, kDetectNow));
    EXPECT_FALSE(qevkit::RadarCondition::from(contact, RadarConditionKind::looping, kDetectNow));
    const auto condition = qevkit::RadarCondition::from(contact, RadarConditionKind::stuck, kDetectNow);
    ASSERT_TRUE(condition);
    const auto request = qevkit::RadarHandover::directiveRequest(*condition);
    // The request ID is derived from the repo root (the trace cwd "/p") and the issue fingerprint.
    // The fingerprint is "radar.stuck." followed by 16 characters.
    EXPECT_EQ(request.id, qevkit::DirectiveIdentity::id("/p", request.issueFingerprint));
    EXPECT_TRUE(request.issueFingerprint.starts_with("radar.stuck."));
    EXPECT_EQ(request.issueFingerprint.size(), std::string("radar.stuck.").size() + 16);
    EXPECT_EQ(request.targetAgent, "7f");
    EXPECT_EQ(request.orchestratorSession, "s1");
    EXPECT_EQ(request.titleKey, "radar.title.stuck");
    EXPECT_EQ(request.evidence,
              (std::vector<std::string>{"tool=Bash", "subject=make all", "quiet_seconds=3600", "call_open=true"}));
    // Moving only observedAt leaves the request equal, so the fingerprint ignores when the
    // condition was observed. Moving since changes the ID.
    auto later = *condition;
    later.observedAt += std::chrono::minutes{5};
    EXPECT_EQ(qevkit::RadarHandover::directiveRequest(later), request);
    later.since += std::chrono::seconds{1};
    EXPECT_NE(qevkit::RadarHandover::directiveRequest(later).id, request.id);

    auto editLoop = trace({act(30, "Edit", "e1", Outcome::succeeded()), act(20, "Edit", "e1", Outcome::succeeded()),
                           act(10, "Edit", "e1", Outcome::succeeded())});
    // With no cwd, the repo root is empty, there is no target cwd, and the ID is derived from "".
    // A trace with no agent targets "main".
    editLoop.cwd.reset();
    const auto loopContact = qevkit::RadarContact::build(editLoop, {}, kDetectNow, kDeclared);
    const auto loop = qevkit::RadarCondition::from(loopContact, RadarConditionKind::looping, kDetectNow);
    ASSERT_TRUE(loop);
    const auto loopRequest = qevkit::RadarHandover::directiveRequest(*loop);
    // For a looping condition the title key includes the loop shape, and the last evidence item is
    // repeats over the window size, 3/12.
    EXPECT_EQ(loopRequest.titleKey, "radar.title.looping.same_edit");
    EXPECT_EQ(loopRequest.evidence.back(), "repeats=3/12");
    EXPECT_EQ(loopRequest.repoRoot, "");
    EXPECT_FALSE(loopRequest.targetCwd);
    EXPECT_EQ(loopRequest.id, qevkit::DirectiveIdentity::id("", loopRequest.issueFingerprint));
    EXPECT_EQ(loopRequest.targetAgent, "main");
}

TEST(RadarDetectorTest, ScanOverAProjectsFolder) {
    namespace fs = std::filesystem;
    const std::string home = testsupport::TestEnv::current().home;
    const auto live = qevkit::ProjectDiscovery::live();
    const qevkit::RadarDirectiveLedgerReading noLedger;
    const auto now = std::chrono::system_clock::now();
    // A home without a projects folder reads as noSource. The 21,600-second window is six hours.
    EXPECT_EQ(qevkit::RadarContactScan::scan(home, now, noLedger, 21'600, live).reading.kind,
              qevkit::RadarContactScanReport::Reading::Kind::noSource);

    const std::string project = home + "/.claude/projects/-p";
    testsupport::writeFile(project + "/a.jsonl", "");
    testsupport::writeFile(project + "/b.jsonl", "");
    // The layout has two sessions, a hidden log, a sub-agent log, a non-agent log under subagents,
    // and a link to a file outside the folder.
    testsupport::writeFile(project + "/.c.jsonl", "");
    testsupport::writeFile(project + "/abc/subagents/agent-1.jsonl", "");
    testsupport::writeFile(project + "/abc/subagents/notes.jsonl", "");
    testsupport::writeFile(home + "/elsewhere.jsonl", "");
    fs::create_symlink(home + "/elsewhere.jsonl", project + "/linked.jsonl");
    // Setting b seven hours back puts it past the six-hour window, so it is counted in
    // outsideWindow rather than considered.
    fs::last_write_time(project + "/b.jsonl", fs::file_time_type::clock::now() - std::chrono::hours{7});

    // Scanning one second after the real clock keeps the freshly written files' times at or before
    // the scan instant.
    const auto report = qevkit::RadarContactScan::scan(home, std::chrono::system_clock::now() + std::chrono::seconds{1},
                                                       noLedger, 21'600, live);
    EXPECT_EQ(report.reading.kind, qevkit::RadarContactScanReport::Reading::Kind::read);
    // Three logs are considered, one lies outside the window and one is unreadable. The refused
    // link still appears as a contact, along with sub-agent "1" taken from agent-1.jsonl.
    EXPECT_EQ(report.considered, 3);
    EXPECT_EQ(report.outsideWindow, 1);
    EXPECT_EQ(report.unreadable, 1);
    ASSERT_EQ(report.contacts.size(), 3u);
    EXPECT_EQ(report.contacts[0].id.session, "linked");  // refused: sorted first
    EXPECT_EQ(report.contacts[0].state.reason, "not_a_regular_file");
    bool sawAgent = false;
    for (const auto& contact : report.contacts) sawAgent = sawAgent || contact.id.agent == "1";
    EXPECT_TRUE(sawAgent);

    // Replacing the projects folder with a symlink makes the whole scan refuse it, with the reason
    // link_refused.
    fs::remove_all(home + "/.claude/projects");
    fs::create_directories(home + "/real-projects");
    fs::create_symlink(home + "/real-projects", home + "/.claude/projects");
    const auto linked = qevkit::RadarContactScan::scan(home, now, noLedger, 21'600, live);
    EXPECT_EQ(linked.reading.reason, "link_refused");
}

}  // namespace
