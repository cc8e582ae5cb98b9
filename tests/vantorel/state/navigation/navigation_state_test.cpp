// The destination kept across launches, deep links and the refresh routing.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "qevkit/foundation/core/defaults.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/navigation/refresh_plan.h"
#include "vantorel/state/navigation/shell_route.h"

using namespace vantorel;

TEST(SidebarItem, RawValuesAreExactAndLegacyNamesResolve) {
    // fromRawValue matches the raw value exactly, so a capitalised "Overview" resolves to nothing.
    EXPECT_EQ(qevkit::fromRawValue<SidebarItem>("findings"), SidebarItem::findings);
    EXPECT_EQ(qevkit::fromRawValue<SidebarItem>("Overview"), std::nullopt);
    EXPECT_EQ(resolvingKnownLegacy("Overview"), std::nullopt);
    // resolvingLegacy never fails: a name the known table lacks, such as "settings", falls back to
    // overview.
    EXPECT_EQ(resolvingLegacy("settings"), SidebarItem::overview);
    struct Case {
        const char* text;
        std::optional<SidebarItem> known;
    } cases[] = {{"qev", SidebarItem::findings},
                 {"alerts", SidebarItem::findings},
                 {"live", SidebarItem::findings},
                 {"audit", SidebarItem::findings},
                 {"kestrune", SidebarItem::decisions},
                 {"projects", SidebarItem::overview},
                 {"team", SidebarItem::team},
                 {"QEV", std::nullopt},
                 {" live", std::nullopt},
                 {"nowhere", std::nullopt}};
    // Legacy lookup neither lowercases nor trims, so "QEV" and " live" miss; each miss becomes
    // overview through resolvingLegacy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(resolvingKnownLegacy(c.text), c.known);
        EXPECT_EQ(resolvingLegacy(c.text), c.known.value_or(SidebarItem::overview));
    }
    int expected = 1;
    // Positions count from 1 in the order of allSidebarItems.
    for (SidebarItem item : allSidebarItems) EXPECT_EQ(position(item), expected++);
    EXPECT_EQ(title(SidebarItem::decisions), "Decisions");
}

TEST(ShellRoute, TrimsAndLowersBeforeResolving) {
    // Route text is trimmed and lowercased first, so " Findings\n" reaches findings and "Projects"
    // reaches overview through the legacy names; blank or unknown text gives nullopt.
    EXPECT_EQ(ShellRoute::resolvingKnown(" Findings\n"), ShellRoute::to(SidebarItem::findings));
    EXPECT_EQ(ShellRoute::resolvingKnown("SETTINGS"), ShellRoute::settings());
    EXPECT_EQ(ShellRoute::resolvingKnown("Projects"), ShellRoute::to(SidebarItem::overview));
    EXPECT_EQ(ShellRoute::resolvingKnown("Overview"), ShellRoute::to(SidebarItem::overview));
    EXPECT_EQ(ShellRoute::resolvingKnown(""), std::nullopt);
    EXPECT_EQ(ShellRoute::resolvingKnown("  \t\n"), std::nullopt);
    EXPECT_EQ(ShellRoute::resolvingKnown("elsewhere"), std::nullopt);
}

TEST(NavigationState, RestoresTheStoredDestinationAndRewritesIt) {
    struct Case {
        std::optional<nlohmann::json> stored;
        SidebarItem shown;
        bool settings;
        std::optional<std::string> after;
    } cases[] = {
        {std::nullopt, SidebarItem::overview, false, "overview"},
        {nlohmann::json(" Settings "), SidebarItem::overview, true, "overview"},
        {nlohmann::json("QEV"), SidebarItem::findings, false, "findings"},
        {nlohmann::json("ALERTS"), SidebarItem::findings, false, "findings"},
        {nlohmann::json(" live\n"), SidebarItem::findings, false, "findings"},
        {nlohmann::json("kestrune"), SidebarItem::decisions, false, "decisions"},
        {nlohmann::json("projects"), SidebarItem::overview, false, "overview"},
        {nlohmann::json("somewhere"), SidebarItem::overview, false, "overview"},
        {nlohmann::json(42), SidebarItem::overview, false, "overview"},
        {nlohmann::json("team"), SidebarItem::team, false, "team"},
    };
    // Constructing NavigationState resolves the stored destination and writes back its raw value;
    // a stored settings route shows overview, raises the pending settings window and stores
    // "overview", and a non-string such as 42 falls back to overview.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->dump() : "absent");
        qevkit::InMemoryDefaults defaults;
        if (c.stored) defaults.set(NavigationState::kSelectionKey, *c.stored);
        NavigationState nav(defaults);
        EXPECT_EQ(nav.sidebarSelection(), c.shown);
        EXPECT_EQ(nav.pendingSettingsWindow(), c.settings);
        EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), c.after);
    }
}

TEST(NavigationState, StoredSettingsIsServedOnceAcrossRestarts) {
    qevkit::InMemoryDefaults defaults;
    defaults.set(NavigationState::kSelectionKey, "settings");
    // The first instance serves settings and rewrites the key to "overview", so the second finds
    // no settings to serve.
    EXPECT_TRUE(NavigationState(defaults).pendingSettingsWindow());
    EXPECT_FALSE(NavigationState(defaults).pendingSettingsWindow());
}

