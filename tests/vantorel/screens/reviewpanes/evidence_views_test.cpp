// The first-run evidence, the harness inventory strip, the suggested roots
// and the watch-roots strip, drawn offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_text.h"
#include "support/hub/hub_test_support.h"
#include "support/test_clock.h"
#include "vantorel/screens/reviewpanes/first_run_evidence_view.h"
#include "vantorel/screens/reviewpanes/harness_inventory_strip.h"
#include "vantorel/screens/reviewpanes/pane_render.h"
#include "vantorel/screens/reviewpanes/review_panes.h"
#include "vantorel/screens/reviewpanes/watch_roots_strip.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

using namespace vantorel;
using qevkit::HarnessInventory;
using qevkit::HarnessPresence;

namespace {

using testsupport::kNow;

QString evidenceText(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
}

// Two entries have a non-empty second path list and show PRESENT; one has only a first list and
// shows NOT INSTALLED; one has neither. Captured three minutes before kNow, so the age reads
// "checked 3m ago".
HarnessInventory sampleInventory() {
    return {{{"claude-code", "Claude Code", {"/home/ana/.claude/projects"}, {"/home/ana/.claude/projects"}},
             {"grok", "Grok", {"/home/ana/.grok"}, {}},
             {"cursor", "Cursor", {"/home/ana/.cursor", "/home/ana/.cursor/projects"}, {"/home/ana/.cursor/projects"}},
             {"gemini", "Gemini", {}, {}}},
            kNow - std::chrono::minutes(3)};
}

// `watched` goes to FindingsFirstRun::resolve, which picks the state. Of the `repoCount` repos,
// those with i % 4 == 3 (repo3, repo7, repo11) are marked watched. The test relies on repo3 having
// no watch button.
FirstRunEvidence evidence(std::int64_t watched, std::size_t repoCount) {
    FirstRunEvidence e;
    e.inventory = sampleInventory();
    e.state = qevkit::FindingsFirstRun::resolve(e.inventory, watched);
    for (std::size_t i = 0; i < repoCount; ++i)
        e.repos.push_back({"/work/repo" + std::to_string(i), "repo" + std::to_string(i),
                           "/work/repo" + std::to_string(i), i % 4 == 3});
    // This drift text comes back in the runtime row's accessible name checked below.
    e.runtime = RuntimeRowInput{false, "drifted from the install: 2 files", 3};
    e.now = kNow;
    return e;
}

}  // namespace

TEST(HarnessInventoryStrip, EmptyInventoryIsNotCheckedAndRowsArePresentFirst) {
    // Empty inventory with the recheck line on: the age reads "not checked yet", the summary
    // counts 0 of 0, and no row widgets exist.
    HarnessInventoryStrip empty(
        HarnessInventory::empty(), true, [] {}, kNow);
    EXPECT_EQ(evidenceText(&empty, "findings-inventory-age"), "not checked yet");
    EXPECT_EQ(evidenceText(&empty, "findings-inventory-summary"), "0 of 0 harnesses detected on this computer");
    EXPECT_TRUE(empty.findChildren<QWidget*>(QRegularExpression("^findings-inventory-row-")).isEmpty());

    // Counts how often the recheck callback runs; one click must give exactly one.
    int rechecks = 0;
    HarnessInventoryStrip strip(
        sampleInventory(), true, [&] { ++rechecks; }, kNow);
    EXPECT_EQ(evidenceText(&strip, "findings-inventory-age"), "checked 3m ago");
    EXPECT_TRUE(panetest::click<QAbstractButton>(&strip, "findings-inventory-recheck"));
    EXPECT_EQ(rechecks, 1);
    QStringList order;
    for (auto* row : strip.findChildren<QWidget*>(QRegularExpression("^findings-inventory-row-")))
        order << row->objectName().mid(23);
    // Harnesses with a second path list come first, then the rest. Each group is in id order:
    // claude-code and cursor, then gemini and grok.
    EXPECT_EQ(order, (QStringList{"claude-code", "cursor", "gemini", "grok"}));
    auto* cursor = strip.findChild<QWidget*>("findings-inventory-row-cursor");
    // The accessible name is the display name, "installed" and the path from the second list, not
    // the first entry of the first list.
    EXPECT_EQ(cursor->accessibleName(), "Cursor, installed, /home/ana/.cursor/projects");
    EXPECT_EQ(cursor->findChild<qevkitui::Badge*>("badge")->shownText(), "PRESENT");
    EXPECT_EQ(
        strip.findChild<QWidget*>("findings-inventory-row-grok")->findChild<qevkitui::Badge*>("badge")->shownText(),
        "NOT INSTALLED");

    // With the second argument false, the recheck button and the age line are gone, but all four
    // rows stay.
    HarnessInventoryStrip bare(
        sampleInventory(), false, [] {}, kNow);
    EXPECT_FALSE(bare.findChild<QWidget*>("findings-inventory-recheck"));
    EXPECT_FALSE(bare.findChild<QWidget*>("findings-inventory-age"));
    EXPECT_EQ(bare.findChildren<QWidget*>(QRegularExpression("^findings-inventory-row-")).size(), 4);

    panetest::renderBoth(
        [] {
            return new HarnessInventoryStrip(
                sampleInventory(), true, [] {}, kNow);
        },
        "reviewpanes_harness_inventory");
}

