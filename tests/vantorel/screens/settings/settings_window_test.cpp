// The settings window over a real hub: which tab it opens on, how tab
// requests reach it, every tab's button, lead and content, the panes it
// hosts, and renders of every tab in both appearances.
#include <gtest/gtest.h>

#include <algorithm>

#include <iostream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/settings/settings_tab_row.h"
#include "vantorel/screens/settings/settings_window.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

using qevkit::SettingsTab;
using vantorel::SettingsTabRequest;
using vantorel::SettingsWindow;

// Builds a settings context whose platform hooks do nothing: chooseFolder always returns an empty
// optional, as if the person cancelled, and copyText drops its text, so no test opens a folder
// dialog or writes to the clipboard.
vantorel::SettingsContext windowContext(vantorel::AppState& state) {
    vantorel::SettingsContext context{state, {}, {}};
    context.platform.chooseFolder = [](QWidget*, const QString&, const QString&) {
        return std::optional<std::string>();
    };
    context.platform.copyText = [](const QString&) {};
    return context;
}

// Each test gets its own hub and the app state made from it, and opens windows over that state
// through open().
class SettingsWindowTest : public ::testing::Test {
protected:
    // The tab request is one shared object, so whatever an earlier test left pending is taken and
    // discarded before and after each test; a stale request would otherwise make the next window
    // open on the wrong tab.
    void SetUp() override { SettingsTabRequest::shared().takePending(); }
    void TearDown() override { SettingsTabRequest::shared().takePending(); }
    // Showing the window matters, not just building it: the harness capture checked below starts
    // on the first appearance.
    std::unique_ptr<SettingsWindow> open() {
        auto window = std::make_unique<SettingsWindow>(windowContext(state));
        window->show();
        return window;
    }
    hubtest::Hub hub;
    // Declared after hub so that hub is fully constructed before make() is called on it.
    vantorel::AppState& state = hub.make();
};

TEST_F(SettingsWindowTest, OpensOnTheReviewTabTitledAfterIt) {
    auto window = open();
    EXPECT_EQ(window->tab(), SettingsTab::review);
    EXPECT_EQ(window->windowTitle(), "Review");
    EXPECT_FALSE(window->isModal());
    EXPECT_GE(window->minimumWidth(), 1000);
    EXPECT_GE(window->minimumHeight(), 720);
    auto* lead = window->findChild<qevkitui::KitText*>("settings-lead");
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->text().toStdString(), qevkit::L10n::shared().t("vl.settings.lead.review"));
    auto* review = window->findChild<QAbstractButton*>("settings-tab-review");
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->isChecked());
    EXPECT_EQ(review->accessibleName(), "Settings: Review");

    // The assistant's tab is titled with its current name.
    auto* ivu = window->findChild<QAbstractButton*>("settings-tab-ivu");
    // The name is set after the button was found, so the checks see the existing button relabel
    // itself; waitUntil allows for the relabel arriving after the call returns.
    qevkit::L10n::shared().setAssistantName("Mira");
    EXPECT_TRUE(hubtest::waitUntil([&] { return ivu->accessibleName() == "Settings: Mira"; }));
    EXPECT_EQ(ivu->text(), "Mira");
    // Restores the default name so later tests see the plain tab title.
    qevkit::L10n::shared().setAssistantName(std::nullopt);
}

// The first appearance captures the harness inventory on the pool.
TEST_F(SettingsWindowTest, TheFirstAppearanceCapturesTheHarnessesOffTheWindow) {
    // Checked before any window exists, so a capture seen afterwards can only come from opening
    // it.
    ASSERT_FALSE(state.harness().harnessInventory().wasCaptured());
    auto window = open();
    // Waits up to five seconds because the capture runs on the pool, not on the window's own
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.harness().harnessInventory().wasCaptured(); }, 5000));
}

TEST_F(SettingsWindowTest, TabRequestsRouteAsTheTableSays) {
    // Closed: a request waits and the next window opens on it.
    SettingsTabRequest::shared().send(SettingsTab::zephraai);
    {
        // Scoped in a block so this window is destroyed before the pending request is checked
        // below.
        auto window = open();
        EXPECT_EQ(window->tab(), SettingsTab::zephraai);
        EXPECT_EQ(window->windowTitle(), "ZephraAI");
    }
    // The first window took the request, so nothing is left pending.
    EXPECT_EQ(SettingsTabRequest::shared().takePending(), std::nullopt);  // taken

    // Open: it switches at once and the request stays pending.
    auto window = open();
    ASSERT_EQ(window->tab(), SettingsTab::review);
    // With a window open the send switches it at once, but the request stays pending, which is why
    // the reopened window below also opens on profile.
    SettingsTabRequest::shared().send(SettingsTab::profile);
    EXPECT_EQ(window->tab(), SettingsTab::profile);
    window->close();
    // The old window is destroyed before a new one is opened, so the next open() shows a window
    // that starts fresh.
    window.reset();
    window = open();
    EXPECT_EQ(window->tab(), SettingsTab::profile);

    // Only an exact raw value as text selects a tab.
    struct Case {
        // The cases run in order and each depends on the one before: a value that names no tab
        // exactly leaves the current tab, so "Bylaw", 42 and an empty variant keep bylaw, and an
        // empty string keeps ides.
        QVariant object;
        SettingsTab expected;
    } cases[] = {{QVariant(QString("bylaw")), SettingsTab::bylaw},
                 {QVariant(QString("Bylaw")), SettingsTab::bylaw},
                 {QVariant(42), SettingsTab::bylaw},
                 {QVariant(), SettingsTab::bylaw},
                 {QVariant(QString("ides")), SettingsTab::ides},
                 {QVariant(QString("")), SettingsTab::ides}};
    for (const Case& c : cases) {
        emit SettingsTabRequest::shared().selectTab(c.object);
        EXPECT_EQ(window->tab(), c.expected) << c.object.toString().toStdString();
    }
}

