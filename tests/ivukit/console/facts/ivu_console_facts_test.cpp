/*
 * Checks consoleFacts, which turns decision records, a scanned flag and an optional bylaw reach
 * snapshot into the console's facts. Those facts are the listed decisions with title, state and
 * project, the tracked and drifted counts, and reach rows per tool. The helper builds an active
 * record by default, marking drift with a set first-drift time.
 */
#include "ivukit/console/facts/ivu_console_facts.h"

#include <gtest/gtest.h>

namespace {

qevkit::DecisionRecord factsDecision(std::string title, std::string root, bool drifted,
                                     qevkit::DecisionStatus::Case status = qevkit::DecisionStatus::Case::active) {
    qevkit::DecisionRecord d;
    d.title = std::move(title);
    d.repoRoot = std::move(root);
    d.status.kind = status;
    // A set firstDriftedAt is what makes a record drifted; the time itself is not checked.
    if (drifted) d.firstDriftedAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    return d;
}

TEST(IvuConsoleFacts, FiveDecisionsDriftedFirstAndCountedWhenScanned) {
    ivukit::IvuConsoleFactsInput in;
    in.userName = "dana";
    in.home = "/home/dana";
    // Five active, undrifted decisions share one project; two drifted ones sit at the home folder
    // and at a root with a trailing slash. One superseded drifted record and one dismissed record
    // are added.
    for (const char* t : {"Gamma", "Alpha", "Zeta", "Beta", "Eta"}) in.decisions.push_back(factsDecision(t, "/src/shop", false));
    in.decisions.push_back(factsDecision("Omega", "/src/shop/", true));
    in.decisions.push_back(factsDecision("Delta", "/home/dana", true));
    in.decisions.push_back(factsDecision("Aardvark", "/src/x", true, qevkit::DecisionStatus::Case::superseded));
    in.decisions.push_back(factsDecision("Aaron", "/src/x", false, qevkit::DecisionStatus::Case::dismissed));
    in.scanned = true;
    const auto facts = ivukit::consoleFacts(in);
    ASSERT_EQ(facts.decisions.size(), 5u);
    std::vector<std::string> titles, states, projects;
    for (const auto& d : facts.decisions) {
        titles.push_back(d.title.value_or("-"));
        states.push_back(d.state);
        projects.push_back(d.project);
    }
    // Only active decisions are listed, drifted ones first, then the rest by title, cut to five,
    // so Gamma and Zeta fall off.
    EXPECT_EQ(titles, (std::vector<std::string>{"Delta", "Omega", "Alpha", "Beta", "Eta"}));
    EXPECT_EQ(states, (std::vector<std::string>{"drifted", "drifted", "noDriftRecorded", "noDriftRecorded",
                                                "noDriftRecorded"}));
    // A root equal to home reads as home folder; otherwise the project is the last folder name.
    EXPECT_EQ(projects[0], "home folder");
    EXPECT_EQ(projects[1], "shop");  // a trailing "/" names the same folder
    // Seven tracked counts only the active records; neither the superseded nor the dismissed one
    // counts, and the superseded drifted one is left out of the two drifted.
    EXPECT_EQ(facts.decisionsTracked, 7);
    EXPECT_EQ(facts.decisionsDrifted, 2);
    EXPECT_EQ(facts.bylawReach, std::nullopt);

    // Without a scan the counts are unknown and every listed state reads not measured.
    in.scanned = false;
    const auto unscanned = ivukit::consoleFacts(in);
    EXPECT_EQ(unscanned.decisionsTracked, std::nullopt);
    EXPECT_EQ(unscanned.decisionsDrifted, std::nullopt);
    for (const auto& d : unscanned.decisions) EXPECT_EQ(d.state, "not measured");
}

TEST(IvuConsoleFacts, ReachOnlyWhenMeasuredAndWithoutOurOwnCopy) {
    ivukit::IvuConsoleFactsInput in;
    in.scanned = true;
    // With no decisions at all, a scan still reports zero tracked.
    EXPECT_TRUE(ivukit::consoleFacts(in).decisions.empty());
    EXPECT_EQ(ivukit::consoleFacts(in).decisionsTracked, 0);
    // A snapshot with no capture time gives no reach at all, even with a row in it.
    qevkit::BylawReachSnapshot never;
    never.rows.push_back({});
    in.reach = never;
    EXPECT_EQ(ivukit::consoleFacts(in).bylawReach, std::nullopt);

    qevkit::BylawReachSnapshot own;
    own.capturedAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    own.rows.push_back({});  // our own copy
    // Once captured, the snapshot gives a present but empty list when its only row is our own
    // copy.
    in.reach = own;
    ASSERT_TRUE(ivukit::consoleFacts(in).bylawReach);
    EXPECT_TRUE(ivukit::consoleFacts(in).bylawReach->empty());

    // A reached, drifted row for the global Claude target becomes one row, with the tool named
    // Claude Code and its reach and match given as words.
    qevkit::BylawReachRow claude;
    claude.target = qevkit::BylawInstallTarget::claudeGlobal;
    claude.reach = qevkit::BylawReachRow::Reach::reached;
    claude.match = qevkit::BylawReachRow::Match::drifted;
    own.rows.push_back(claude);
    in.reach = own;
    const auto reach = ivukit::consoleFacts(in).bylawReach;
    ASSERT_TRUE(reach);
    ASSERT_EQ(reach->size(), 1u);
    EXPECT_EQ((*reach)[0].tool, "Claude Code");
    EXPECT_EQ((*reach)[0].reached, "reached");
    EXPECT_EQ((*reach)[0].match, "drifted");
}

}  // namespace