TEST(FirstRunEvidenceView, ThirteenReposShowTwelveAndWatchingOneNotesIt) {
    std::vector<std::string> watched;
    int showAll = 0, picks = 0, guides = 0;
    FirstRunActions actions;
    actions.watchRepo = [&](const qevkit::FindingsRepoRow& row) { watched.push_back(row.path); };
    actions.showAllRepos = [&] { ++showAll; };
    actions.pickWatchRootFolder = [&] { ++picks; };
    actions.showGuide = [&] { ++guides; };
    FirstRunEvidenceView view(actions);
    // No watched repos gives the "Nothing is being reviewed yet" title. Thirteen repos are more
    // than the twelve rows shown, so a show-all button appears whose name carries the full count.
    view.setEvidence(evidence(0, 13));

    EXPECT_EQ(evidenceText(&view, "findings-first-run-title"), "Nothing is being reviewed yet");
    EXPECT_EQ(view.findChildren<QWidget*>(QRegularExpression("^findings-repo-row-")).size(), 12);
    auto* more = view.findChild<QAbstractButton*>("findings-repos-show-all");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->accessibleName(), "Show all 13 repos");
    more->click();
    EXPECT_EQ(showAll, 1);
    // Between them, the two first-run buttons call pickWatchRootFolder and showGuide once each.
    EXPECT_TRUE(panetest::click<QAbstractButton>(&view, "findings-first-run-primary"));
    EXPECT_TRUE(panetest::click<QAbstractButton>(&view, "findings-first-run-secondary"));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(guides, 1);
    // Watched rows carry no watch button.
    EXPECT_FALSE(view.findChild<QWidget*>("findings-repo-watch-repo3"));
    // The watchRepo callback receives the row's path, not its display name.
    EXPECT_TRUE(panetest::click<QAbstractButton>(&view, "findings-repo-watch-repo1"));
    EXPECT_EQ(watched, std::vector<std::string>{"/work/repo1"});
    EXPECT_EQ(view.findChild<QWidget*>("findings-kestrune-runtime")->accessibleName(),
              "Kestrune runtime: drifted from the install: 2 files");

    // Exactly twelve repos leaves no show-all button. With a run in flight, the secondary button
    // is removed and the primary stays but is disabled. The note text shows beneath the block.
    auto twelve = evidence(2, 12);
    twelve.runInFlight = true;
    twelve.note =
        "Watching repo1. It stays “review not yet run” until the next time an agent finishes work there, "
        "or until you run a review now.";
    view.setEvidence(twelve);
    EXPECT_FALSE(view.findChild<QWidget*>("findings-repos-show-all"));
    EXPECT_FALSE(view.findChild<QWidget*>("findings-first-run-secondary"));
    EXPECT_FALSE(view.findChild<QAbstractButton*>("findings-first-run-primary")->isEnabled());
    // Only the first 14 characters are compared, so the rest of the note can change without
    // breaking this.
    EXPECT_EQ(evidenceText(&view, "findings-first-run-note").left(14), "Watching repo1");

    // With zero repos, a fixed "none found" label replaces the rows.
    view.setEvidence(evidence(0, 0));
    EXPECT_EQ(evidenceText(&view, "findings-repos-none"), "No git repos found under the agent roots on this computer.");

    panetest::renderBoth(
        [] {
            auto* v = new FirstRunEvidenceView({});
            v->setEvidence(evidence(0, 13));
            return v;
        },
        "reviewpanes_first_run");
}

