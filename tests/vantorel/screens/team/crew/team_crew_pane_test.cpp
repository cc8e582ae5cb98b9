// The crew lens offscreen over a real hub and real crew files in the test's
// home: empty, unreadable and with a crew and reviewed projects, rendered in
// both appearances, its board's actions reaching the hub and the hooks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <filesystem>

#include "ivukit-ui/crewboard/board/crew_board_view.h"
#include "ivukit/console/switchboard/ivu_switchboard.h"
#include "ivukit/crewboard/crew_board_test_support.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/hub/hub_test_support.h"
#include "support/ivu_orb_runtime.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/crew/team_crew_pane.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

using qevkit::crew::CrewSize;
using qevkit::crew::CrewStore;

// Five rounds let queued layout work and widgets removed with deleteLater settle; processEvents
// does not handle DeferredDelete events, so they are sent explicitly.
void crewPaneSettle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Records copied text in memory, so the pane is given a pasteboard that never touches the system
// one.
class CrewPanePasteboard final : public qevkit::CopyPasteboard {
public:
    void write(const std::string& text) override { written.push_back(text); }
    std::vector<std::string> written;
};

// Saves a drafted ten-seat crew to the test crew store; a value in the result means the save
// succeeded.
void saveCrewPaneCrew() {
    EXPECT_TRUE(crewboardtest::crewStore()
                    .save(crewboardtest::draftedCrew(CrewSize::ten), CrewStore::Writer::oracle, testsupport::kNow)
                    .has_value());
}

// Builds a hub over the fixture home with a crew file in one of three states, two project folders
// and an optional review record, then the pane wired to hooks that only record.
struct CrewPaneHome {
    enum class Crew { none, drafted, unreadable };

    hubtest::Hub fixture;
    vantorel::AppState* hub = nullptr;
    std::unique_ptr<vantorel::VLCrew> crew;
    std::unique_ptr<vantorel::TeamCrewPane> pane;
    // Paths passed to the file manager hook.
    std::vector<std::string> shown;
    // Times the meet hook was called.
    int met = 0;

