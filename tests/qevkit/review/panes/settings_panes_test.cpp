// The settings panes' edits, the watch-root chips and the heartbeat status rows.
#include <gtest/gtest.h>

#include "qevkit/review/panes/heartbeat_status.h"
#include "qevkit/review/panes/settings_panes.h"
#include "qevkit/review/panes/watch_root_chips.h"

using namespace qevkit;
namespace E = ReviewSettingsEdits;

namespace {

// Builds a root health record in which configPresent always follows qev and newestReviewComplete
// is always true. Only existence, .qev presence, review count and the disabled flag vary between
// cases.
QevRootHealth rootHealth(std::string root, bool exists, bool qev, std::optional<std::int64_t> count,
                         bool disabled = false) {
    QevRootHealth h;
    h.root = std::move(root);
    h.rootExists = exists;
    h.qevDirPresent = qev;
    h.configPresent = qev;
    h.disabled = disabled;
    h.findingsCount = count;
    h.newestReviewComplete = true;
    return h;
}

}  // namespace

TEST(ReviewSettingsEdits, RootRowsEditOnlyTheirOwnIndexAndIgnoreRowsThatAreGone) {
    QevConfig config;
    config.watchRoots = {"/a", "/b", "/c"};
    // Index 3 is one past the end and -1 is negative; both read as an empty string. Edits or
    // removals at an index outside the list return the config unchanged rather than clamping.
    EXPECT_EQ(E::watchRootAt(config, 1), "/b");
    EXPECT_EQ(E::watchRootAt(config, 3), "");
    EXPECT_EQ(E::watchRootAt(config, -1), "");
    // The typed text is stored exactly as given, spaces included.
    EXPECT_EQ(E::withWatchRoot(config, 1, " /typed ").watchRoots, (std::vector<std::string>{"/a", " /typed ", "/c"}));
    EXPECT_EQ(E::withWatchRoot(config, 7, "/x"), config);
    EXPECT_EQ(E::withoutWatchRoot(config, 0).watchRoots, (std::vector<std::string>{"/b", "/c"}));
    EXPECT_EQ(E::withoutWatchRoot(config, 3), config);

    // The root count comes from the config's three watch roots, while the ".qev" count comes from
    // the health rows. A root with no health row still counts as a root.
    EXPECT_EQ(E::rootsWithQevLine(config, {rootHealth("/a", true, true, 0), rootHealth("/b", true, false, 0)}),
              "3 root(s) · 1 with .qev");
    EXPECT_EQ(E::rootsWithQevLine(QevConfig{.watchRoots = {}}, {}), "0 root(s) · 0 with .qev");
}

TEST(ReviewSettingsEdits, HeartbeatShowsWhatIsStoredAndTheSliderStaysOnItsSteps) {
    // The label shows the stored value, not the slider's. 7.5 prints as 7, with the fraction
    // dropped, and 300 is shown even though the slider stops at 120.
    EXPECT_EQ(E::heartbeatLabel(7.5), "Heartbeat 7 s");
    EXPECT_EQ(E::heartbeatLabel(300), "Heartbeat 300 s");
    // The slider position is clamped to 5..120, so 300 sits at 120, 1 sits at 5, and 15 stays
    // where it is.
    EXPECT_EQ(E::heartbeatSliderValue(300), 120);
    EXPECT_EQ(E::heartbeatSliderValue(1), 5);
    EXPECT_EQ(E::heartbeatSliderValue(15), 15);
    // Moving the slider to 23 stores the step value 25, and 500 is capped at 120.
    EXPECT_EQ(E::heartbeatFromSlider(23), 25.0);
    EXPECT_EQ(E::heartbeatFromSlider(500), 120.0);
    // Each stepper range clamps to its own bounds: every-N-stops has a floor of 1, every-N-commits
    // a ceiling of 50, and the minutes gap a floor of 0.
    EXPECT_EQ(E::kEveryNStops.clamp(0), 1);
    EXPECT_EQ(E::kEveryNCommits.clamp(51), 50);
    EXPECT_EQ(E::kMinMinutesBetweenCommits.clamp(-3), 0);
}

TEST(OperatorKey, EitherProviderKeyCountsAndNothingElseDoes) {
    // Either of the two API key variables with a value is enough. A base-URL variable on its own
    // is not a key.
    EXPECT_TRUE(operatorKeyFound({{"OPENAI_COMPATIBLE_API_KEY", "k"}}));
    EXPECT_TRUE(operatorKeyFound({{"OPENROUTER_API_KEY", "k"}}));
    EXPECT_FALSE(operatorKeyFound({{"OPENROUTER_BASE_URL", "http://x"}}));
}

