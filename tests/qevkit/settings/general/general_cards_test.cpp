/*
 * Tests the cards on the General settings tab. Tool path rows decide whether an override counts.
 * The harness line waits for an inventory capture. The live-watch section covers picker indexes,
 * slider snapping, auto-handoff switches and history rows. The self-track section gives its rows
 * and its warning standing, followed by the keyboard map and the version footer's freshness row.
 * Each helper is a free function on a plain input, so the tests build that input directly and
 * compare the text or flags that come out.
 */
#include <sys/stat.h>
#include <filesystem>

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/live/inventory/harness_inventory.h"
#include "qevkit/settings/general/keyboard_map.h"
#include "qevkit/settings/general/live_watch_section.h"
#include "qevkit/settings/general/self_track_section.h"
#include "qevkit/settings/general/tool_paths_section.h"
#include "qevkit/settings/general/version_footer.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

// The node override counts only when it is executable. The script override counts whenever a file
// exists there.
TEST(GeneralToolPaths, OverridesCountOnlyWhenTheyQualify) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string executable = home + "/bin/node";
    const std::string plain = home + "/bin/node-text";
    const std::string script = home + "/anything.txt";
    testsupport::writeFile(executable, "#!/bin/sh\n");
    ::chmod(executable.c_str(), 0755);
    testsupport::writeFile(plain, "not a program");
    ::chmod(plain.c_str(), 0644);
    testsupport::writeFile(script, "any file");

    auto rows = qevkit::ToolPathsSection::rows(executable, script, home);
    EXPECT_EQ(rows[0].path, executable);
    EXPECT_EQ(rows[0].accessibleLabel, "node: found at " + executable);
    EXPECT_EQ(rows[1].path, script);  // the script's override is taken when anything is there

    // A readable file that cannot run is not node; no script under this home.
    rows = qevkit::ToolPathsSection::rows(plain, "", home);
    // The non-executable override is passed over, so the row does not show that path.
    EXPECT_NE(rows[0].path, plain);
    EXPECT_FALSE(rows[1].found());
    // The script's missing row explains the consequence in its value, while the accessible label
    // just says "not found".
    EXPECT_EQ(rows[1].value, "not found — the archive cannot be read without it");
    EXPECT_EQ(rows[1].accessibleLabel, "kestrune-query.js: not found");
    // A row with no path and no explanation says only "not found".
    EXPECT_EQ(qevkit::ToolPathsSection::pathRow("x", std::nullopt, "").value, "not found");
}

TEST(GeneralToolPaths, TheHarnessLineWaitsForTheInventory) {
    // A default inventory has not been captured yet, so the line shows the waiting text. After a
    // capture the line is the inventory's own summary.
    qevkit::HarnessInventory never;
    EXPECT_EQ(qevkit::ToolPathsSection::harnessLine(never), "checking which agent tools are on this computer…");
    const auto captured =
        qevkit::HarnessInventory::capture(testsupport::TestEnv::current().home, std::chrono::system_clock::now());
    EXPECT_EQ(qevkit::ToolPathsSection::harnessLine(captured), captured.summaryLine());
}

TEST(GeneralLiveWatch, PickersSliderAndSwitches) {
    using qevkit::LiveWatchSection::optionIndex;
    // 30 sits at index 3 of the poll options, and 1 is not offered. 60 sits at index 2 of the
    // active-window options.
    EXPECT_EQ(optionIndex(qevkit::LiveWatchSection::pollOptions(), 30), 3u);
    EXPECT_EQ(optionIndex(qevkit::LiveWatchSection::pollOptions(), 1), std::nullopt);
    EXPECT_EQ(optionIndex(qevkit::LiveWatchSection::activeWindowOptions(), 60), 2u);

    // The pairs pin clamping to 15 and 300 and the boundary where 22 snaps to 15 but 23 snaps to
    // 30.
    const std::pair<double, double> snaps[] = {{0, 15}, {14, 15}, {22, 15}, {23, 30}, {299, 300}, {1000, 300}};
    for (const auto& [in, out] : snaps) EXPECT_EQ(qevkit::LiveWatchSection::snappedInterval(in), out) << in;
    // 60.9 is shown as 60s, so the label drops the fraction.
    EXPECT_EQ(qevkit::LiveWatchSection::minIntervalLabel(60.9), "Min interval 60s");

    // Every switch starts on in a default config. with() must turn off exactly the named switch
    // and leave maxDirtyPaths at 7.
    qevkit::AutoHandoffConfig config;
    config.maxDirtyPaths = 7;
    for (const auto& row : qevkit::LiveWatchSection::switchRows()) {
        SCOPED_TRACE(row.objectId);
        EXPECT_TRUE(qevkit::LiveWatchSection::isOn(config, row.which));
        const qevkit::AutoHandoffConfig off = qevkit::LiveWatchSection::with(config, row.which, false);
        EXPECT_FALSE(qevkit::LiveWatchSection::isOn(off, row.which));
        EXPECT_EQ(off.maxDirtyPaths, 7);
        int changed = 0;
        for (const auto& other : qevkit::LiveWatchSection::switchRows())
            changed += qevkit::LiveWatchSection::isOn(off, other.which) ? 0 : 1;
        EXPECT_EQ(changed, 1);
    }
}