    CrewPaneHome(Crew start, bool reviewed, bool withMeet = true, vantorel::IvuConsole* console = nullptr) {
        // The crew file is removed first, so a crew saved by an earlier test does not leak into a
        // none start.
        std::filesystem::remove(crewboardtest::crewStore().path());
        crewboardtest::writeProfile(true);
        if (start != Crew::none) saveCrewPaneCrew();
        // The unreadable state overwrites the saved crew with JSON holding only a schema field,
        // which the pane shows as the unreadable card.
        if (start == Crew::unreadable) testsupport::writeFile(crewboardtest::crewStore().path(), "{\"schema\": 3}");
        const std::string parser = fixture.home() + "/src/parser";
        const std::string tools = fixture.home() + "/src/tools";
        // A ".git" folder in each makes both project folders repositories.
        std::filesystem::create_directories(parser + "/.git");
        std::filesystem::create_directories(tools + "/.git");
        if (reviewed) {
            hubtest::Finding token;
            token.title = "Token written to the log";
            // A record for the parser project with two findings, one titled and one default.
            hubtest::writeRecord(parser, {.id = "qev_crew1", .findings = {token, {}}});
        }
        // Watch roots are set only when reviewed; otherwise the hub watches nothing.
        fixture.configure([&](qevkit::QevConfig& config) {
            config.watchRoots = reviewed ? std::vector<std::string>{parser, tools} : std::vector<std::string>{};
        });
        hub = &fixture.make();
        bool refreshed = false;
        // Waiting for the refresh callback makes sure the hub has read its records before the pane
        // is built from it.
        hub->refreshQev([&] { refreshed = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
        crew = std::make_unique<vantorel::VLCrew>(crewboardtest::crewStore(), crewboardtest::profileStore(),
                                                  hub->context().clock, nullptr);
        vantorel::TeamCrewPaneHooks hooks;
        // Without withMeet the hook stays unset, which the meet test relies on.
        if (withMeet) hooks.meetOracle = [this] { ++met; };
        hooks.showInFileManager = [this](const std::string& path) { shown.push_back(path); };
        hooks.pasteboard = std::make_shared<CrewPanePasteboard>();
        // The console may be null; then the pane has no assistant persona.
        hooks.console = [console] { return console; };
        pane = std::make_unique<vantorel::TeamCrewPane>(*hub, crew->board(), std::move(hooks));
        pane->resize(1180, 900);
        pane->show();
        crewPaneSettle();
    }
    // Checks visibility as well, since a hidden widget stays in the tree and findChild would still
    // find it.
    bool has(const char* name) const {
        auto* found = pane->findChild<QWidget*>(name);
        return found && found->isVisible();
    }
    // An ASSERT failure here returns from this helper only; settling afterwards lets the click's
    // effects land before the caller checks.
    void click(const char* name) {
        auto* button = pane->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
        crewPaneSettle();
    }
};

class TeamCrewPaneRender : public ::testing::TestWithParam<qevkit::Appearance> {};

// Renders each of the three states; each home is scoped so its pane and hub are destroyed before
// the next is built.
TEST_P(TeamCrewPaneRender, EmptyUnreadableAndWithACrew) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    const auto render = [&](CrewPaneHome& home, const std::string& name) {
        EXPECT_FALSE(
            QImage(QString::fromStdString(testsupport::renderAtOwnSize(*home.pane, "team_crew_" + name + "_" + look)))
                .isNull());
    };
    {
        CrewPaneHome home(CrewPaneHome::Crew::none, false);
        EXPECT_TRUE(home.has("team-crew-scroll"));
        EXPECT_TRUE(home.has("crew-board-meet-hero"));
        render(home, "empty");
    }
    {
        CrewPaneHome home(CrewPaneHome::Crew::unreadable, true);
        EXPECT_TRUE(home.has("crew-board-unreadable-card"));
        render(home, "unreadable");
    }
    {
        CrewPaneHome home(CrewPaneHome::Crew::drafted, true);
        EXPECT_TRUE(home.has("crew-board-seat-desk"));
        render(home, "with_crew");
        // At the width the main window's narrowest detail gives the lens,
        // every card's words and every seat's state show whole.
        home.pane->resize(944, 420);
        crewPaneSettle();
        render(home, "with_crew_narrowest");
        // cutWidgets returns the names of widgets whose content is cut off; none are expected at
        // this size.
        EXPECT_EQ(testsupport::cutWidgets(*home.pane), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamCrewPaneRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

// parser has a record and tools is only watched, so the reviewed project comes first; with no
// console there is no persona and the fleet state is never opened.
TEST(TeamCrewPane, TheBoardIsFedTheHubsProjectsAndNoAssistantWhileNoneRuns) {
    CrewPaneHome home(CrewPaneHome::Crew::drafted, true);
    std::vector<std::string> names;
    for (const auto& project : vantorel::VLCrew::projects(*home.hub)) names.push_back(project.name);
    EXPECT_EQ(names, (std::vector<std::string>{"parser", "tools"}));
    EXPECT_FALSE(home.pane->assistant().persona);
    EXPECT_EQ(home.pane->assistant().fleetState, qevkit::HonestState::Kind::neverOpened);
}

// Navigation starts on the team route so the change to findings comes from the click.
TEST(TeamCrewPane, OpeningFindingsFromASeatGoesToTheFindingsRoute) {
    CrewPaneHome home(CrewPaneHome::Crew::drafted, true);
    home.hub->navigation().setSidebarSelection(vantorel::SidebarItem::team);
    home.click("crew-board-desk-open");
    EXPECT_EQ(home.hub->navigation().sidebarSelection(), vantorel::SidebarItem::findings);
}

// The meet action calls the hook once when one is set; with no hook the empty hero stays.
TEST(TeamCrewPane, MeetingTheOracleReopensTheFlowOnlyWhenThereIsOne) {
    {
        CrewPaneHome home(CrewPaneHome::Crew::none, false);
        home.click("crew-board-meet-action");
        EXPECT_EQ(home.met, 1);
    }
    {
        CrewPaneHome home(CrewPaneHome::Crew::none, false, false);
        home.click("crew-board-meet-action");  // no flow yet: nothing happens
        EXPECT_EQ(home.met, 0);
        EXPECT_TRUE(home.has("crew-board-meet-hero"));
    }
}

// The reveal action passes the crew store's path to the file manager hook.
TEST(TeamCrewPane, RevealingTheUnreadableCrewFileShowsItInTheFileManager) {
    CrewPaneHome home(CrewPaneHome::Crew::unreadable, false);
    home.click("crew-board-unreadable-reveal");
    EXPECT_EQ(home.shown, (std::vector<std::string>{crewboardtest::crewStore().path()}));
}

// A crew saved after the pane was built shows only once reloadCrew reads the file again.
TEST(TeamCrewPane, TheRefreshReadsTheCrewFileAgain) {
    CrewPaneHome home(CrewPaneHome::Crew::none, false);
    EXPECT_TRUE(home.has("crew-board-meet-hero"));
    saveCrewPaneCrew();
    home.pane->reloadCrew();
    crewPaneSettle();
    EXPECT_FALSE(home.has("crew-board-meet-hero"));
    EXPECT_TRUE(home.has("crew-board-seat-desk"));
}

TEST(TeamCrewPane, ARunningConsoleGivesItsVoicesPersonaAndTheFleetStateFollowsIt) {
    // The console is built over the voice fixture's runtime; the worker runs tasks inline, so no
    // waiting is needed.
    testsupport::IvuOrbRuntimeFixture voice;
    ivukit::IvuSwitchboard switchboard(voice.scheduler);
    vantorel::IvuConsole::Parts parts;
    parts.home = testsupport::TestEnv::current().home;
    parts.assistantHome = voice.folder;
    parts.clock = voice.clock;
    parts.scheduler = voice.scheduler;
    parts.worker = [](std::function<void()> task) { task(); };
    // The no-op deleter leaves the runtime to the fixture that owns it.
    parts.voice = std::shared_ptr<ivukit::IvuVoiceRuntime>(voice.runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
    parts.switchboard = &switchboard;
    vantorel::IvuConsole console(std::move(parts));
    // Set before the pane exists, so the pane reads it from the console when built.
    console.state().setFleetKind(qevkit::HonestState::Kind::partiallyReviewed);

    CrewPaneHome home(CrewPaneHome::Crew::drafted, true, true, &console);
    ASSERT_TRUE(home.pane->assistant().persona);
    EXPECT_EQ(home.pane->assistant().persona->id, voice.runtime->persona().id);
    EXPECT_EQ(home.pane->assistant().fleetState, qevkit::HonestState::Kind::partiallyReviewed);
    // A change made after the pane was built is reflected without reloading it.
    console.state().setFleetKind(qevkit::HonestState::Kind::completeWithFindings);
    EXPECT_EQ(home.pane->assistant().fleetState, qevkit::HonestState::Kind::completeWithFindings);
}

}  // namespace
