// Sleep, the screen lock and a switch of user, as logind and the screen
// savers announce them, on a private session bus (dbus-run-session) that
// stands in for both buses; dbus-send plays the services, and a second
// connection sends what dbus-send cannot (a dictionary of variants) and
// owns logind's name where the sender matters.
#include "vantorel/services/voice/dbus_system_ends.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include "support/test_env.h"
#include "vantorel/services/voice/voice_private_bus.h"

namespace {

using Kind = ivukit::IvuMicPosture::Ended::Kind;

// Set in the child's environment by runOnPrivateBus, it tells the rerun program that it is already
// under dbus-run-session.
constexpr const char* kSystemEndsOnBusFlag = "VANTOREL_SYSTEM_ENDS_ON_BUS";
// The session the watcher takes as its own; the lock on session _34 further down must not be
// heard.
constexpr const char* kEndsSessionPath = "/org/freedesktop/login1/session/_33";

// Reruns this test program under dbus-run-session, filtered to the fixture's tests, and expects
// exactly both of them to pass there.
TEST(SystemEndsOnBus, UnderPrivateSessionBus) {
    if (voicebus::onPrivateBus(kSystemEndsOnBusFlag)) GTEST_SKIP() << "already on the private bus";
    const std::optional<voicebus::Run> run = voicebus::runOnPrivateBus(kSystemEndsOnBusFlag, "OnSystemEndsBus.*");
    if (!run) GTEST_SKIP() << "dbus-run-session is not installed";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
    EXPECT_TRUE(run->output.contains("[  PASSED  ] 2 tests")) << run->output.toStdString();
}

// Outside the rerun these tests skip, so a plain run never touches the user's real buses.
struct OnSystemEndsBus : ::testing::Test {
    void SetUp() override {
        if (!voicebus::onPrivateBus(kSystemEndsOnBusFlag))
            GTEST_SKIP() << "runs under dbus-run-session, started by SystemEndsOnBus";
    }
};

// dbus-send runs as its own process, so each signal comes from a connection other than the
// watcher's. The ASSERTs here only end this helper, which is why each call site wraps it in
// ASSERT_NO_FATAL_FAILURE.
void endsSignal(const QString& path, const QString& interfaceAndMember, const QStringList& args = {}) {
    QProcess other;
    other.start("dbus-send", QStringList{"--session", "--type=signal", path, interfaceAndMember} + args);
    ASSERT_TRUE(other.waitForFinished(10'000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
}

// Builds a PropertiesChanged signal on the test session path: the interface name, a map whose
// Active entry is a variant-wrapped bool, and an empty list of invalidated properties.
QDBusMessage activeChanged(const QString& interface, bool active) {
    QDBusMessage m =
        QDBusMessage::createSignal(kEndsSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    m << interface << QVariantMap{{"Active", QVariant::fromValue(QDBusVariant(active))}} << QStringList{};
    return m;
}

TEST_F(OnSystemEndsBus, EachMomentIsToldOnceAndOthersAreNot) {
    std::vector<Kind> heard;
    // Empty service names with the test's session path; under these names signals sent by
    // dbus-send's own connections are heard.
    vantorel::DBusSystemEnds::Names anySender{"", "", "", kEndsSessionPath};
    vantorel::DBusSystemEnds ends(
        QDBusConnection::sessionBus(), QDBusConnection::sessionBus(),
        [&](ivukit::IvuMicPosture::Ended e) { heard.push_back(e.kind); }, anySender);
    // The constructor is expected to report six subscriptions.
    EXPECT_EQ(ends.watching(), 6);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "ends-other");

    // PrepareForSleep false, the wake, must not count; only the true that follows makes the first
    // sleep.
    ASSERT_NO_FATAL_FAILURE(
        endsSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager.PrepareForSleep", {"boolean:false"}));
    ASSERT_NO_FATAL_FAILURE(
        endsSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager.PrepareForSleep", {"boolean:true"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{1}; }, 10'000));
    ASSERT_NO_FATAL_FAILURE(endsSignal(kEndsSessionPath, "org.freedesktop.login1.Session.Lock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{2}; }, 10'000));
    // Each of the three screen saver spellings adds one lock for ActiveChanged true and nothing
    // for false, which takes the count from 2 to 5.
    for (const auto& [path, interface] :
         std::vector<std::pair<QString, QString>>{{"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
                                                  {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
                                                  {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"}}) {
        const std::size_t before = heard.size();
        ASSERT_NO_FATAL_FAILURE(endsSignal(path, interface + ".ActiveChanged", {"boolean:false"}));
        ASSERT_NO_FATAL_FAILURE(endsSignal(path, interface + ".ActiveChanged", {"boolean:true"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == before + 1; }, 10'000));
    }
    // Active true is not heard, and neither is a change on another interface; only Active false on
    // login1.Session adds the userSwitch that makes six.
    ASSERT_TRUE(other.send(activeChanged("org.freedesktop.login1.Session", true)));
    ASSERT_TRUE(other.send(activeChanged("org.example.Other", false)));
    ASSERT_TRUE(other.send(activeChanged("org.freedesktop.login1.Session", false)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{6}; }, 10'000));
    // Another login session's lock is not ours.
    ASSERT_NO_FATAL_FAILURE(endsSignal("/org/freedesktop/login1/session/_34", "org.freedesktop.login1.Session.Lock"));
    // Nothing more should arrive, so a fixed wait is used, because qWaitFor cannot wait for an
    // absence.
    QTest::qWait(300);
    EXPECT_EQ(heard,
              (std::vector<Kind>{Kind::sleep, Kind::lock, Kind::lock, Kind::lock, Kind::lock, Kind::userSwitch}));
}

TEST_F(OnSystemEndsBus, OnlyTheServicesOwnNameIsHeard) {
    std::vector<Kind> heard;
    // Default names with only the session path set; here a PrepareForSleep from a sender that does
    // not own logind's name is ignored.
    vantorel::DBusSystemEnds::Names realNames;
    realNames.sessionPath = kEndsSessionPath;
    vantorel::DBusSystemEnds ends(
        QDBusConnection::sessionBus(), QDBusConnection::sessionBus(),
        [&](ivukit::IvuMicPosture::Ended e) { heard.push_back(e.kind); }, realNames);
    // A stranger's claim that the computer sleeps is not heard.
    ASSERT_NO_FATAL_FAILURE(
        endsSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager.PrepareForSleep", {"boolean:true"}));
    QTest::qWait(300);
    EXPECT_TRUE(heard.empty());

    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "ends-logind");
    // A second connection takes the well-known name, so the next signal's sender is logind's
    // owner.
    ASSERT_TRUE(logind.interface()->registerService("org.freedesktop.login1").isValid());
    QDBusMessage sleep =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    sleep << true;
    QTest::qWait(200);  // the name's new owner reaches the watcher
    ASSERT_TRUE(logind.send(sleep));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{1}; }, 10'000));
    EXPECT_EQ(heard, std::vector<Kind>{Kind::sleep});
}

}  // namespace
