#include <gtest/gtest.h>

#include <QImage>
#include <QStackedWidget>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/team/team_board_service_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/destination/team_destination_view.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_lens_tabs.h"
#include "vantorel/screens/team/kit/team_primary_button.h"
#include "vantorel/screens/team/kit/team_record_header.h"
#include "vantorel/services/spend/accounts_spend_model.h"

namespace {

using qevkit::TeamPane;
using vantorel::TeamLensContent;
using vantorel::TeamReadingAction;
using vantorel::TeamReadingTone;

// The Team route over the board's service on a stand-in cloud, a spend
// model that finds no usage tool, and a stand-in crew lens; the route sits
// in a stack beside another destination, as the main window holds it.
struct DestinationHost {
    testsupport::TeamBoardServiceHost host;
    vantorel::AccountsSpendModel spend{[] { return qevkit::SpendSnapshot::notInstalled(); }, *host.clock};
    int settingsAsked = 0;
    QStackedWidget route;
    QWidget* elsewhere = new QWidget;
    vantorel::TeamDestinationView* view = nullptr;

    DestinationHost() {
        vantorel::TeamDestinationParts parts{host.state, *host.service, spend};
        parts.openSettings = [this] { ++settingsAsked; };
        parts.thisComputer = vantorel::teamThisComputerActions(*host.service, {});
        parts.devices = vantorel::teamDevicesActions(*host.service);
        parts.org = vantorel::teamOrgActionsOver(*host.service, {});
        parts.makeCrewPane = [] {
            auto* crew = new QWidget;
            crew->setObjectName("team-crew-stand-in");
            return crew;
        };
        parts.clock = host.clock;
        view = new vantorel::TeamDestinationView(std::move(parts));
        route.addWidget(elsewhere);
        route.addWidget(view);
        route.resize(980, 720);
    }
    bool load() {
        return host.run([&](auto done) { host.service->ensureTeamBoardLoaded(done); });
    }
    void choose(TeamPane pane) {
        for (vantorel::TeamLensTab* tab : view->header()->tabs()->tabs())
            if (tab->pane() == pane) QTest::mouseClick(tab, Qt::LeftButton);
    }
    vantorel::TeamReadingRow* readingRow() const {
        return qobject_cast<vantorel::TeamReadingRow*>(view->header()->reading());
    }
    std::string stateLine() const { return view->stateHead()->lineText()->text().toStdString(); }
};

// The four standings of this computer the route must show, made on the
// stand-in cloud and the in-memory keyring.
enum class Standing { enrolled, notEnrolled, unreadable, rejected };

void standAs(DestinationHost& f, Standing standing) {
    switch (standing) {
        case Standing::enrolled: f.host.enrol("me-0000001", "owner"); break;
        case Standing::notEnrolled: break;
        case Standing::unreadable: f.host.keychain->setUnavailable(true); break;
        case Standing::rejected:
            f.host.enrol("me-0000001", "owner");
            f.host.cloud.refuse("/v1/devices", 401);
            break;
    }
    ASSERT_TRUE(f.load());
}

TEST(TeamDestinationView, EveryLensEnrolledNotEnrolledUnreadableAndRejected) {
    struct Row {
        Standing standing;
        const char* name;
        TeamLensContent cloudContent;
        const char* cloudPane[3];  // this computer, devices, organisation
        TeamReadingTone tone;
        std::optional<TeamReadingAction> action;
        vantorel::TeamPrimaryAction primary;
    };
    const Row rows[] = {
        {Standing::enrolled,
         "enrolled",
         TeamLensContent::thisComputer,
         {"team-this-mac", "team-devices", "team-org"},
         TeamReadingTone::observed,
         std::nullopt,
         vantorel::TeamPrimaryAction::refreshTeam},
        {Standing::notEnrolled,
         "not enrolled",
         TeamLensContent::unenrolled,
         {"team-unenrolled", "team-unenrolled", "team-unenrolled"},
         TeamReadingTone::unverified,
         std::nullopt,
         vantorel::TeamPrimaryAction::enrol},
        {Standing::unreadable,
         "unreadable",
         TeamLensContent::unenrolled,
         {"team-unenrolled", "team-unenrolled", "team-unenrolled"},
         TeamReadingTone::attention,
         std::nullopt,
         vantorel::TeamPrimaryAction::refreshTeam},
        {Standing::rejected,
         "rejected",
         TeamLensContent::thisComputer,
         {"team-this-mac", "team-devices", "team-org"},
         TeamReadingTone::blocked,
         TeamReadingAction::openSettings,
         vantorel::TeamPrimaryAction::refreshTeam},
    };
    for (const Row& row : rows) {
        DestinationHost f;
        standAs(f, row.standing);
        if (row.standing == Standing::unreadable) {
            ASSERT_TRUE(f.host.board().vaultUnreadable) << row.name;
        }
        f.route.setCurrentWidget(f.view);
        f.route.show();
        EXPECT_EQ(f.view->content(), row.cloudContent) << row.name;
        const TeamPane cloud[] = {TeamPane::thisMac, TeamPane::devices, TeamPane::org};
        for (int i = 0; i < 3; ++i) {
            f.choose(cloud[i]);
            EXPECT_EQ(f.host.board().pane, cloud[i]);
            ASSERT_TRUE(f.view->lens()) << row.name;
            EXPECT_EQ(f.view->lens()->objectName().toStdString(), row.cloudPane[i]) << row.name << " " << i;
            ASSERT_TRUE(f.readingRow()) << row.name;
            EXPECT_EQ(f.readingRow()->reading().tone, row.tone) << row.name;
            EXPECT_EQ(f.readingRow()->reading().action, row.action) << row.name;
            ASSERT_TRUE(f.view->stateHead());
            EXPECT_EQ(f.view->stateHead()->primaryButton()->action(), row.primary) << row.name;
            EXPECT_FALSE(f.view->stateHead()->primaryButton()->busy());
        }
        // The two lenses that never reach the cloud: no state line of the
        // cloud, the spend reading or nothing in the header.
        f.choose(TeamPane::accountsSpend);
        EXPECT_EQ(f.view->content(), TeamLensContent::accountsSpend);
        EXPECT_EQ(f.view->lens()->objectName(), "team-accounts-spend");
        EXPECT_FALSE(f.view->stateHead());
        ASSERT_TRUE(f.view->header()->reading());
        EXPECT_EQ(f.view->header()->reading()->objectName(), "team-accounts-spend-state");
        f.choose(TeamPane::crew);
        EXPECT_EQ(f.view->lens()->objectName(), "team-crew-stand-in");
        EXPECT_FALSE(f.view->header()->reading());
        EXPECT_FALSE(f.view->stateHead());
    }
}

TEST(TeamDestinationView, TheRoutesShowLoadsWhatIsMissingAndItsHideStopsTheStream) {
    DestinationHost f;
    f.host.enrol("me-0000001", "owner");
    f.host.cloud.streamHoldMs = 5000;
    f.route.show();
    EXPECT_EQ(f.host.cloud.hits("/v1/devices"), 0);  // nothing loads before the route shows
    f.route.setCurrentWidget(f.view);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.board().devicesState.isReady(); }));
    EXPECT_EQ(f.host.cloud.hits("/v1/devices"), 1);

    f.host.service->startTeamPresenceStream();
    ASSERT_TRUE(f.host.board().streamingPresence);
    f.route.setCurrentWidget(f.elsewhere);
    EXPECT_FALSE(f.host.service->presenceStreamRunning());
    EXPECT_FALSE(f.host.board().streamingPresence);

    // Coming back loads only what is still missing and starts no stream.
    f.choose(TeamPane::org);
    f.route.setCurrentWidget(f.view);
    ASSERT_TRUE(f.host.run([&](auto done) { f.host.service->ensureTeamBoardLoaded(done); }));
    EXPECT_EQ(f.host.cloud.hits("/v1/devices"), 1);
    EXPECT_FALSE(f.host.service->presenceStreamRunning());
    EXPECT_EQ(f.host.board().pane, TeamPane::org);  // the lens chosen last
    EXPECT_EQ(f.view->header()->tabs()->selection(), TeamPane::org);
}

