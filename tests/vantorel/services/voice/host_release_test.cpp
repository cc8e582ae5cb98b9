// The request to let the voice go: a holder on a private session bus
// (dbus-run-session, dbus-send as the other process) hands the lease back
// when another process asks, but not at its own request.
#include "vantorel/services/voice/dbus_host_release.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <filesystem>

#include "ivukit/voice/host/ivu_host_session.h"
#include "support/test_env.h"
#include "vantorel/services/voice/voice_private_bus.h"

namespace {

// Environment flag that marks the child run under dbus-run-session. The outer test skips when it
// is set and the fixture skips when it is not, so each half runs in only one of the two processes.
constexpr const char* kReleaseOnBusFlag = "VANTOREL_HOST_RELEASE_ON_BUS";

// Reruns this test binary on a private session bus, filtered to the OnHostReleaseBus tests. It
// passes only if the child exits with 0 and its output says both tests passed; gtest does not
// count skipped tests as passed, so a silent skip in the child fails here.
TEST(HostReleaseOnBus, UnderPrivateSessionBus) {
    if (voicebus::onPrivateBus(kReleaseOnBusFlag)) GTEST_SKIP() << "already on the private bus";
    const std::optional<voicebus::Run> run = voicebus::runOnPrivateBus(kReleaseOnBusFlag, "OnHostReleaseBus.*");
    if (!run) GTEST_SKIP() << "dbus-run-session is not installed";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
    EXPECT_TRUE(run->output.contains("[  PASSED  ] 2 tests")) << run->output.toStdString();
}

// Every test in this fixture skips outside the child process, so none of them touches the user's
// own session bus.
struct OnHostReleaseBus : ::testing::Test {
    void SetUp() override {
        if (!voicebus::onPrivateBus(kReleaseOnBusFlag))
            GTEST_SKIP() << "runs under dbus-run-session, started by HostReleaseOnBus";
    }
};

// A program other than the console holding the voice.
struct ReleaseRig {
    std::string folder = testsupport::TestEnv::current().root + "/ivu";
    // The manual clock starts at the current wall time cut to whole seconds, so the lease's times
    // line up with the real clock.
    qevkit::ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())};
    vantorel::DBusHostRelease release;
    // The lease lives in folder under this process's id; the session's release callback posts a
    // request on the bus.
    ivukit::IvuHostSession session{
        ivukit::IvuHostLease(folder, ::getpid(), "com.marquent.qevpipeline", nullptr, clock, 10),
        [this] { release.post(); }, clock};
    // Requests heard on the bus are passed to the session only while token is held; dropping it
    // stops delivery, as the second test checks.
    std::shared_ptr<void> token = release.observe([this] { session.releaseRequested(); });
};

// dbus-send is a separate process emitting the release signal on the session bus with the path,
// interface and name the lease declares. Its ASSERTs end only this helper, so the caller wraps it
// in ASSERT_NO_FATAL_FAILURE.
void askToReleaseFromAnotherProcess() {
    QProcess other;
    other.start("dbus-send",
                {"--session", "--type=signal", QString::fromUtf8(ivukit::IvuHostLease::releaseSignalPath.data()),
                 QString::fromUtf8(ivukit::IvuHostLease::releaseSignalInterface.data()) + "." +
                     QString::fromUtf8(ivukit::IvuHostLease::releaseSignalName.data())});
    ASSERT_TRUE(other.waitForFinished(10'000));
    ASSERT_EQ(other.exitCode(), 0);
}

// After a tick the session hosts and has written host.lease. Its own posted request is ignored;
// one from dbus-send makes it let go and remove the lease, and a further tick does not take the
// lease back.
TEST_F(OnHostReleaseBus, TheHolderLetsGoWhenAnotherProcessAsks) {
    ReleaseRig rig;
    ASSERT_TRUE(rig.token);
    rig.session.tick();
    ASSERT_TRUE(rig.session.role().hosting);
    ASSERT_TRUE(std::filesystem::exists(rig.folder + "/host.lease"));

    // Its own request, as when it asked another holder, is not obeyed.
    rig.release.post();
    // A fixed pause gives a self-delivered signal time to arrive, so the still-hosting check that
    // follows means something.
    QTest::qWait(300);
    EXPECT_TRUE(rig.session.role().hosting);

    ASSERT_NO_FATAL_FAILURE(askToReleaseFromAnotherProcess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.session.role().hosting; }, 10'000));
    ASSERT_FALSE(rig.session.role().hosting);
    EXPECT_FALSE(std::filesystem::exists(rig.folder + "/host.lease"));
    // It stays out of the race for a while.
    rig.session.tick();
    EXPECT_FALSE(rig.session.role().hosting);
}

// Two connections in one process. A request posted on the "console" connection reaches the
// observer on the default connection, and nothing arrives once the token is dropped. On a
// connection that was never made, observe returns null and post still returns.
TEST_F(OnHostReleaseBus, AnotherConnectionsRequestArrivesAndADroppedTokenHearsNothing) {
    vantorel::DBusHostRelease mine;
    int heard = 0;
    std::shared_ptr<void> token = mine.observe([&] { ++heard; });
    vantorel::DBusHostRelease console(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "console"));
    console.post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard == 1; }, 10'000));
    ASSERT_EQ(heard, 1);
    token.reset();
    console.post();
    // A fixed pause, not a wait-for, because what is checked is that nothing arrives.
    QTest::qWait(300);
    EXPECT_EQ(heard, 1);

    vantorel::DBusHostRelease none(QDBusConnection("no-such-connection"));
    EXPECT_EQ(none.observe([] {}), nullptr);
    none.post();
}

}  // namespace
