// The chords over the GlobalShortcuts portal, on a private session bus
// (dbus-run-session) where the test itself plays the portal: a second
// connection owns org.freedesktop.portal.Desktop and answers CreateSession
// and BindShortcuts through Request objects, as the desktop's portal does.
#include "vantorel/services/voice/desktop_hot_keys.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "vantorel/services/voice/voice_private_bus.h"

namespace {

using vantorel::DesktopHotKeys;
using vantorel::PortalHotKeys;

// The flag name given to the voicebus helpers, both by the outer test that starts the private run
// and by the fixture's SetUp, which runs only inside it.
constexpr const char* kPortalOnBusFlag = "VANTOREL_PORTAL_HOT_KEYS_ON_BUS";

TEST(PortalHotKeysOnBus, UnderPrivateSessionBus) {
    // Inside the private run this outer test skips itself, so it never starts a run within a run.
    if (voicebus::onPrivateBus(kPortalOnBusFlag)) GTEST_SKIP() << "already on the private bus";
    const std::optional<voicebus::Run> run = voicebus::runOnPrivateBus(kPortalOnBusFlag, "OnPortalBus.*");
    if (!run) GTEST_SKIP() << "dbus-run-session is not installed";
    // The outer test passes only when the inner run exits with 0, ran all its tests and printed no
    // failure line.
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
    // Five is the count of OnPortalBus tests in this file; adding or removing one means changing
    // this line.
    EXPECT_TRUE(run->output.contains("5 tests from 1 test suite ran")) << run->output.toStdString();
    EXPECT_FALSE(run->output.contains("[  FAILED  ]")) << run->output.toStdString();
}

// The portal as the test plays it. What each call asked is kept; how the
// bind answers is set by the test.
class FakeShortcutsPortal final : public QDBusVirtualObject {
public:
    // The portal keeps this connection for the signals it sends itself: the Response answers and
    // the Activated or Deactivated signals from tell.
    explicit FakeShortcutsPortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    // The response code BindShortcuts answers with, and the shortcut ids it
    // leaves out of what it bound.
    std::uint32_t bindResponse = 0;
    // Ids in this set are left out of the shortcuts the bind answers with, even when the response
    // code is 0.
    std::set<QString> refused;
    // When false, reading the version property fails with UnknownProperty, as from a portal that
    // has no global shortcuts.
    bool offersVersion = true;
    // When false, BindShortcuts still replies with its request path, but no Response signal ever
    // follows, so the caller waits out its own timeout.
    bool answersBind = true;

    std::vector<QVariantMap> createOptions;
    std::vector<std::pair<QString, vantorel::PortalShortcutList>> binds;  // session, shortcuts
    std::vector<QString> closed;
    std::vector<QString> withdrawn;  // requests closed unanswered

    // No introspection data is given; every call is dispatched by handleMessage alone.
    QString introspect(const QString&) const override { return {}; }

    // Returns true for a call it answered and false for any interface or member it does not play,
    // leaving that message unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QDBusConnection bus = connection;
        const QString member = message.member();
        // Get takes the interface and the property name, so argument 1 is the name; only "version"
        // is answered, with 1 wrapped in a variant.
        if (message.interface() == "org.freedesktop.DBus.Properties" && member == "Get") {
            if (!offersVersion || message.arguments().value(1).toString() != "version")
                return bus.send(message.createErrorReply(QDBusError::UnknownProperty, "no such property"));
            return bus.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))));
        }
        // A Request closed by the caller is recorded as withdrawn, which is how a bind given up on
        // shows.
        if (message.interface() == "org.freedesktop.portal.Request" && member == "Close") {
            withdrawn.push_back(message.path());
            return bus.send(message.createReply());
        }
        if (message.interface() == "org.freedesktop.portal.Session" && member == "Close") {
            closed.push_back(message.path());
            return bus.send(message.createReply());
        }
        // Anything past this point must be on the GlobalShortcuts interface.
        if (message.interface() != PortalHotKeys::portalInterface) return false;
        // The caller's unique name loses its colon and has its dots replaced, so ":1.42" becomes
        // "1_42", the form used in request and session paths.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        if (member == "CreateSession") {
            QVariantMap options;
            message.arguments().value(0).value<QDBusArgument>() >> options;
            createOptions.push_back(options);
            // Both paths are built from the tokens the caller chose, so the caller can know them
            // before this call replies.
            const QString request = requestPath(sender, options.value("handle_token").toString());
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                        .arg(sender, options.value("session_handle_token").toString());
            // The answer goes out before the call's reply, as a quick
            // portal may send it.
            answer(request, 0, {{"session_handle", session}});
            return bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        }
        // BindShortcuts carries the session path, the shortcut list, a parent window and options;
        // argument 1 is the list and argument 3 the options.
        if (member == "BindShortcuts") {
            const QList<QVariant> args = message.arguments();
            vantorel::PortalShortcutList asked;
            args.value(1).value<QDBusArgument>() >> asked;
            QVariantMap options;
            args.value(3).value<QDBusArgument>() >> options;
            binds.emplace_back(args.value(0).value<QDBusObjectPath>().path(), asked);
            vantorel::PortalShortcutList bound;
            // Each asked shortcut not refused is bound, with the trigger it preferred given back
            // as its trigger description.
            for (const vantorel::PortalShortcut& s : asked)
                if (!refused.contains(s.id))
                    bound.push_back({s.id, {{"trigger_description", s.properties.value("preferred_trigger")}}});
            const QString request = requestPath(sender, options.value("handle_token").toString());
            // Here the reply goes out before the Response, the opposite order to CreateSession, so
            // the client is tried with both orders.
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            if (answersBind) answer(request, bindResponse, {{"shortcuts", QVariant::fromValue(bound)}});
            // The call counts as handled even when no Response is sent.
            return true;
        }
        return false;
    }

    // Activated or Deactivated for a session's shortcut, from the portal's
    // own connection.
    bool tell(const char* member, const QString& session, const QString& id) {
        // The signal is sent from the portal's own connection, the owner of the portal service
        // name, with a session path, a shortcut id, a timestamp of 1234 and empty options.
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalHotKeys::portalPath, PortalHotKeys::portalInterface, member);
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << QVariant::fromValue(qulonglong{1234})
               << QVariantMap{};
        return bus_.send(signal);
    }

