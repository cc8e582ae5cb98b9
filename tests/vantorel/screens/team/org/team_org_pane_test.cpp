#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/qt_wait.h"
#include "support/team/team_board_service_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/org/team_org_actions.h"
#include "vantorel/screens/team/org/team_org_pane.h"

namespace {

// The organisation lens over the team board service, a stand-in cloud on
// loopback and an in-memory keyring: the pane follows every published board.
struct OrgPaneFixture {
    testsupport::TeamBoardServiceHost host;
    testsupport::StandInTeamBoardCloud& cloud = host.cloud;
    vantorel::TeamState& state = host.state;
    std::unique_ptr<vantorel::TeamOrgPane> pane;
    int consoleOpens = 0;

    explicit OrgPaneFixture(const std::string& role) {
        host.enrol("me", role);
        EXPECT_TRUE(host.load());
        pane = std::make_unique<vantorel::TeamOrgPane>(
            state.board(), vantorel::teamOrgActionsOver(*host.service, [this] { ++consoleOpens; }));
        host.follow(pane.get(), [this](const qevkit::TeamBoardState& board) { pane->setBoard(board); });
        pane->resize(760, 900);
        pane->show();
    }
    ~OrgPaneFixture() { pane.reset(); }
    template <class T = QWidget>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    void click(const char* name) const {
        auto* button = find<qevkitui::VantorButton>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::string buttonTitle(const char* name) const { return find<qevkitui::VantorButton>(name)->text().toStdString(); }
};

TEST(TeamOrgPaneWidget, AMemberSeesTheGateAndTheConsoleOnly) {
    OrgPaneFixture f("member");
    EXPECT_TRUE(f.find("team-org-gate"));
    EXPECT_TRUE(f.find("team-console-card"));
    EXPECT_TRUE(f.find<qevkitui::VantorButton>("team-open-console")->isEnabled());
    f.click("team-open-console");
    EXPECT_EQ(f.consoleOpens, 1);
    for (const char* hidden :
         {"team-org-card", "team-enterprise-card", "team-invite-card", "team-sibling-card", "team-mint-invite"})
        EXPECT_FALSE(f.find(hidden)) << hidden;
    EXPECT_EQ(f.cloud.hits("/v1/org"), 0);
    // Without an endpoint the console button is off and opens nothing.
    qevkit::TeamBoardState noEndpoint = f.state.board();
    noEndpoint.endpoint.clear();
    f.pane->setBoard(noEndpoint);
    EXPECT_FALSE(f.find<qevkitui::VantorButton>("team-open-console")->isEnabled());
    f.click("team-open-console");
    EXPECT_EQ(f.consoleOpens, 1);
}

TEST(TeamOrgPaneWidget, AnAdminMintsAndCopiesButCannotCreateAGroup) {
    OrgPaneFixture f("Admin");
    EXPECT_TRUE(f.find("team-org-card"));
    EXPECT_TRUE(f.find("team-enterprise-card"));
    EXPECT_FALSE(f.find("team-sibling-card"));
    EXPECT_FALSE(f.find("team-create-sibling"));
    EXPECT_TRUE(f.find("team-org-team-sib"));

    auto* role = f.find<QComboBox>("team-invite-role");
    auto* uses = f.find<QSpinBox>("team-invite-uses");
    ASSERT_TRUE(role && uses);
    EXPECT_EQ(role->count(), 2);
    EXPECT_EQ(uses->minimum(), 1);
    EXPECT_EQ(uses->maximum(), 25);
    EXPECT_EQ(uses->text(), "1 use");
    role->setCurrentIndex(1);
    uses->setValue(3);
    EXPECT_EQ(uses->text(), "3 uses");
    f.click("team-mint-invite");
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-invite-code") != nullptr; }));
    EXPECT_EQ(f.state.board().lastInvite->role, "admin");
    EXPECT_EQ(f.state.board().lastInvite->maxUses, 3);
    auto* description = f.find<QLabel>("team-invite-description");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->text().toStdString(), "Role admin · 3 uses · send it over a channel you trust.");
    // The role and uses chosen stay for the next mint.
    EXPECT_EQ(f.find<QComboBox>("team-invite-role")->currentIndex(), 1);
    EXPECT_EQ(f.find<QSpinBox>("team-invite-uses")->value(), 3);

    QGuiApplication::clipboard()->setText("something else");
    EXPECT_EQ(f.buttonTitle("team-copy-invite"), "Copy");
    f.click("team-copy-invite");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "inv-1");
    EXPECT_EQ(f.buttonTitle("team-copy-invite"), "Copied");
    // Minting again turns the label back before the new code arrives.
    f.click("team-mint-invite");
    EXPECT_EQ(f.buttonTitle("team-copy-invite"), "Copy");
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return f.cloud.hits("/v1/invites") == 2 && f.state.board().busy.empty(); }));
    EXPECT_EQ(f.cloud.hits("/v1/org/teams"), 0);
}

