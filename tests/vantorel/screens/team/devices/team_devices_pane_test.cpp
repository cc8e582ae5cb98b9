/*
 * Drives the team devices pane through a host that loads a board from its cloud, builds the pane
 * from that board and passes each later published board to setBoard. The behaviour tests click
 * widgets found by object name, then wait on the board or on the cloud's hit counts, because
 * service calls finish later on the event loop. Revoking, sharing the key and publishing presence
 * must each go through the pane's confirmation before the cloud sees a request. The render test
 * builds a fixed board with a manual clock and renders it in both appearances, wide and narrow.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "support/team/team_board_service_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/devices/team_devices_pane.h"
#include "vantorel/screens/team/kit/team_confirmation.h"

namespace {

// The devices lens over the board's service on a stand-in cloud: each
// published board is handed to the lens, as the Team route does.
struct DevicesPaneHost {
    // Owns the board service and its cloud; every test enrols and loads it before calling show, so
    // the pane starts from a loaded board.
    testsupport::TeamBoardServiceHost host;
    // Built only by show, so find and presenceButton must not be called before it.
    std::unique_ptr<vantorel::TeamDevicesPane> pane;

    void show() {
        // The actions come from the host's service, so clicks in the pane reach the same cloud
        // whose hit counts the tests read.
        pane = std::make_unique<vantorel::TeamDevicesPane>(host.board(), vantorel::teamDevicesActions(*host.service),
                                                           host.clock);
        pane->resize(760, 700);
        // Without this subscription the pane would keep its first board and never see retries,
        // revokes or stream updates.
        host.follow(pane.get(), [this](const qevkit::TeamBoardState& board) { pane->setBoard(board); });
    }
    template <class T = QWidget>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    // Searches the presence action strip rather than the whole pane; that strip is rebuilt with
    // each board, so callers look the button up again after any change.
    qevkitui::VantorButton* presenceButton(const char* name) const {
        return pane->presenceActions()->findChild<qevkitui::VantorButton*>(name);
    }
    static QString devicesButtonTitle(const qevkitui::VantorButton* button) {
        // Expects the button's content to be a VantorLabel; the title read from it is what the
        // tests compare.
        return static_cast<const qevkitui::VantorLabel*>(button->content())->title();
    }
};

TEST(TeamDevicesPane, AnEnrolledOwnerSeesTheRosterWithItsRevokeButtons) {
    DevicesPaneHost f;
    f.host.enrol("me", "owner");
    f.host.cloud.team.addDevice("mate-laptop", "member");
    ASSERT_TRUE(f.host.load());
    f.show();
    ASSERT_TRUE(f.find("team-roster-card"));
    EXPECT_TRUE(f.find("team-device-me"));
    // Object names carry the device id cut to eight characters, so "mate-laptop" becomes
    // "mate-lap".
    EXPECT_TRUE(f.find("team-device-mate-lap"));
    EXPECT_TRUE(f.find<qevkitui::VantorButton>("team-revoke-mate-lap"));
    // The owner's own device is listed but has no revoke button.
    EXPECT_FALSE(f.find("team-revoke-me"));
    EXPECT_TRUE(f.find("team-remove-in-settings"));
    // The count is read from the accessible name: the owner plus one added device gives "2
    // enrolled".
    EXPECT_EQ(f.find("team-roster-count-enrolled")->accessibleName(), "2 enrolled");
    EXPECT_TRUE(f.find("team-device-fingerprint"));
}

TEST(TeamDevicesPane, ARejectedOrUnreadableRosterShowsItsMessageAndTryAgainReloads) {
    DevicesPaneHost f;
    f.host.enrol("me", "owner");
    // A 401 on the roster path marks the credential as rejected rather than only failing the read.
    f.host.cloud.refuse("/v1/devices", 401);
    ASSERT_TRUE(f.host.load());
    f.show();
    EXPECT_TRUE(f.host.board().credentialRejected);
    auto* note = f.find<qevkitui::StatusNote>("team-roster-error");
    ASSERT_TRUE(note);
    // The note shows exactly the error text held on the board, so pane and board cannot disagree.
    EXPECT_EQ(note->textView()->text().toStdString(), f.host.board().devicesState.errorText);
    EXPECT_FALSE(f.find("team-roster-card"));

    // A server that fails reads as unreadable, with its own message.
    f.host.cloud.refuse("/v1/devices", 500);
    // The retry button is looked up again each time because the error note is rebuilt with each
    // board.
    QTest::mouseClick(f.find<QPushButton>("team-roster-retry"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Two hits means the first load plus this retry; an empty busy set and an error state show
        // the retry has finished, not merely started.
        return f.host.cloud.hits("/v1/devices") == 2 && f.host.board().busy.empty() &&
               f.host.board().devicesState.isError();
    }));
    note = f.find<qevkitui::StatusNote>("team-roster-error");
    ASSERT_TRUE(note);
    EXPECT_NE(note->textView()->text().indexOf("500"), -1);

    // With 0 the next retry loads the roster: the card comes back and both the rejected flag and
    // the error note clear.
    f.host.cloud.refuse("/v1/devices", 0);
    QTest::mouseClick(f.find<QPushButton>("team-roster-retry"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.find("team-roster-card") != nullptr; }));
    EXPECT_FALSE(f.host.board().credentialRejected);
    EXPECT_FALSE(f.find("team-roster-error"));
}

TEST(TeamDevicesPane, RevokeAsksAndOnlyTheConfirmationRunsItOnce) {
    DevicesPaneHost f;
    f.host.enrol("me", "owner");
    f.host.cloud.team.addDevice("lost-laptop", "member");
    ASSERT_TRUE(f.host.load());
    f.show();
    const std::string revokePath = "/v1/devices/lost-laptop/revoke";

    // The first click only opens the confirmation; the cloud is checked afterwards to prove
    // nothing was sent.
    QTest::mouseClick(f.find<qevkitui::VantorButton>("team-revoke-lost-lap"), Qt::LeftButton);
    vantorel::TeamConfirmation* dialog = f.pane->confirmation();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->face().title, "Revoke this device?");
    EXPECT_EQ(dialog->face().verb, "Revoke device");
    EXPECT_TRUE(dialog->face().destructive);
    EXPECT_TRUE(dialog->face().message.starts_with("Device: Device lost-laptop\n\n"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Lets any queued work run after the cancel, so a revoke that slipped through would be counted
    // before the zero check.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.host.cloud.hits(revokePath), 0);

    QTest::mouseClick(f.find<qevkitui::VantorButton>("team-revoke-lost-lap"), Qt::LeftButton);
    dialog = f.pane->confirmation();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Tolerates a second confirmation step if the pane shows one; either way the cloud must record
    // exactly one revoke.
    if (f.pane->confirmation()) QTest::mouseClick(f.pane->confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return f.host.board().revokedDeviceCount() == 1 && f.host.board().busy.empty(); }));
    EXPECT_EQ(f.host.cloud.hits(revokePath), 1);
    // A revoked device loses its revoke button, and the roster moves it into the revoked count.
    EXPECT_FALSE(f.find("team-revoke-lost-lap"));
    EXPECT_EQ(f.find("team-roster-count-revoked")->accessibleName(), "1 revoked");

    // The owner is offered the share that shuts the revoked device out; it
    // goes through the same confirmation.
    auto* share = f.find<QPushButton>("team-devices-share-key");
    ASSERT_TRUE(share);
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(f.pane->confirmation());
    EXPECT_TRUE(f.pane->confirmation()->face().listsDevices);
    QTest::mouseClick(f.pane->confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.board().lastKeyShare.has_value(); }));
    // Once a share has been recorded the suggestion to share is no longer shown.
    EXPECT_FALSE(f.find("team-devices-key-share"));
}

TEST(TeamDevicesPane, PublishingIsConfirmedAndTheToggleStartsAndStopsTheStream) {
    DevicesPaneHost f;
    f.host.enrol("me", "member");
    ASSERT_TRUE(f.host.load());
    f.show();
    // Publishing is open to a member, not only an owner, and still asks first.
    QTest::mouseClick(f.presenceButton("team-publish-presence"), Qt::LeftButton);
    ASSERT_TRUE(f.pane->confirmation());
    // Publishing is about this computer, so its confirmation has no "Device: " subject line.
    EXPECT_EQ(f.pane->confirmation()->face().message.find("Device: "), std::string::npos);
    EXPECT_EQ(f.host.cloud.published().size(), 0u);
    QTest::mouseClick(f.pane->confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.board().lastPresencePublish.has_value(); }));
    EXPECT_EQ(f.host.cloud.published().size(), 1u);
    ASSERT_TRUE(f.find<qevkitui::KitText>("team-presence-published"));

    // Keeps the stream open long enough that it is still running when the toggle stops it.
    f.host.cloud.streamHoldMs = 2000;
    auto* toggle = f.presenceButton("team-presence-stream");
    EXPECT_EQ(DevicesPaneHost::devicesButtonTitle(toggle), "Live updates");
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Starting the stream sets the board flag and the service state at once, without waiting on
    // the event loop.
    EXPECT_TRUE(f.host.board().streamingPresence);
    EXPECT_TRUE(f.host.service->presenceStreamRunning());
    ASSERT_TRUE(f.pane->presenceActions()->findChild<QWidget*>("team-presence-streaming"));
    toggle = f.presenceButton("team-presence-stream");
    EXPECT_EQ(DevicesPaneHost::devicesButtonTitle(toggle), "Stop live updates");
    // Waits until the stream request has actually reached the cloud before stopping it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.host.cloud.hits("/v1/presence/stream") == 1; }));
    // Each board the stream publishes meanwhile rebuilds the actions: find the toggle again.
    toggle = f.presenceButton("team-presence-stream");
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Stopping is also immediate: flag, service state, title and the streaming marker all revert
    // without a wait.
    EXPECT_FALSE(f.host.board().streamingPresence);
    EXPECT_FALSE(f.host.service->presenceStreamRunning());
    EXPECT_EQ(DevicesPaneHost::devicesButtonTitle(f.presenceButton("team-presence-stream")), "Live updates");
    EXPECT_FALSE(f.pane->presenceActions()->findChild<QWidget*>("team-presence-streaming"));
}

class TeamDevicesRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamDevicesRender, TheRosterOfAnOwner) {
    // Forces the appearance for the whole process, so it is cleared again at the end of the test.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.role = "owner";
    // Matches the first roster entry, so that device renders as this computer.
    board.deviceId = "me-0000001";
    board.devicesState = qevkit::LoadState::ready();
    board.streamingPresence = true;
    board.keyShareSuggested = true;
    board.lastPresencePublish = qevkit::TeamPresencePublishResult{"me", 1'800'000'000'000, 1};
    const auto device = [](std::string id, std::string name, std::string role, std::int64_t seen,
                           std::string fingerprint) {
        qevkit::TeamDevicePresence d;
        d.id = std::move(id);
        d.name = std::move(name);
        d.role = std::move(role);
        d.lastSeenAt = seen;
        d.fingerprint = std::move(fingerprint);
        return d;
    };
    auto gone = device("old-9999999", "Old desktop", "member", 1'799'000'000'000, "9a9a 9a9a 9a9a 9a9a 9a9a");
    gone.revokedAt = 1'799'900'000'000;
    board.roster = {device("me-0000001", "Workstation", "owner", 1'800'000'020'000, "1a2b 3c4d 5e6f 7a8b 9c0d"),
                    device("mate-00002", "Ana's laptop", "admin", 1'799'999'990'000, "0f0f 1e1e 2d2d 3c3c 4b4b"),
                    device("desk-00003", "Build tower", "member", 1'799'990'000'000, "7777 8888 9999 aaaa bbbb"), gone};
    // The tower's key is not the one confirmed here.
    board.confirmedDevices = std::map<std::string, std::string>{{"mate-00002", "0f0f 1e1e 2d2d 3c3c 4b4b"},
                                                                {"desk-00003", "0000 1111 2222 3333 4444"}};
    // One live session attached to the admin's presence entry, so the roster draws a device with
    // activity.
    qevkit::TeamLiveSessionPresence session{"s", "api", "main", "claude", 1'800'000'000'000, "assistant", 3, true, {}};
    board.presence = {{"mate-00002", 1'800'000'000'000, 1, {session}}};
    // Six no-op actions, since rendering must not reach a service.
    vantorel::TeamDevicesPane pane(
        board, {[] {}, [] {}, [] {}, [] {}, [](const std::string&) {}, [](auto) {}},
        std::make_shared<qevkit::ManualClock>(qevkit::TimePoint(std::chrono::milliseconds(1'800'000'030'000))));
    pane.resize(780, 640);
    // The render is written under a name per appearance and must load back as a non-empty image.
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_devices_" + look))).isNull());
    // Narrower than the window's detail column ever is (860 points).
    pane.resize(700, pane.height());
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderAtOwnSize(pane, "team_devices_narrow_" + look))).isNull());
    // After both renders the glyph check must list no symbols lacking a glyph.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    // None of the checks above is an ASSERT, so this reset runs even when one fails and the forced
    // appearance cannot leak into later tests.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamDevicesRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
