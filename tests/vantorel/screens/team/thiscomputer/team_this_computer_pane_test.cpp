#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/team/team_board_service_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_pane.h"

namespace {

// This computer's lens over the board's service on a stand-in cloud, fed
// each published board and the bylaw flag as the Team route does.
struct ThisComputerPaneHost {
    testsupport::TeamBoardServiceHost host;
    int bylawOpened = 0;
    std::unique_ptr<vantorel::TeamThisComputerPane> pane;

    void show() {
        pane = std::make_unique<vantorel::TeamThisComputerPane>(
            host.board(), host.state.needsBylawRepullAfterTeamSwitch(),
            vantorel::teamThisComputerActions(*host.service, [this] { ++bylawOpened; }), host.clock);
        pane->resize(760, 900);
        const auto feed = [this] { pane->setBoard(host.board(), host.state.needsBylawRepullAfterTeamSwitch()); };
        QObject::connect(&host.state, &vantorel::TeamState::boardChanged, pane.get(), feed);
        QObject::connect(&host.state, &vantorel::TeamState::bylawRepullChanged, pane.get(), feed);
    }
    template <class T = QWidget>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    void click(const char* name) const {
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens the key share's confirmation, ticks `ticks` and confirms; the
    // number of recipients of the share that follows.
    std::int64_t shareTicking(const std::vector<const char*>& ticks, std::vector<std::string>* listed) {
        click("team-share-key");
        vantorel::TeamConfirmation* dialog = pane->confirmation();
        if (!dialog) return -1;
        listed->clear();
        for (const auto& device : dialog->face().devices) listed->push_back(device.deviceId);
        for (const char* tick : ticks) {
            auto* box = dialog->findChild<QCheckBox*>(tick);
            if (!box) return -2;
            box->setChecked(true);
        }
        const auto before = host.board().lastKeyShare;
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        if (!testsupport::waitUntil(
                [&] { return host.board().lastKeyShare != before && !host.board().isBusy("shareKey"); }))
            return -3;
        return host.board().lastKeyShare->recipients;
    }
};

TEST(TeamThisComputerPane, TheHeartbeatAndTheCheckReportThroughTheBoard) {
    ThisComputerPaneHost f;
    f.host.enrol("me", "member");
    ASSERT_TRUE(f.host.load());
    f.show();
    EXPECT_FALSE(f.find("team-heartbeat-seen"));
    EXPECT_TRUE(f.find("team-only-owner"));
    EXPECT_FALSE(f.find("team-share-key"));
    EXPECT_EQ(f.find<qevkitui::KitText>("team-reachability-text")->text(), "not checked yet");

    f.click("team-heartbeat");
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-heartbeat-seen") != nullptr; }));
    EXPECT_EQ(f.find<qevkitui::KitText>("team-heartbeat-seen")->text(), "last seen 30s ago");
    EXPECT_EQ(f.host.cloud.hits("/v1/devices/heartbeat"), 1);

    f.click("team-check-cloud-enrolled");
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto* word = f.find<qevkitui::KitText>("team-reachability-text");
        return word && word->text() == "reachable";
    }));
    EXPECT_EQ(f.host.cloud.hits("/ready"), 1);
    // The grid shows this computer's fingerprint, as an owner compares it.
    bool fingerprintShown = false;
    for (auto* value : f.pane->findChildren<QLabel*>("team-grid-value"))
        fingerprintShown |= value->toolTip().toStdString() == f.host.board().deviceFingerprint ||
                            value->text().toStdString() == f.host.board().deviceFingerprint;
    EXPECT_TRUE(fingerprintShown);
}

TEST(TeamThisComputerPane, ASwitchMovesTheMarkerAndOffersTheBylaw) {
    ThisComputerPaneHost f;
    auto& me = f.host.enrol("me", "owner");
    auto other = f.host.cloud.team.credentialsOf(me);
    other.teamId = "second-team-id";
    other.role = "member";
    {
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(other, f.host.calls()));
    }
    ASSERT_TRUE(qevkit::TeamDeviceVault::setActive(f.host.cloud.endpoint(), "team", f.host.calls()));
    ASSERT_TRUE(f.host.load());
    f.show();
    EXPECT_FALSE(f.find("team-one-team"));
    EXPECT_FALSE(f.find("team-switch-team"));
    EXPECT_FALSE(f.find("team-bylaw-repull"));

    f.click("team-switch-second-t");
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.board().teamId == "second-team-id"; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-bylaw-repull") != nullptr; }));
    EXPECT_FALSE(f.find("team-switch-second-t"));
    EXPECT_TRUE(f.find("team-switch-team"));
    f.click("team-open-bylaw");
    EXPECT_EQ(f.bylawOpened, 1);
    EXPECT_TRUE(f.host.state.needsBylawRepullAfterTeamSwitch());
}

TEST(TeamThisComputerPane, TheShareGoesOnlyToTickedDevices) {
    ThisComputerPaneHost f;
    f.host.enrol("me", "owner");
    f.host.cloud.team.addDevice("fresh-laptop", "member");
    f.host.cloud.team.addDevice("desk-tower", "member");
    ASSERT_TRUE(f.host.load());
    f.show();

    // Cancelling shares nothing.
    f.click("team-share-key");
    ASSERT_TRUE(f.pane->confirmation());
    QTest::mouseClick(f.pane->confirmation()->cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.host.board().lastKeyShare);

    std::vector<std::string> listed;
    EXPECT_EQ(f.shareTicking({"team-confirm-tick-fresh-la"}, &listed), 2);  // this computer and the ticked one
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(f.shareTicking({}, &listed), 2);  // the unticked one still gets nothing
    EXPECT_EQ(listed, std::vector<std::string>{"desk-tower"});
    EXPECT_EQ(f.shareTicking({"team-confirm-tick-desk-tow"}, &listed), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-last-share") != nullptr; }));
    EXPECT_EQ(f.find<qevkitui::KitText>("team-last-share")->text().toStdString(),
              "last: 3 devices at epoch " + std::to_string(f.host.board().lastKeyShare->epoch));
}

class TeamThisComputerRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamThisComputerRender, AnOwnerWithTwoTeams) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.endpoint = "https://team.example.org";
    board.teamId = "team-7f3a9c1d";
    board.role = "owner";
    board.deviceId = "dev-51c2e0aa";
    board.memberId = "mem-0b44d2f9";
    board.deviceFingerprint = "1a2b 3c4d 5e6f 7a8b 9c0d";
    board.vaultTeams = {{"team-7f3a9c1d", "owner", true}, {"team-22aa90be", "member", false}};
    board.localKeyEpochs = {1, 2};
    board.lastHeartbeat = qevkit::TeamPresenceHeartbeat{"dev", 1'800'000'000'000};
    board.lastKeyShare = qevkit::TeamKeyDistributionResult{2, 3, {}, {}};
    board.probe =
        qevkit::TeamCloudProbeResult{qevkit::TeamCloudProbeResult::Status::ready, "ready · pg · 18 ms", {}, {}, {}};
    vantorel::TeamThisComputerPane pane(
        board, true, {[] {}, [] {}, [](const std::string&) {}, [](auto) {}, [] {}},
        std::make_shared<qevkit::ManualClock>(qevkit::TimePoint(std::chrono::milliseconds(1'800'000'030'000))));
    pane.resize(780, 980);
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_this_computer_" + look))).isNull());
    // Narrower than the window's detail column ever is (860 points).
    pane.resize(700, pane.height());
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_this_computer_narrow_" + look)))
                     .isNull());
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamThisComputerRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