// Runs the fixture once for each appearance given at instantiation.
class SettingsWindowRender : public SettingsWindowTest, public ::testing::WithParamInterface<qevkit::Appearance> {};

TEST_P(SettingsWindowRender, EveryTabHasItsButtonLeadAndContent) {
    const bool dark = GetParam() == qevkit::Appearance::dark;
    // Forces the appearance for the whole window so every render below uses it.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    // One watched repository with a review, one without.
    const std::string atlas = hubtest::makeRoot("atlas");
    // Only atlas gets a record, with one finding; beacon stays empty, giving one repository with a
    // review and one without.
    hubtest::writeRecord(atlas, {.id = "qev_r1", .projectName = "Atlas", .findings = {hubtest::Finding{}}});
    state.addQevWatchRoot(atlas);
    state.addQevWatchRoot(hubtest::makeRoot("beacon"));
    bool refreshed = false;
    // refreshQev reports completion through its callback; the wait also requires a loaded review,
    // since the callback alone does not show that atlas's record was read.
    state.refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed && !state.reviews().qevReviews().empty(); }));
    auto window = open();
    // A fixed size larger than the minimum gives every tab's render the same frame.
    window->resize(1100, 780);
    for (SettingsTab tab : qevkit::SettingsTabs::all) {
        const std::string raw(qevkit::SettingsTabs::raw(tab));
        auto* button = window->findChild<QAbstractButton*>(QString::fromStdString("settings-tab-" + raw));
        ASSERT_TRUE(button) << raw;
        button->click();
        // The review and notifications tabs are given 300 ms after the click, every other tab 20
        // ms.
        QTest::qWait(tab == SettingsTab::review || tab == SettingsTab::notifications ? 300 : 20);
        EXPECT_EQ(window->tab(), tab);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(window->windowTitle().toStdString(), qevkit::SettingsTabs::title(tab, qevkit::L10n::shared()));
        ASSERT_TRUE(window->content()) << raw;
        // The content widget carries the raw tab name as a property, which shows the content is
        // the selected tab's and not a leftover from the previous tab.
        EXPECT_EQ(window->content()->property("settingsTab").toString().toStdString(), raw);
        // A null image means the written PNG could not be read back.
        EXPECT_FALSE(QImage(QString::fromStdString(
                                testsupport::renderToPng(*window, "settings_" + raw + (dark ? "_dark" : "_light"))))
                         .isNull());
    }
    // At the smallest window every tab shows nothing cut.
    window->resize(window->minimumWidth(), window->minimumHeight());
    for (SettingsTab tab : qevkit::SettingsTabs::all) {
        const std::string raw(qevkit::SettingsTabs::raw(tab));
        window->selectTab(tab);
        QTest::qWait(tab == SettingsTab::review || tab == SettingsTab::notifications ? 300 : 20);
        // A tab whose rows arrive from the pool (the local model apps found)
        // is checked once they have settled: up to two seconds.
        std::vector<std::string> cuts;
        // Up to 100 tries 20 ms apart, about two seconds; the loop stops at the first pass with no
        // cut widgets, and whatever the last try found is reported below.
        for (int tries = 0; tries < 100; ++tries) {
            cuts = testsupport::cutWidgets(*window);
            if (cuts.empty()) break;
            QTest::qWait(20);
        }
        // Rendered before the failures are reported, so an image exists even for a tab that fails.
        testsupport::renderAtOwnSize(*window, "settings_smallest_" + raw + (dark ? "_dark" : "_light"));
        for (const std::string& cut : cuts) ADD_FAILURE() << raw << ": " << cut;
    }
    // At the narrowest window every repository's count shows whole.
    window->selectTab(SettingsTab::review);
    // Resized again after the tab switch so the review tab is laid out at the minimum size.
    window->resize(window->minimumWidth(), window->minimumHeight());
    QTest::qWait(50);
    // One count label is expected per watched repository: atlas and beacon.
    const auto counts = window->findChildren<qevkitui::KitText*>("settings-repo-count");
    EXPECT_EQ(counts.size(), 2);
    for (const auto* count : counts)
        EXPECT_EQ(count->shownLines().join(" "), count->text()) << count->text().toStdString();
    // Fails if any symbol drawn during the test had no glyph in the font.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, SettingsWindowRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

TEST_F(SettingsWindowTest, HostsTheBylawAndIDEsPanes) {
    auto window = open();
    window->selectTab(SettingsTab::bylaw);
    // The bylaw pane's boxes are waited for, since they may appear only after the tab switch
    // returns.
    EXPECT_TRUE(hubtest::waitUntil([&] { return window->findChild<QCheckBox*>("settings-bylaw-auto-repair"); }));
    EXPECT_TRUE(window->findChild<QCheckBox*>("settings-bylaw-drift-alerts"));
    window->selectTab(SettingsTab::ides);
    EXPECT_TRUE(window->findChild<QWidget*>("settings-ides"));
    // The ides pane is capped at 820 pixels wide even in a wider window.
    EXPECT_LE(window->findChild<QWidget*>("settings-ides")->maximumWidth(), 820);
}

}  // namespace