TEST(WatchRootChips, TheFilterSelectsOneChipByItsStandardPathAndBordersFollowTheFirstRule) {
    const std::vector<QevRootHealth> roots{rootHealth("~/work/app", true, true, 2),
                                           rootHealth("/gone/app", false, false, {}),
                                           rootHealth("/src/vantorel", true, true, 0)};
    // An empty filter selects the "All" chip, whose subtitle totals the review count passed in.
    // Root chips follow in input order.
    auto chips = watchRootChips(roots, 3, "", "/home/ana");
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(chips[0].title, "All");
    EXPECT_EQ(chips[0].subtitle, "3 reviews");
    EXPECT_TRUE(chips[0].selected);
    EXPECT_EQ(chips[1].title, "app");
    // The filter key is the root with "~" expanded under the home directory, while root keeps the
    // text as configured.
    EXPECT_EQ(chips[1].filterKey, "/home/ana/work/app");
    EXPECT_EQ(chips[1].root, "~/work/app");
    EXPECT_EQ(chips[1].subtitle, "ready · 2 reviews");
    EXPECT_EQ(chips[2].accessibilityId, chips[1].accessibilityId);  // same last component, told apart by path
    EXPECT_EQ(chips[2].subtitle, "missing");
    // The missing root gets the alert border. The third root, which is present with .qev and has
    // no reviews, gets the highlight border.
    EXPECT_EQ(chips[2].border(), WatchRootChip::Border::alert);
    EXPECT_EQ(chips[3].border(), WatchRootChip::Border::highlight);
    EXPECT_EQ(chips[1].help, "Filter findings to app");

    // A trailing slash on the filter still matches the expanded key of the first root chip. With
    // one review, the All subtitle turns singular.
    chips = watchRootChips(roots, 1, "/home/ana/work/app/", "/home/ana");
    EXPECT_FALSE(chips[0].selected);
    EXPECT_TRUE(chips[1].selected);
    EXPECT_EQ(chips[0].subtitle, "1 review");
    chips = watchRootChips(roots, 1, "/gone/app", "/home/ana");
    // Selecting the missing root replaces its alert border with the selected one, so selection
    // wins over the other border rules.
    EXPECT_EQ(chips[2].border(), WatchRootChip::Border::selected);
}

TEST(HeartbeatStatus, ReadErrorAndLastScanRowsAppearOnlyWithTheirValues) {
    QevStatusSnapshot status;
    status.toolPresent = false;
    status.posture = QevPipelinePosture::on;
    status.watchRootsPresent = 2;
    status.unreadCount = 5;
    // With no last error and no last scan, only the four base rows appear. now is not needed for
    // these rows, so a zero TimePoint serves.
    auto rows = pipelineStatusRows(status, TimePoint{});
    std::vector<std::string> labels;
    for (const auto& r : rows) labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Tool present", "Pipeline", "Watch roots present", "Unread"}));
    EXPECT_EQ(rows[0].value, "NO — set tool root");
    EXPECT_EQ(rows[1].value, "enabled");

    // A fixed instant lets the last scan sit exactly three minutes back.
    const TimePoint now{std::chrono::seconds{1'800'000'000}};
    status.lastError = "config.json is not JSON";
    status.lastScan = now - std::chrono::minutes(3);
    rows = pipelineStatusRows(status, now);
    ASSERT_EQ(rows.size(), 6u);
    // The read-error row goes in right after Pipeline, and the last-scan age is the final row,
    // shown in minutes.
    EXPECT_EQ(rows[2].label, "Pipeline read");
    EXPECT_EQ(rows[2].accessibilityId, "qev-posture-read-error");
    EXPECT_EQ(rows[5].value, "3m");
}

TEST(HeartbeatStatus, DoctorRowsSayNotMeasuredForNoHookRootsAndCountTheCoveredOnes) {
    SurfaceDoctorReading d;
    d.globalInjectPresent = true;
    d.runnableRootCount = 2;
    d.watchRootCount = 3;
    // Only the global inject flag and the root counts are set. With no review-hook roots, the hook
    // row reads "not measured" rather than "0 / 0".
    auto rows = surfaceDoctorRows(d);
    ASSERT_EQ(rows.beforeNote.size(), 6u);
    EXPECT_EQ(rows.beforeNote[1].value, "acknowledged");
    EXPECT_EQ(rows.beforeNote[2].value, "MISSING");
    // Runnable roots over watch roots.
    EXPECT_EQ(rows.beforeNote[4].value, "2 / 3");
    EXPECT_EQ(rows.beforeNote[5].value, "not measured");
    EXPECT_EQ(rows.afterNote[0].value, "not installed");

    d.reviewHookRootCount = 3;
    d.reviewHookDarkCount = 1;
    d.globalInjectUnconsumed = true;
    d.reviewHookNote = "the hook runs twice in app";
    rows = surfaceDoctorRows(d);
    // Covered roots are the hook roots minus the dark ones, 3 − 1 = 2. An unconsumed inject turns
    // "acknowledged" into "not acknowledged", and the note is passed through as given.
    EXPECT_EQ(rows.beforeNote[5].value, "2 / 3 roots");
    EXPECT_EQ(rows.beforeNote[1].value, "not acknowledged");
    EXPECT_EQ(rows.note, "the hook runs twice in app");
}

TEST(HeartbeatStatus, AMissingOrSwitchedOffRootOffersNoRun) {
    const auto rows = rootHealthRows({rootHealth("/w/app", true, true, 1), rootHealth("/w/gone", false, false, {}),
                                      rootHealth("/w/off", true, true, 0, true)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].runOffered);
    // The accessibility id ends in the root's last path component.
    EXPECT_EQ(rows[0].accessibilityId, "qev-run-root-app");
    EXPECT_EQ(rows[0].tone, "signal");
    EXPECT_FALSE(rows[1].runOffered);
    EXPECT_EQ(rows[1].tone, "alert");
    EXPECT_FALSE(rows[2].runOffered);
    EXPECT_EQ(rows[2].label, "disabled");
}
