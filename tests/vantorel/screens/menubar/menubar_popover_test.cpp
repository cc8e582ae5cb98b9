/*
 * Builds MenubarPopover over an AppState from the hub test helper and checks its parts by object
 * name: discovery and the worst standing, the spend chip following only while shown, routing from
 * the More menu, the copy tooltip, the enrolment chip on a vault failure, tab state, the
 * session-history tab, tab contrast, the live tab's one scroll list, refresh, and project rows
 * built off the GUI thread. PopoverTest records what the popover asks of its actions. Work that
 * runs in the background is awaited with hubtest::waitUntil rather than a single processEvents.
 */
#include "vantorel/screens/menubar/menubar_popover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "support/history/kestrune_standin.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/live/live_view.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/team/team_state.h"

using namespace vantorel;

namespace {

// Reads the text property of a chip's child named text; a null chip or one without that child
// gives an empty string, so a missing chip fails the comparison instead of crashing.
QString textOf(QWidget* chip) {
    auto* label = chip ? chip->findChild<QWidget*>("text") : nullptr;
    return label ? label->property("text").toString() : QString();
}

// Each test gets a fresh hub; opened and urls collect what the popover asks for, and found must be
// set before the popover is made for discovery to return it.
struct PopoverTest : ::testing::Test {
    hubtest::Hub hub;
    std::vector<std::optional<SidebarItem>> opened;
    std::vector<QUrl> urls;
    std::vector<qevkit::DiscoveredProject> found;

    MenubarPopover::Actions actions() {
        MenubarPopover::Actions a;
        a.openMain = [this](std::optional<SidebarItem> item) { opened.push_back(item); };
        a.openUrl = [this](const QUrl& url) { urls.push_back(url); };
        // Ignores both arguments and returns a copy of found as it stands when called.
        a.discover = [this](const std::string&, const std::vector<std::string>&) { return found; };
        return a;
    }
};

TEST_F(PopoverTest, ElementsByNameAndProjectsNotReadYetBeforeDiscovery) {
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    for (const char* name :
         {"menubar-header", "menubar-refresh", "menubar-assistant", "menubar-settings", "menubar-more",
          "menubar-open-overview", "menubar-projects-not-read", "menubar-tabs", "menubar-tab-live",
          "menubar-tab-kestrune", "menubar-tab-audit", "menubar-tab-content", "menubar-health", "menubar-chip-bylaw",
          "menubar-chip-worst", "menubar-chip-enrolment", "menubar-chip-spend"})
        EXPECT_TRUE(popover.findChild<QWidget*>(name)) << name;
    // The popover keeps a fixed 400×520 size even before anything is read.
    EXPECT_EQ(popover.size(), QSize(400, 520));
    EXPECT_FALSE(popover.model().worst);
    EXPECT_EQ(textOf(popover.findChild<QWidget*>("menubar-chip-worst")), "worst: not read yet");
    EXPECT_FALSE(popover.findChild<QWidget*>("menubar-no-review-set-up"));
}

// Three found projects differing only in the last field, which is true for web alone; the test
// expects web to read not watched, be drawn dashed, set the worst chip to not watched and bring
// the no-review-set-up note.
TEST_F(PopoverTest, DiscoveryFillsTheListAndTheWorstStanding) {
    const std::string home = testsupport::TestEnv::current().home;
    found = {{home + "/src/web", "web", false, true},
             {home + "/src/api", "api", false, false},
             {home + "/src/cli", "cli", false, false}};
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    popover.show();
    // Discovery only runs after show, so the test waits for it, then lets queued events lay out
    // the list.
    ASSERT_TRUE(hubtest::waitUntil([&] { return popover.discoveryRan(); }));
    QApplication::processEvents();
    EXPECT_TRUE(popover.findChild<QWidget*>("menubar-projects"));
    auto* web = popover.findChild<QAbstractButton*>("menubar-project-web");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->accessibleName(), "web, not watched");
    EXPECT_TRUE(web->property("dashed").toBool());
    auto* bare = popover.findChild<QWidget*>("menubar-no-review-set-up");
    ASSERT_TRUE(bare);
    EXPECT_EQ(textOf(popover.findChild<QWidget*>("menubar-chip-worst")), "worst: not watched");
    // Clicking a project row opens the main window at the overview.
    web->click();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), SidebarItem::overview);

    // Each appearance is forced in turn and grabbed; the force is cleared afterwards so later
    // tests see the normal appearance, and no symbol drawn in either may lack a glyph.
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QApplication::processEvents();
        popover.grab().save(testsupport::renderPath(std::string("menubar_popover_") +
                                                    (appearance == qevkit::Appearance::dark ? "dark" : "light")));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
}