TEST(NavigationState, SelectionIsStoredButNoneIsNot) {
    qevkit::InMemoryDefaults defaults;
    NavigationState nav(defaults);
    QSignalSpy spy(&nav, &NavigationState::sidebarSelectionChanged);
    nav.setSidebarSelection(SidebarItem::bylaw);
    EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), "bylaw");
    // Clearing the selection stores nothing, so the last real choice, bylaw, is what a new
    // instance restores; meanwhile overview is shown.
    nav.setSidebarSelection(std::nullopt);
    EXPECT_EQ(nav.sidebarSelection(), std::nullopt);
    EXPECT_EQ(nav.shownDestination(), SidebarItem::overview);
    EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), "bylaw");
    // One signal for the choice and one for clearing it.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(NavigationState(defaults).sidebarSelection(), SidebarItem::bylaw);
}

TEST(NavigationState, DeepLinks) {
    qevkit::InMemoryDefaults defaults;
    NavigationState nav(defaults);
    nav.setSidebarSelection(SidebarItem::team);
    // Blank links, "main" in any case or padding, and unknown links leave the selection as it was.
    for (const char* ignored : {"", "  ", "main", " MAIN ", "nowhere"}) {
        nav.applyDeepLink(std::string(ignored));
        EXPECT_EQ(nav.sidebarSelection(), SidebarItem::team) << ignored;
    }
    nav.applyDeepLink(std::nullopt);
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::team);
    // Deep links go through the trimmed, lowercased legacy table, so "Audit" lands on findings.
    nav.applyDeepLink("Audit");
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::findings);
    EXPECT_FALSE(nav.pendingSettingsWindow());
    // A settings link raises the pending settings window without moving the selection.
    nav.applyDeepLink("settings\n");
    EXPECT_TRUE(nav.pendingSettingsWindow());
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::findings);
}

TEST(NavigationState, MenubarIntentAndBoardSearch) {
    qevkit::InMemoryDefaults defaults;
    NavigationState nav(defaults);
    QSignalSpy focus(&nav, &NavigationState::focusEvidenceSearchRequested);
    // focusEvidenceSearch emits only where a search exists: findings and the decisions evidence
    // pane below, and not overview or the drift pane.
    nav.focusEvidenceSearch();  // overview: nothing to focus
    EXPECT_EQ(focus.count(), 0);
    // The menu bar's open intent follows the popup tab: with the default tab it opens findings,
    // and after the kestrune tab it opens decisions on the evidence pane.
    nav.applyMenubarOpenIntent();
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::findings);
    nav.focusEvidenceSearch();
    EXPECT_EQ(nav.focusEvidenceSearchNonce(), 1);
    nav.setTab(PopupTab::kestrune);
    nav.applyMenubarOpenIntent();
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::decisions);
    EXPECT_EQ(nav.decisionsPane(), DecisionsPane::evidence);
    nav.focusEvidenceSearch();
    nav.setDecisionsPane(DecisionsPane::drift);
    nav.focusEvidenceSearch();
    EXPECT_EQ(focus.count(), 2);
    EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), "decisions");
}

TEST(RefreshPlan, ReloadsOnlyWhatTheDestinationShows) {
    using S = RefreshStep;
    using Plan = std::vector<RefreshStep>;
    const auto d = DecisionsPane::drift;
    const auto t = TeamPane::thisMac;
    // Each destination maps to the reload steps its page shows, in order; a missing selection
    // plans like findings, bylaw plans nothing, and decisions and team pick their steps by their
    // pane.
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::overview, d, t), Plan{S::refreshQev});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::findings, d, t),
              (Plan{S::refreshQev, S::rebuildAlerts, S::refreshAudit}));
    EXPECT_EQ(desktopRefreshPlan(std::nullopt, d, t), (Plan{S::refreshQev, S::rebuildAlerts, S::refreshAudit}));
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::bylaw, d, t), Plan{});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::decisions, d, t), Plan{S::refreshDecisions});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::decisions, DecisionsPane::journey, t),
              (Plan{S::loadStatsAndProjects, S::loadJourneySurface}));
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::decisions, DecisionsPane::evidence, t), Plan{S::loadStatsAndProjects});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::team, d, TeamPane::accountsSpend), Plan{S::fetchSpend});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::team, d, TeamPane::crew), Plan{S::reloadCrew});
    EXPECT_EQ(desktopRefreshPlan(SidebarItem::team, d, TeamPane::devices), Plan{S::refreshTeamBoard});
    // The popup plans by tab alone, one step each.
    EXPECT_EQ(popupRefreshPlan(PopupTab::live), Plan{S::refreshLive});
    EXPECT_EQ(popupRefreshPlan(PopupTab::kestrune), Plan{S::loadStatsAndProjects});
    EXPECT_EQ(popupRefreshPlan(PopupTab::audit), Plan{S::refreshAudit});
}

TEST(RefreshPlan, EachStepWaitsForTheOneBefore) {
    std::vector<std::function<void()>> pending;
    std::vector<RefreshStep> started;
    bool done = false;
    // runRefreshPlan starts only the first step; each completion the runner receives starts the
    // next, and the final callback runs once the last completion is called.
    runRefreshPlan(
        {RefreshStep::refreshQev, RefreshStep::rebuildAlerts, RefreshStep::refreshAudit},
        [&](RefreshStep s, std::function<void()> completion) {
            started.push_back(s);
            pending.push_back(std::move(completion));
        },
        [&] { done = true; });
    ASSERT_EQ(started.size(), 1u);
    // Completing refreshQev starts rebuildAlerts, the second of three.
    pending.back()();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], RefreshStep::rebuildAlerts);
    pending.back()();
    EXPECT_FALSE(done);
    pending.back()();
    EXPECT_TRUE(done);
    bool emptyDone = false;
    // An empty plan calls its final callback at once, within the call itself.
    runRefreshPlan(
        {}, [](RefreshStep, std::function<void()>) {}, [&] { emptyDone = true; });
    EXPECT_TRUE(emptyDone);
}