TEST(GeneralLiveWatch, HistoryShowsTheFirstEightWithTheirAge) {
    const qevkit::TimePoint now = std::chrono::system_clock::now();
    std::vector<qevkit::HandoffHistoryItem> items;
    // Twelve items go in and only eight rows come out. Items later than the eighth are dropped.
    for (int i = 0; i < 12; ++i)
        items.push_back({"id" + std::to_string(i), "/h/brief-" + std::to_string(i) + ".md", now - 90s,
                         qevkit::HandoffHistoryItem::Kind::room, std::nullopt});
    // A project item's title comes from its path as "project/alpha". Ages of 3 s, 2 h and 90 s
    // read "now", "2h" and "1m".
    items[0] = {"p", "/h/projects/alpha.md", now - 3s, qevkit::HandoffHistoryItem::Kind::project, std::nullopt};
    items[1].modified = now - 2h;
    const auto rows = qevkit::LiveWatchSection::historyRows(items, now);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].title, "project/alpha");
    EXPECT_EQ(rows[0].age, "now");
    EXPECT_EQ(rows[1].age, "2h");
    EXPECT_EQ(rows[2].age, "1m");
    EXPECT_TRUE(qevkit::LiveWatchSection::historyRows({}, now).empty());
}

TEST(GeneralSelfTrack, RowsReadAsReadyOrMissingAndTheNoteCarriesTheConfigNote) {
    qevkit::ProjectSelfTrack::Status status;
    status.vantorelPath = "/src/vantorel";
    // Flags left unset, such as the one behind row 6, read as missing. The note joins the base
    // summary and the config note with " · ".
    status.pathExists = status.qevDirPresent = status.qevConfigPresent = status.qevAutoLinkPresent = true;
    status.inWatchRoots = true;
    status.configNote = "2 of 3 repositories written";
    const auto rows = qevkit::SelfTrackSection::rows(status);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1].objectId, "settings-self-track-qev_dir");
    EXPECT_EQ(rows[1].accessibleLabel, ".qev/ directory: ready");
    EXPECT_EQ(rows[6].accessibleLabel, ".claude/settings.json present: missing");
    const std::string note = qevkit::SelfTrackSection::ensureNote(status);
    EXPECT_EQ(note, status.baseSummaryLine() + " · 2 of 3 repositories written");
}

// Only someone with a checkout of the product's own source has anything to
// track: everyone else reads why, without a warning colour or a live button.
TEST(GeneralSelfTrack, WarnsOnlyWhereThereIsACheckout) {
    using qevkit::SelfTrackSection::standing;
    // No checkout: no warning, no ensure action, and an aside that explains why.
    qevkit::ProjectSelfTrack::Status none;
    none.vantorelPath = "/home/u/vantorel";
    const auto calm = standing(none, false);
    EXPECT_FALSE(calm.warn);
    EXPECT_FALSE(calm.canEnsure);
    ASSERT_TRUE(calm.aside);
    EXPECT_NE(calm.aside->find("No checkout"), std::string::npos);

    qevkit::ProjectSelfTrack::Status checkout = none;
    // Given a checkout, the result has no aside. Passing true as the second argument changes only
    // the first field.
    checkout.pathExists = true;
    EXPECT_EQ(standing(checkout, false), (qevkit::SelfTrackSection::Standing{true, std::nullopt, true}));
    EXPECT_EQ(standing(checkout, true), (qevkit::SelfTrackSection::Standing{false, std::nullopt, true}));
    // Before the first check nothing is known: the summary keeps its colour.
    EXPECT_EQ(standing(std::nullopt, false), (qevkit::SelfTrackSection::Standing{true, std::nullopt, true}));
}

TEST(GeneralKeyboardMap, TenRowsWithTheAssistantsName) {
    // Route and action rows add up to ten. Route rows take Ctrl+1 onward in list order.
    EXPECT_EQ(qevkit::KeyboardMap::routeRows().size() + qevkit::KeyboardMap::actionRows().size(), 10u);
    for (std::size_t i = 0; i < qevkit::KeyboardMap::routeRows().size(); ++i)
        EXPECT_EQ(qevkit::KeyboardMap::routeRows()[i].keys, "Ctrl+" + std::to_string(i + 1));
    qevkit::L10n& l10n = qevkit::L10n::shared();
    // The third action's title uses the assistant name. The name is cleared afterwards for other
    // tests.
    l10n.setAssistantName("Orla");
    EXPECT_EQ(qevkit::KeyboardMap::title(qevkit::KeyboardMap::actionRows()[2]), "Ask Orla");
    l10n.setAssistantName(std::nullopt);
}

TEST(GeneralVersionFooter, LinesAndTheFreshnessRow) {
    // A missing build number is shown as not measured rather than left out.
    EXPECT_EQ(qevkit::VersionFooter::versionLine("1.4", std::nullopt), "Version 1.4 (build not measured)");
    EXPECT_EQ(qevkit::VersionFooter::versionLine("1.4", "311"), "Version 1.4 (build 311)");
    EXPECT_FALSE(qevkit::VersionFooter::freshnessRow(std::nullopt));

    qevkit::BuildFreshnessReading reading;
    // An unreadable reading gives a boxed, unmeasured row. Its detail quotes a reason only when
    // one is set, ending it with a full stop.
    reading.verdict = qevkit::BuildFreshnessVerdict::unreadable;
    auto row = qevkit::VersionFooter::freshnessRow(reading);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->boxed());
    EXPECT_EQ(row->tone, qevkit::BuildFreshnessTone::unmeasured);
    EXPECT_EQ(row->detail.find("The check stopped at"), std::string::npos);
    reading.reason = "no /proc";
    EXPECT_NE(qevkit::VersionFooter::freshnessRow(reading)->detail.find("The check stopped at: no /proc."),
              std::string::npos);
    reading.verdict = qevkit::BuildFreshnessVerdict::ok;
    // An ok reading still gives a row, but an unboxed one.
    EXPECT_FALSE(qevkit::VersionFooter::freshnessRow(reading)->boxed());
}

}  // namespace