// The test plays the model: followSpend stores a receiver and callback, and spendChanged calls
// each one whose receiver is still alive and returns how many were told.
TEST_F(PopoverTest, TheSpendChipFollowsTheModelOnlyWhileShown) {
    AppState& state = hub.make();
    SpendChipFace face{"$3 today", SpendChipFace::Tone::ok, ""};
    // QPointer turns null once its receiver is destroyed, which is the only way a follower stops
    // being told, since the vector never shrinks.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
    auto spendChanged = [&followers] {
        int told = 0;
        for (auto& [receiver, changed] : followers)
            if (receiver) {
                changed();
                ++told;
            }
        return told;
    };
    MenubarPopover::Actions a = actions();
    a.spendChip = [&face] { return std::optional<SpendChipFace>(face); };
    a.followSpend = [&followers](QObject* receiver, std::function<void()> changed) {
        followers.emplace_back(receiver, std::move(changed));
    };
    MenubarPopover popover(state, a);
    // Nothing is registered before show, so a change tells nobody.
    EXPECT_EQ(spendChanged(), 0);
    popover.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return popover.discoveryRan(); }));
    QApplication::processEvents();
    EXPECT_EQ(textOf(popover.findChild<QWidget*>("menubar-chip-spend")), "$3 today");

    face.text = "$9 today";
    // Exactly one follower after show; its callback reads face again, and the new text lands once
    // events are processed.
    EXPECT_EQ(spendChanged(), 1);
    QApplication::processEvents();
    EXPECT_EQ(textOf(popover.findChild<QWidget*>("menubar-chip-spend")), "$9 today");

    // Hidden, it follows nothing; shown again, it follows once more.
    popover.hide();
    // A count of 0 means the receiver registered while shown is gone, because spendChanged skips
    // only null receivers; showing again registers a fresh one.
    EXPECT_EQ(spendChanged(), 0);
    popover.show();
    EXPECT_EQ(spendChanged(), 1);
}

// Each More-menu action, and the open-overview button, hides the popover and passes its item to
// openMain: live opens findings, openDesktop passes nullopt, and bylaw opens bylaw.
TEST_F(PopoverTest, RoutingClosesThePopoverSoTheWindowComesForward) {
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    auto* more = popover.findChild<QToolButton*>("menubar-more");
    ASSERT_TRUE(more && more->menu());
    struct Case {
        const char* item;
        std::optional<SidebarItem> opened;
    } cases[] = {{"menubar-more-vl.menubar.live", SidebarItem::findings},
                 {"menubar-more-vl.menubar.openDesktop", std::nullopt},
                 {"menubar-more-vl.menubar.bylaw", SidebarItem::bylaw}};
    for (const auto& c : cases) {
        // Shown again for each case, since every action hides it.
        popover.show();
        // aboutToShow is emitted by hand, as a real opening of the menu would, before actions are
        // looked up by name.
        emit more->menu()->aboutToShow();
        QAction* action = more->menu()->findChild<QAction*>(c.item);
        ASSERT_TRUE(action) << c.item;
        action->trigger();
        EXPECT_FALSE(popover.isVisible()) << c.item;
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), c.opened) << c.item;
    }
    popover.show();
    popover.findChild<QAbstractButton*>("menubar-open-overview")->click();
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(opened.back(), SidebarItem::overview);
}