private:
    QDBusConnection bus_;

    // With sender "1_42" and token "t1" the path is
    // /org/freedesktop/portal/desktop/request/1_42/t1.
    static QString requestPath(const QString& sender, const QString& token) {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    }
    // The Response is emitted from the request's own path; the tests use 0 for success, 1 for
    // cancelled and 2 for refused.
    void answer(const QString& request, std::uint32_t response, const QVariantMap& results) {
        QDBusMessage signal = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        signal << response << results;
        bus_.send(signal);
    }
};

struct OnPortalBus : ::testing::Test {
    // Empty until startPortal runs, so TearDown only cleans up a portal that was started.
    std::optional<QDBusConnection> portalBus;
    std::unique_ptr<FakeShortcutsPortal> portal;

    void SetUp() override {
        if (!voicebus::onPrivateBus(kPortalOnBusFlag))
            GTEST_SKIP() << "runs under dbus-run-session, started by PortalHotKeysOnBus";
        // Registering both types lets shortcut lists be read out of, and put into, D-Bus arguments
        // and variants.
        qDBusRegisterMetaType<vantorel::PortalShortcut>();
        qDBusRegisterMetaType<vantorel::PortalShortcutList>();
    }
    void TearDown() override {
        if (portalBus) {
            // The object, the service name and the named connection are all released, so the next
            // test can connect under the same name and own the service again.
            portalBus->unregisterObject(PortalHotKeys::portalPath, QDBusConnection::UnregisterTree);
            portalBus->unregisterService(PortalHotKeys::portalService);
            QDBusConnection::disconnectFromBus(portalBus->name());
        }
    }

    void startPortal() {
        // The portal gets a named connection of its own, separate from the default session
        // connection.
        portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-shortcuts-portal");
        portal = std::make_unique<FakeShortcutsPortal>(*portalBus);
        ASSERT_TRUE(
            portalBus->registerVirtualObject(PortalHotKeys::portalPath, portal.get(), QDBusConnection::SubPath));
        ASSERT_TRUE(portalBus->registerService(PortalHotKeys::portalService));
    }

    static DesktopHotKeys::Choice noXChoice() {
        DesktopHotKeys::Choice choice;
        // No X display is given, so the portal is the only means that can be chosen.
        choice.desktop = {"", "", "x11"};
        // Both waits are three seconds, long enough for the fake portal to answer.
        choice.timeouts = {std::chrono::milliseconds(3'000), std::chrono::milliseconds(3'000)};
        return choice;
    }
};