TEST(FirstRunEvidenceView, TheSameEvidenceAgainKeepsTheBlockOnShow) {
    FirstRunEvidenceView view({});
    auto shown = evidence(0, 3);
    view.setEvidence(shown);
    // QPointer becomes null when its widget is deleted, which shows whether setEvidence rebuilt
    // the block or kept it.
    QPointer<QWidget> title = view.findChild<QWidget*>("findings-first-run-title");
    ASSERT_TRUE(title);
    // Its clock aside, nothing changed: the same widgets stay.
    shown.now += std::chrono::minutes(5);
    view.setEvidence(shown);
    EXPECT_TRUE(title);
    // A real change (a run in flight) rebuilds the block: the old title is deleted and a new one
    // exists.
    shown.runInFlight = true;
    view.setEvidence(shown);
    EXPECT_FALSE(title);
    EXPECT_TRUE(view.findChild<QWidget*>("findings-first-run-title"));
}

TEST(ReviewPanes, WithNoRecordsAnUnwatchedLiveRepoWithQevIsSuggestedAndCanBeWatched) {
    hubtest::Hub hub;
    // makeRoot gives the suggested candidate. `plain` is a bare directory, which the check below
    // expects not to be suggested.
    const std::string live = hubtest::makeRoot("live-app");
    const std::string plain = testsupport::TestEnv::current().root + "/plain";
    std::filesystem::create_directories(plain);
    qevkit::LiveScanReport report;
    // One active live session for each directory, with cwd and gitRoot both set to it, so both
    // count as live git repos.
    for (const auto& root : {live, plain}) {
        qevkit::LiveSession s;
        s.id = root;
        s.project = "app";
        s.cwd = root;
        s.gitRoot = root;
        s.surface = "Claude Code";
        s.isActive = true;
        s.lastActivity = std::chrono::system_clock::now();
        report.sessions.push_back(s);
    }
    // The scanner is replaced by a lambda returning a copy of the fixed report, so refreshLive
    // sees exactly these two sessions.
    auto& state = hub.make([&](HubContext& c) { c.liveScanner = [report] { return report; }; });
    bool done = false;
    // refreshLive finishes through its callback; waitUntil keeps the test alive until `done` is
    // set.
    state.refreshLive(true, [&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    ASSERT_EQ(state.live().liveSessions().size(), 2u);

    ReviewPanes panes(state, {});
    std::unique_ptr<QWidget> banner(panes.makeSuggestedRootsBanner(nullptr));
    std::unique_ptr<QWidget> firstRun(panes.makeFirstRunEvidence(nullptr));
    // Suggestions are checked with no review records at all.
    EXPECT_TRUE(state.reviews().qevReviews().empty());
    // Coming on screen takes the harness inventory afresh.
    EXPECT_FALSE(state.harness().harnessInventory().wasCaptured());
    firstRun->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.harness().harnessInventory().wasCaptured(); }, 5000));
    EXPECT_FALSE(banner->isHidden());
    // Suggested rows are named by position, starting at 0.
    auto* row = banner->findChild<QWidget*>("qev-suggested-root-0");
    ASSERT_TRUE(row);
    EXPECT_FALSE(banner->findChild<QWidget*>("qev-suggested-root-1"));  // no .qev: not suggested
    auto* path = row->findChild<QLabel*>("path");
    // The tooltip of the path label carries the full root path.
    EXPECT_EQ(path->toolTip().toStdString(), live);
    // Both live repositories are listed as found, neither watched yet.
    EXPECT_TRUE(firstRun->findChild<QWidget*>("findings-repo-watch-live-app"));
    EXPECT_TRUE(firstRun->findChild<QWidget*>("findings-repo-watch-plain"));

    // Adding the root writes it as the only watch root. The banner then hides, live-app loses its
    // watch button, and the title counts one watched repo.
    EXPECT_TRUE(panetest::click<QAbstractButton>(row, "add"));
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, std::vector<std::string>{live});
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(firstRun->findChild<QWidget*>("findings-repo-watch-live-app"));
    EXPECT_EQ(evidenceText(firstRun.get(), "findings-first-run-title"), "Watching 1 repo — no review has run yet");

    // Watching from a row notes it under the block.
    EXPECT_TRUE(panetest::click<QAbstractButton>(firstRun.get(), "findings-repo-watch-plain"));
    EXPECT_EQ(evidenceText(firstRun.get(), "findings-first-run-note").left(14), "Watching plain");
}