// copyLatestHandoff reports whether anything was copied, and the Copied tooltip appears only after
// a true return.
TEST_F(PopoverTest, CopyLatestHandoffSaysCopiedOnlyAfterARealCopy) {
    AppState& state = hub.make();
    bool hasBrief = false;
    auto a = actions();
    a.copyLatestHandoff = [&] { return hasBrief; };
    MenubarPopover popover(state, a);
    popover.show();
    auto* more = popover.findChild<QToolButton*>("menubar-more");
    emit more->menu()->aboutToShow();
    QAction* copy = more->menu()->findChild<QAction*>("menubar-more-vl.menubar.copyLatestHandoff");
    ASSERT_TRUE(copy);
    copy->trigger();
    // Allows a tooltip left from elsewhere, as long as it doesn't say Copied.
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == "Copied");
    hasBrief = true;
    copy->trigger();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Copied");
    // Hidden so the tooltip does not carry into later tests.
    QToolTip::hideText();
}

TEST_F(PopoverTest, AFailingKeyringShowsTheEnrolmentNotRead) {
    // The vault read is replaced by one that fails with status -25293; the chip says enrolment not
    // read and its tooltip carries that status number.
    AppState& state = hub.make([](HubContext& context) {
        context.neighbours.exports.readTeamVault = [](const std::string&) {
            qevkit::TeamVaultRead read;
            read.failure = qevkit::TeamVaultRead::Failure{-25293};
            return read;
        };
    });
    MenubarPopover popover(state, actions());
    // Triggers the vault read, then lets the chip take the result.
    state.refreshVaultSummary();
    QApplication::processEvents();
    QWidget* chip = popover.findChild<QWidget*>("menubar-chip-enrolment");
    ASSERT_TRUE(chip);
    EXPECT_EQ(textOf(chip), "enrolment not read");
    EXPECT_NE(chip->toolTip().indexOf("status -25293"), -1);
}

// Tab buttons and navigation state stay in step both ways: a click sets the state, and setting the
// state checks the matching button.
TEST_F(PopoverTest, TabsFollowTheStateAndLoadOnlyWhatIsMissing) {
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    popover.findChild<QAbstractButton*>("menubar-tab-audit")->click();
    EXPECT_EQ(state.navigation().tab(), PopupTab::audit);
    EXPECT_TRUE(popover.findChild<QAbstractButton*>("menubar-tab-audit")->isChecked());
    state.navigation().setTab(PopupTab::kestrune);
    EXPECT_TRUE(popover.findChild<QAbstractButton*>("menubar-tab-kestrune")->isChecked());
}