TEST(TeamDestinationView, PrimaryAndReadingActions) {
    // Not enrolled: the enrol button asks for the settings window and starts nothing.
    {
        DestinationHost f;
        ASSERT_TRUE(f.load());
        f.route.setCurrentWidget(f.view);
        f.route.show();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !f.host.board().probing; }));
        const int probes = f.host.cloud.hits("/ready");
        EXPECT_EQ(f.stateLine().rfind("Not enrolled with a team · this computer points at ", 0), 0u) << f.stateLine();
        QTest::mouseClick(f.view->stateHead()->primaryButton(), Qt::LeftButton);
        EXPECT_EQ(f.settingsAsked, 1);
        QTest::qWait(50);
        EXPECT_EQ(f.host.cloud.hits("/ready"), probes);
    }
    // Rejected: the blocked reading opens the settings window; Refresh reloads.
    {
        DestinationHost f;
        standAs(f, Standing::rejected);
        f.route.setCurrentWidget(f.view);
        f.route.show();
        ASSERT_TRUE(f.readingRow()->actionButton());
        QTest::mouseClick(f.readingRow()->actionButton(), Qt::LeftButton);
        EXPECT_EQ(f.settingsAsked, 1);
        const int before = f.host.cloud.hits("/v1/devices");
        QTest::mouseClick(f.view->stateHead()->primaryButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.cloud.hits("/v1/devices") > before; }));
    }
    // A problem is dismissed from the reading; a note shows on the three
    // cloud lenses and its dismissal removes it from all.
    {
        DestinationHost f;
        standAs(f, Standing::enrolled);
        f.route.setCurrentWidget(f.view);
        f.route.show();
        f.host.state.updateBoard([](qevkit::TeamBoardState& board) {
            board.problem = "Upload failed: Authorization: Bearer abcdefghijklmnopqrstuvwxyz0123456789";
            board.note = "Invite minted.";
        });
        EXPECT_EQ(f.readingRow()->reading().tone, TeamReadingTone::attention);
        EXPECT_EQ(f.readingRow()->reading().sentence.find("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
        for (TeamPane pane : {TeamPane::devices, TeamPane::org, TeamPane::thisMac}) {
            f.choose(pane);
            ASSERT_TRUE(f.view->receipt());
            EXPECT_EQ(f.view->receipt()->text()->text(), "Invite minted.");
        }
        f.choose(TeamPane::crew);
        EXPECT_FALSE(f.view->receipt());
        f.choose(TeamPane::devices);
        QTest::mouseClick(f.readingRow()->actionButton(), Qt::LeftButton);
        EXPECT_EQ(f.host.board().problem, std::nullopt);
        EXPECT_EQ(f.readingRow()->reading().tone, TeamReadingTone::observed);
        QTest::mouseClick(f.view->receipt()->dismissButton(), Qt::LeftButton);
        EXPECT_EQ(f.host.board().note, std::nullopt);
        EXPECT_FALSE(f.view->receipt());
        f.choose(TeamPane::org);
        EXPECT_FALSE(f.view->receipt());
    }
}

TEST(TeamDestinationView, TheOverlineFollowsTheLensWhileTheSentenceStays) {
    DestinationHost f;
    standAs(f, Standing::enrolled);
    f.route.setCurrentWidget(f.view);
    f.route.show();
    const std::string sentence = f.readingRow()->reading().sentence;
    EXPECT_EQ(f.readingRow()->reading().overline, "THIS COMPUTER · A LENS INSIDE TEAM · IN THE TEAM CLOUD");
    f.choose(TeamPane::devices);
    EXPECT_EQ(f.readingRow()->reading().overline, "DEVICES · A LENS INSIDE TEAM · IN THE TEAM CLOUD");
    EXPECT_EQ(f.readingRow()->reading().sentence, sentence);
    EXPECT_EQ(f.stateLine(), "Team team… · owner · 127.0.0.1");
}

class TeamDestinationRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamDestinationRender, EveryLensInBothAppearances) {
    const qevkit::Appearance look = GetParam();
    qevkitui::ActiveAppearance::shared().setForced(look);
    const std::string suffix = look == qevkit::Appearance::dark ? "dark" : "light";
    DestinationHost f;
    standAs(f, Standing::enrolled);
    f.host.cloud.team.addDevice("mate-laptop", "member");
    ASSERT_TRUE(f.host.run([&](auto done) { f.host.service->refreshTeamBoard(done); }));
    f.route.setCurrentWidget(f.view);
    f.route.show();
    for (TeamPane pane : qevkit::TeamPanes::all) {
        f.choose(pane);
        if (pane == TeamPane::accountsSpend) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return f.spend.fetchedAt() && !f.spend.loading(); }));
        }
        const std::string name = "team_destination_" + std::string(qevkit::TeamPanes::raw(pane)) + "_" + suffix;
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(f.route, name))).isNull());
    }
    // A computer that is not enrolled, under the not-enrolled pane.
    DestinationHost unenrolled;
    standAs(unenrolled, Standing::notEnrolled);
    unenrolled.route.setCurrentWidget(unenrolled.view);
    unenrolled.route.show();
    EXPECT_FALSE(QImage(QString::fromStdString(
                            testsupport::renderAtOwnSize(unenrolled.route, "team_destination_unenrolled_" + suffix)))
                     .isNull());
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamDestinationRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