TEST(TeamOrgPaneWidget, AnOwnerCreatesAGroupOnlyAfterConfirming) {
    OrgPaneFixture f("OWNER");
    auto* name = f.find<QLineEdit>("team-sibling-name");
    ASSERT_TRUE(name);
    EXPECT_FALSE(f.find<qevkitui::VantorButton>("team-create-sibling")->isEnabled());
    QTest::keyClicks(name, "   ");
    EXPECT_FALSE(f.find<qevkitui::VantorButton>("team-create-sibling")->isEnabled());
    QTest::keyClicks(name, "North  ");
    EXPECT_TRUE(f.find<qevkitui::VantorButton>("team-create-sibling")->isEnabled());

    // Asking sends nothing; cancelling keeps the typed name.
    f.click("team-create-sibling");
    QPointer<vantorel::TeamConfirmation> dialog = f.pane->findChild<vantorel::TeamConfirmation*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(f.pane->local().confirming, qevkit::TeamGuardedAction::createSiblingTeam);
    EXPECT_EQ(f.pane->face().confirmSubject, "Group name: North");
    EXPECT_EQ(dialog->face().message.substr(0, 17), "Group name: North");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    EXPECT_FALSE(f.pane->local().confirming);
    EXPECT_EQ(f.cloud.hits("/v1/org/teams"), 0);
    EXPECT_EQ(f.find<QLineEdit>("team-sibling-name")->text(), "   North  ");

    f.click("team-create-sibling");
    dialog = f.pane->findChild<vantorel::TeamConfirmation*>();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-sibling-invite-code") != nullptr; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.pane->local().siblingName.empty(); }));
    EXPECT_EQ(f.cloud.hits("/v1/org/teams"), 1);
    EXPECT_EQ(f.find<QLineEdit>("team-sibling-name")->text(), "");
    EXPECT_EQ(f.find<QLabel>("team-sibling-created")->text().toStdString(), "North — one-use owner invite");
    f.click("team-copy-sibling-invite");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "own-1");
    EXPECT_EQ(f.buttonTitle("team-copy-sibling-invite"), "Copy");
}

TEST(TeamOrgPaneWidget, AFailedReadOffersTryAgain) {
    OrgPaneFixture f("admin");
    f.cloud.refuse("/v1/org", 500);
    bool done = false;
    f.host.service->refreshTeamBoard([&] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    auto* error = f.find<qevkitui::StatusNote>("team-org-error");
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->actionButton());
    f.cloud.refuse("/v1/org", 0);
    const int before = f.cloud.hits("/v1/org");
    QTest::mouseClick(error->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.state.board().orgState.isReady(); }));
    EXPECT_EQ(f.cloud.hits("/v1/org"), before + 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-org-error") == nullptr; }));
}

class TeamOrgRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamOrgRender, AnOwnersLens) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.role = "owner";
    board.endpoint = "https://team.example.org";
    board.orgState = qevkit::LoadState::ready();
    qevkit::TeamOrgSnapshot org;
    org.org = {"org", "Acme Engineering", std::nullopt};
    org.currentTeamId = "team-core-0001";
    org.teams = {{"team-core-0001", "Core", {}, {}, {}, "a1b2c3d4e5", "99ffee"},
                 {"team-apps-0002", "Apps", {}, {}, {}, "a1b2c3d4e5", std::nullopt},
                 {"team-labs-0003", "Labs", {}, {}, {}, "ffff0000", std::nullopt}};
    board.org = org;
    board.vaultTeams = {{"team-core-0001", "owner", true}};
    qevkit::TeamEnterpriseStatus status;
    status.posture = "zero-knowledge";
    status.storage = {"postgres", true};
    status.controls.roleGatedInvites = true;
    status.controls.wrappedKeyRotation = true;
    status.controls.deviceRevocation = true;
    status.controls.presenceStream = true;
    board.enterprise = status;
    board.lastInvite = qevkit::TeamInviteCreated{"vt-inv-7f3a9c2e41d0b6", "member", 1, std::nullopt};
    board.lastSibling = qevkit::TeamSiblingCreated{"org", {"team-new", "Research"}, "vt-own-51c0d9", std::nullopt};
    vantorel::TeamOrgPane pane(board, {});
    pane.resize(760, 1500);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_org_" + look))).isNull());
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    auto* statusBadge = pane.findChild<qevkitui::Badge*>("team-org-bylaw-status");
    ASSERT_TRUE(statusBadge);
    EXPECT_EQ(statusBadge->text(), "E DRIFT");
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamOrgRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