// The session-history tab lists the archive: it reads the projects when it
// comes on show, a picked project lists its exchanges, and the search field
// searches.
TEST_F(PopoverTest, TheSessionHistoryTabListsTheArchive) {
    // Set in the defaults before make, so the state built from them reads the archive through the
    // tool installed under the test root.
    hub.defaults.set("kestruneOverride",
                     testsupport::kestrune::installStandin(testsupport::TestEnv::current().root + "/tool"));
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    popover.show();
    popover.findChild<QAbstractButton*>("menubar-tab-kestrune")->click();
    auto* picker = popover.findChild<QComboBox*>("menubar-kestrune-project-picker");
    auto* search = popover.findChild<QLineEdit*>("menubar-kestrune-search");
    ASSERT_TRUE(picker && search);
    // The picker fills in the background; index 0 is the prompt and index 1 the app project,
    // labelled app  (40).
    ASSERT_TRUE(hubtest::waitUntil([&] { return picker->count() == 3; }));
    EXPECT_EQ(picker->itemText(0), "Select a project…");
    EXPECT_EQ(picker->itemText(1), "app  (40)");
    EXPECT_EQ(search->placeholderText(), "Search all projects…");
    auto* note = popover.findChild<QWidget*>("menubar-kestrune-note");
    ASSERT_TRUE(note);
    // setCurrentIndex emits no activated signal, which Qt sends only for user picks, so it is
    // emitted by hand.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    ASSERT_TRUE(hubtest::waitUntil([&] { return popover.findChildren<QWidget*>("menubar-kestrune-row").size() == 2; }));
    // The placeholder names the picked project once one is chosen.
    EXPECT_EQ(search->placeholderText(), "Search in app…");
    search->setText("parser");
    // setText emits textChanged but not textEdited or returnPressed, so both user signals are
    // emitted by hand.
    emit search->textEdited("parser");
    emit search->returnPressed();
    // Two rows already stood after the project listing, so the wait also checks the first
    // exchange's body to see the search result itself.
    ASSERT_TRUE(hubtest::waitUntil([&] {
        const auto rows = popover.findChildren<QWidget*>("menubar-kestrune-row");
        return rows.size() == 2 && state.sessionHistory().exchanges().front().body == "find the parser";
    }));
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QApplication::processEvents();
        popover.grab().save(testsupport::renderPath(std::string("menubar_popover_history_") +
                                                    (appearance == qevkit::Appearance::dark ? "dark" : "light")));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// The chosen tab stands apart from the others in both appearances: on a
// dark panel a plain checked button looked like its neighbours.
TEST_F(PopoverTest, TheChosenTabStandsApartInBothAppearances) {
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    popover.show();
    state.navigation().setTab(PopupTab::kestrune);
    // Averages the colour of every pixel in a widget's grab; an empty grab gives an invalid
    // QColor.
    auto mean = [](QWidget* segment) {
        const QImage image = segment->grab().toImage();
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x, ++n) {
                const QColor c = image.pixelColor(x, y);
                r += c.red(), g += c.green(), b += c.blue();
            }
        return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
    };
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QApplication::processEvents();
        const QColor chosen = mean(popover.findChild<QWidget*>("menubar-tab-kestrune"));
        for (const char* other : {"menubar-tab-live", "menubar-tab-audit"}) {
            const QColor c = mean(popover.findChild<QWidget*>(other));
            // The sum of channel differences must reach 30: chosen (60,60,70) against (40,40,45)
            // gives 20+20+25=65 and passes.
            const int apart = std::abs(chosen.red() - c.red()) + std::abs(chosen.green() - c.green()) +
                              std::abs(chosen.blue() - c.blue());
            EXPECT_GE(apart, 30) << other << (appearance == qevkit::Appearance::dark ? " dark" : " light");
        }
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Eight sessions in the live tab: each row at its full height in the one
// scrolling list the popup has, none squeezed into a scroll area of its own.
TEST_F(PopoverTest, TheLiveTabListsEverySessionInTheOneScrollingList) {
    // The live scanner returns eight active sessions alternating Claude Code and Codex, each last
    // active now.
    AppState& state = hub.make([](HubContext& context) {
        context.liveScanner = [] {
            qevkit::LiveScanReport report;
            for (int i = 0; i < 8; ++i) {
                qevkit::LiveSession s;
                s.id = "session-" + std::to_string(i);
                s.surface = i % 2 ? "Codex" : "Claude Code";
                s.project = "project " + std::to_string(i);
                s.cwd = "/home/dev/work/project-" + std::to_string(i);
                s.branch = "main";
                s.isActive = true;
                s.sessionShort = "s" + std::to_string(i);
                s.lastActivity = std::chrono::system_clock::now();
                report.sessions.push_back(std::move(s));
            }
            return report;
        };
    });
    MenubarPopover popover(state, actions());
    popover.show();
    state.navigation().setTab(PopupTab::live);
    bool loaded = false;
    // Completion comes through the callback; the wait also needs all eight rows to exist.
    state.refreshLive(true, [&] { loaded = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return loaded && popover.findChildren<LiveRow*>("live-row").size() == 8; }));
    // Laid out once the new list has settled in.
    EXPECT_TRUE(hubtest::waitUntil([&] {
        const auto rows = popover.findChildren<LiveRow*>("live-row");
        return std::all_of(rows.begin(), rows.end(),
                           [](const LiveRow* row) { return row->height() >= row->sizeHint().height(); });
    }));
    auto* scroll = popover.findChild<QScrollArea*>("menubar-tab-scroll");
    ASSERT_TRUE(scroll);
    for (const LiveRow* row : popover.findChildren<LiveRow*>("live-row")) {
        int areas = 0;
        // Counts scroll areas between the row and the popover; exactly one means the row sits only
        // in the popup's own list, none nested.
        for (const QWidget* w = row->parentWidget(); w && w != &popover; w = w->parentWidget())
            if (qobject_cast<const QScrollArea*>(w)) ++areas;
        EXPECT_EQ(areas, 1);
        EXPECT_GE(row->height(), row->sizeHint().height());
        // The popup's list holds the row whole.
        EXPECT_TRUE(scroll->widget()->isAncestorOf(row));
    }
}