TEST(WatchRootsStrip, ChipsFilterAndTheirMenuRunsEachScopeOnTheStoredRoot) {
    std::vector<std::string> filters, runs;
    WatchRootsActions actions;
    actions.setProjectFilter = [&](const std::string& key) { filters.push_back(key); };
    actions.runReview = [&](const std::string& scope, const std::string& root) { runs.push_back(scope + " " + root); };
    WatchRootsStrip strip(actions);
    qevkit::QevRootHealth app;
    app.root = "~/work/app";
    app.rootExists = app.qevDirPresent = true;
    app.findingsCount = 2;
    qevkit::QevRootHealth gone;
    gone.root = "/gone/vantorel";
    // No filter key is given, and "/home/ana" is the home used to expand "~". With false, no
    // show-all chip is built.
    strip.setChips(qevkit::watchRootChips({app, gone}, 4, "", "/home/ana"), false);
    EXPECT_FALSE(strip.findChild<QWidget*>("qev-project-show-all"));
    // The chip is named after the root's last path component. The filter receives the expanded
    // path "/home/ana/work/app".
    EXPECT_TRUE(panetest::click<QAbstractButton>(&strip, "qev-root-app"));
    EXPECT_EQ(filters, std::vector<std::string>{"/home/ana/work/app"});
    auto* chip = strip.findChild<WatchRootChipButton*>("qev-root-app");
    // The chip menu has five actions. The third runs the "last-commit" scope on the stored
    // "~/work/app", not the expanded path.
    const auto items = strip.menuActions(chip);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[4]->text(), "Show in file manager");
    items[2]->trigger();
    EXPECT_EQ(runs, std::vector<std::string>{"last-commit ~/work/app"});

    // With the app filter active and true, a show-all chip exists; clicking it sends an empty
    // filter key.
    strip.setChips(qevkit::watchRootChips({app, gone}, 4, "/home/ana/work/app", "/home/ana"), true);
    EXPECT_TRUE(panetest::click<QAbstractButton>(&strip, "qev-project-show-all"));
    EXPECT_EQ(filters.back(), "");

    // An empty health list gives the no-roots placeholder and an add-folder button in place of
    // chips.
    strip.setChips(qevkit::watchRootChips({}, 0, "", "/home/ana"), false);
    EXPECT_TRUE(strip.findChild<QWidget*>("qev-no-watch-roots"));
    EXPECT_TRUE(strip.findChild<QWidget*>("qev-add-root-folder"));

    // app and gone are captured by copy; each call builds a new strip.
    panetest::renderBoth(
        [=] {
            auto* s = new WatchRootsStrip({});
            s->setChips(qevkit::watchRootChips({app, gone}, 4, "/home/ana/work/app", "/home/ana"), true);
            return s;
        },
        "reviewpanes_watch_roots", 680);
}