TEST_F(OnPortalBus, BoundChordsPressAndReleaseFromTheirSessionsOnly) {
    // startPortal asserts inside a void function; wrapping it lets a failure there end the test.
    ASSERT_NO_FATAL_FAILURE(startPortal());
    DesktopHotKeys keys(noXChoice());
    ASSERT_EQ(keys.means(), DesktopHotKeys::Means::portal);

    std::vector<std::string> heard;
    ivukit::IvuOrbHotKey orb(keys.service(), [&] { heard.push_back("orb"); });
    ivukit::IvuPushToTalkHotKey talk(
        keys.service(), [&] { heard.push_back("talk down"); }, [&] { heard.push_back("talk up"); });
    ASSERT_TRUE(orb.registerKey());
    ASSERT_TRUE(talk.registerKey());
    EXPECT_EQ(orb.status(), ivukit::IvuHotKeyStatus::registered);

    // Each registered chord creates its own session, and each session request carries both tokens.
    ASSERT_EQ(portal->createOptions.size(), std::size_t{2});
    for (const QVariantMap& options : portal->createOptions) {
        EXPECT_FALSE(options.value("handle_token").toString().isEmpty());
        EXPECT_FALSE(options.value("session_handle_token").toString().isEmpty());
    }
    ASSERT_EQ(portal->binds.size(), std::size_t{2});
    // Binds arrive in the order the keys were registered: the orb first, then push-to-talk.
    const auto& [orbSession, orbShortcuts] = portal->binds[0];
    const auto& [talkSession, talkShortcuts] = portal->binds[1];
    EXPECT_NE(orbSession, talkSession);
    ASSERT_EQ(orbShortcuts.size(), 1);
    ASSERT_EQ(talkShortcuts.size(), 1);
    EXPECT_EQ(orbShortcuts[0].properties.value("preferred_trigger").toString(), "CTRL+ALT+k");
    EXPECT_EQ(talkShortcuts[0].properties.value("preferred_trigger").toString(), "ALT+space");
    EXPECT_FALSE(talkShortcuts[0].properties.value("description").toString().isEmpty());

    const QString talkId = talkShortcuts[0].id;
    const QString orbId = orbShortcuts[0].id;
    ASSERT_TRUE(portal->tell("Activated", talkSession, talkId));
    ASSERT_TRUE(portal->tell("Activated", talkSession, talkId));  // held: told once
    ASSERT_TRUE(portal->tell("Deactivated", talkSession, talkId));
    ASSERT_TRUE(portal->tell("Activated", orbSession, orbId));
    ASSERT_TRUE(portal->tell("Deactivated", orbSession, orbId));
    // The orb is heard only on activation, so five signals give three entries: talk down, talk up
    // and orb.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= std::size_t{3}; }, 10'000));
    // Another session's shortcut, or ours under the other's session, is not
    // ours.
    ASSERT_TRUE(portal->tell("Activated", "/org/freedesktop/portal/desktop/session/1_99/other", talkId));
    ASSERT_TRUE(portal->tell("Activated", orbSession, talkId));
    // Anyone else on the bus saying so is not the portal.
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal-stranger");
    QDBusMessage forged =
        QDBusMessage::createSignal(PortalHotKeys::portalPath, PortalHotKeys::portalInterface, "Activated");
    forged << QVariant::fromValue(QDBusObjectPath(talkSession)) << talkId << QVariant::fromValue(qulonglong{1})
           << QVariantMap{};
    ASSERT_TRUE(stranger.send(forged));
    // Nothing should arrive, so there is no condition to wait for; a fixed pause gives stray
    // signals time to be delivered.
    QTest::qWait(300);
    EXPECT_EQ(heard, (std::vector<std::string>{"talk down", "talk up", "orb"}));

    // Let go, the session is closed and its chord is heard no more.
    talk.unregister();
    // Closing the session happens over the bus, so the test waits until the portal has recorded
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->closed.size() == std::size_t{1}; }, 10'000));
    EXPECT_EQ(portal->closed[0], talkSession);
    ASSERT_TRUE(portal->tell("Activated", talkSession, talkId));
    QTest::qWait(300);
    // After the session is closed, the same signal that worked before adds nothing.
    EXPECT_EQ(heard.size(), std::size_t{3});
    // The stranger's connection is named, so it is dropped by that name.
    QDBusConnection::disconnectFromBus("portal-stranger");
}

TEST_F(OnPortalBus, AChordThePortalDidNotBindIsTakenAndItsSessionClosed) {
    ASSERT_NO_FATAL_FAILURE(startPortal());
    struct Case {
        const char* name;
        std::uint32_t response;
        std::set<QString> refused;
    };
    const std::vector<Case> cases{
        {"left out of the answer", 0, {PortalHotKeys::shortcutId(ivukit::IvuChord::pushToTalk)}},
        {"cancelled by the user", 1, {}},
        {"refused", 2, {}},
    };
    // The one portal is reused across cases, so its answer settings and records are reset before
    // each, and every case gets new keys.
    for (const Case& c : cases) {
        portal->bindResponse = c.response;
        portal->refused = c.refused;
        portal->binds.clear();
        portal->closed.clear();
        DesktopHotKeys keys(noXChoice());
        ASSERT_EQ(keys.means(), DesktopHotKeys::Means::portal) << c.name;
        ivukit::IvuPushToTalkHotKey talk(
            keys.service(), [] {}, [] {});
        // A partial bind, a cancel and a refusal all end the same way: the key is not registered
        // and its chord is reported taken.
        EXPECT_FALSE(talk.registerKey()) << c.name;
        EXPECT_EQ(talk.status(), ivukit::IvuHotKeyStatus::chordTaken) << c.name;
        EXPECT_FALSE(talk.isRegistered()) << c.name;
        ASSERT_EQ(portal->binds.size(), std::size_t{1}) << c.name;
        const QString session = portal->binds[0].first;
        // The session of a failed bind is closed by the client, which may happen after registerKey
        // returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal->closed.size() == std::size_t{1}; }, 10'000)) << c.name;
        EXPECT_EQ(portal->closed[0], session) << c.name;
    }
}