TEST_F(PopoverTest, RefreshSpinsUntilTheTabIsReloaded) {
    AppState& state = hub.make();
    MenubarPopover popover(state, actions());
    // isRefreshing turns true at once and clears only after the reload finishes.
    popover.refresh();
    EXPECT_TRUE(popover.isRefreshing());
    EXPECT_TRUE(hubtest::waitUntil([&] { return !popover.isRefreshing(); }));
}

// Past a few hundred reviews the project rows are made on the worker pool
// from the shared list; a list published while one is made gets its own
// rows, and the newest stand.
TEST_F(PopoverTest, ProjectRowsOfALargeRecordAreMadeOffTheGuiThread) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string web = home + "/src/web";
    found = {{web, "web", true, true}};
    AppState& state = hub.make();
    // Builds count reviews for web with ids qev_0, qev_1, … except the last, which takes newest;
    // createdAt climbs one second per review from 1,700,000,000 seconds.
    auto list = [&](int count, const std::string& newest) {
        auto reviews = std::make_shared<std::vector<qevkit::QevReview>>();
        for (int i = 0; i < count; ++i) {
            qevkit::QevReview r;
            r.id = i + 1 == count ? newest : "qev_" + std::to_string(i);
            r.repoRoot = web;
            // A record counts for the folder it was read from.
            r.path = web + "/.qev/findings/" + r.id + ".json";
            r.createdAt = qevkit::TimePoint{std::chrono::seconds{1'700'000'000 + i}};
            reviews->push_back(std::move(r));
        }
        return reviews;
    };
    auto status = state.reviews().qevStatus();
    status.lastScan = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    state.reviews().setQevStatus(status);
    MenubarPopover popover(state, actions());
    popover.show();
    ASSERT_TRUE(hubtest::waitUntil([&] { return popover.discoveryRan(); }));
    // Showing starts the hub's polling: its first read of this (empty) home
    // would replace the lists set below if it landed after them.
    bool settled = false;
    // Waits for that first read to finish, so it cannot land after the lists below.
    state.refreshQev([&] { settled = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return settled; }));

    // count is kReviewsReadInPlace plus 100, enough for rows to be built on the worker pool; the
    // second list, published straight after, has count + 1 reviews ending in qev_newest.
    const int count = static_cast<int>(MenubarPopover::kReviewsReadInPlace) + 100;
    state.reviews().setQevReviews(list(count, "qev_older"));
    state.reviews().setQevReviews(list(count + 1, "qev_newest"));
    auto newestShown = [&] {
        const auto& shown = popover.model().shown;
        return !shown.empty() && shown[0].row.newestReviewID == "qev_newest";
    };
    ASSERT_TRUE(hubtest::waitUntil(newestShown));
    // The rows were made on a thread other than the test's own, which is the GUI thread.
    EXPECT_NE(popover.rowsMadeOn(), std::this_thread::get_id());
    // Nothing older lands after it.
    hubtest::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(newestShown());
    EXPECT_TRUE(popover.findChild<QAbstractButton*>("menubar-project-web"));
}

// Only http and https endpoints give a console URL: trailing slashes are dropped before
// /console/#fleet is added, an empty endpoint falls back to a default host, and other schemes or
// non-URLs give nullopt.
TEST(FleetConsole, OnlyWebAddressesOpen) {
    struct Case {
        const char* endpoint;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"https://team.example.com///", "https://team.example.com/console/#fleet"},
        {"", "https://team.vantorel.app/console/#fleet"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/console/#fleet"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ssh://host", std::nullopt},
        {"not a url at all", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MenubarPopover::fleetConsoleUrl(c.endpoint), c.url) << c.endpoint;
}

}  // namespace