TEST_F(OnPortalBus, APortalThatIsGoneOrSilentIsNotAvailable) {
    ASSERT_NO_FATAL_FAILURE(startPortal());
    {
        // The bind is taken but never answered: the question is withdrawn
        // and the session closed.
        portal->answersBind = false;
        DesktopHotKeys::Choice choice = noXChoice();
        // The bind wait is cut to half a second, since this portal never answers the bind.
        choice.timeouts.bind = std::chrono::milliseconds(500);
        DesktopHotKeys keys(choice);
        ivukit::IvuPushToTalkHotKey talk(
            keys.service(), [] {}, [] {});
        EXPECT_FALSE(talk.registerKey());
        EXPECT_EQ(talk.status(), ivukit::IvuHotKeyStatus::notAvailable);
        // Giving up first closes the pending request and then the session it was opened for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !portal->withdrawn.empty() && !portal->closed.empty(); }, 10'000));
        EXPECT_TRUE(portal->withdrawn[0].contains("/request/"));
        EXPECT_EQ(portal->closed[0], portal->binds.at(0).first);
    }
    DesktopHotKeys keys(noXChoice());
    ASSERT_EQ(keys.means(), DesktopHotKeys::Means::portal);
    // The portal goes away after it was chosen.
    portalBus->unregisterService(PortalHotKeys::portalService);
    ivukit::IvuOrbHotKey orb(keys.service(), [] {});
    EXPECT_FALSE(orb.registerKey());
    EXPECT_EQ(orb.status(), ivukit::IvuHotKeyStatus::notAvailable);
}

TEST_F(OnPortalBus, WithoutThePortalTheChoiceFallsBack) {
    struct Case {
        const char* name;
        bool portal;
        bool offersVersion;
        vantorel::XcbHotKeys::Desktop desktop;
    };
    const std::vector<Case> cases{
        {"no portal, Wayland", false, false, {":0", "wayland-0", "wayland"}},
        {"no portal, no X display", false, false, {"", "", "x11"}},
        {"no portal, X display that does not answer", false, false, {":9731", "", "x11"}},
        {"a portal without global shortcuts", true, false, {"", "", "x11"}},
    };
    for (const Case& c : cases) {
        // A fresh fixture has no portal, so the first three cases run with no portal service on
        // the bus, and the portal is started only for the fourth.
        if (c.portal && !portal) {
            ASSERT_NO_FATAL_FAILURE(startPortal());
        }
        // With offersVersion false the version read fails, which is what makes a running portal
        // count as lacking global shortcuts.
        if (portal) portal->offersVersion = c.offersVersion;
        DesktopHotKeys::Choice choice = noXChoice();
        choice.desktop = c.desktop;
        DesktopHotKeys keys(choice);
        // In every case neither the portal nor an X display can be used.
        EXPECT_EQ(keys.means(), DesktopHotKeys::Means::none) << c.name;
        ivukit::IvuOrbHotKey orb(keys.service(), [] {});
        EXPECT_FALSE(orb.registerKey()) << c.name;
        EXPECT_EQ(orb.status(), ivukit::IvuHotKeyStatus::notAvailable) << c.name;
    }
}

TEST_F(OnPortalBus, AnXDisplayIsChosenWhenThereIsNoPortal) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    // With -displayfd 1, Xvfb writes the display number it chose to its standard output once it is
    // ready.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    ASSERT_TRUE(server.waitForStarted(10'000));
    // Up to 100 waits of 100 ms, about ten seconds, for that line.
    for (int i = 0; i < 100 && !server.canReadLine(); ++i) server.waitForReadyRead(100);
    const QByteArray line = server.readLine().trimmed();
    if (line.isEmpty()) GTEST_SKIP() << "Xvfb could not start";
    DesktopHotKeys::Choice choice = noXChoice();
    // A display number of "99" becomes ":99".
    choice.desktop = {":" + line.toStdString(), "", "x11"};
    {
        DesktopHotKeys keys(choice);
        EXPECT_EQ(keys.means(), DesktopHotKeys::Means::xcb);
        ivukit::IvuOrbHotKey orb(keys.service(), [] {});
        EXPECT_TRUE(orb.registerKey());
    }
    server.terminate();
    server.waitForFinished(5'000);
}

}  // namespace
