/*
 * Tests the shared ActiveAppearance in two ways: forcing light or dark directly, and resolving a
 * stored "appearance" default against the desktop colour scheme. The scheme is set either by
 * direct setDesktopScheme calls or through a portal Settings service answered on a private D-Bus
 * session bus. Each change is checked against the application palette, a design token colour and
 * rendered pixels of an open card, and a paint-counting event filter confirms that shown windows
 * repaint. ActiveAppearance is one process-wide object, so both tests put the desktop scheme back
 * to noPreference before they end.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "kit_fixture.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/settings/appearance_setting.h"

using namespace qevkitui;
using qevkit::Appearance;

namespace {

// Counts paint events reaching the filtered object; returning false passes every event on, so
// counting never changes what the widget draws.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A stand-in for the desktop portal's settings interface, on a private
// session bus: answers Read for the colour scheme and can announce changes.
class FakePortal : public QDBusVirtualObject {
public:
    // Value returned for color-scheme; atomic because the test thread writes it while the portal
    // thread reads it in handleMessage. The test expects 1 to resolve to dark.
    std::atomic<uint> scheme{1};
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Any other interface or method is reported unhandled by returning false.
        if (message.interface() != "org.freedesktop.portal.Settings" || message.member() != "Read") return false;
        const QList<QVariant> args = message.arguments();
        // Only the appearance namespace's color-scheme key is known; any other pair gets a
        // NotFound error reply.
        if (args.value(0).toString() == "org.freedesktop.appearance" && args.value(1).toString() == "color-scheme") {
            // Read answers with a variant inside a variant.
            const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(scheme))));
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        } else {
            connection.send(
                message.createErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found"));
        }
        // Both branches have sent a reply, so the message counts as handled.
        return true;
    }
};

}  // namespace

// Forcing light must emit changed once, repaint the already shown card, set the Window and
// WindowText palette roles and the ink token, and fill the card's body near white.
TEST_F(KitTest, ForcedAndStoredAppearanceSetThePaletteAndRepaintOpenWindows) {
    ActiveAppearance& appearance = ActiveAppearance::shared();
    QSignalSpy changes(&appearance, &ActiveAppearance::changed);

    auto* content = new QWidget;
    content->setFixedSize(80, 30);
    VantorCard card(10, content);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    PaintCounter counter;
    card.installEventFilter(&counter);
    QCoreApplication::processEvents();
    // Paints caused by showing the card are discarded, so only repaints from the appearance change
    // are counted.
    counter.paints = 0;

    appearance.setForced(Appearance::light);
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(appearance.current(), Appearance::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xF5, 0xF7, 0xFA));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(0x0E, 0x16, 0x20));
    EXPECT_EQ(tokenColor(qevkit::VantorColor::ink), QColor(0x0E, 0x16, 0x20));
    // A point 12 px below the card's centre, inside the content area, where the card's fill is
    // sampled.
    const QPoint inside(card.width() / 2, card.height() / 2 + 12);
    EXPECT_LT(distance(render(card).pixelColor(inside), QColor(255, 255, 255)), 6);

    qevkit::InMemoryDefaults defaults;
    defaults.set("appearance", "dark");
    // forcedAppearance reads the stored "appearance" default; "dark" forces dark, which is then
    // seen in the palette and the card's fill.
    appearance.setForced(qevkit::AppearanceSetting::forcedAppearance(defaults));
    EXPECT_EQ(appearance.current(), Appearance::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x0F, 0x15, 0x1E));
    EXPECT_LT(distance(render(card).pixelColor(inside), QColor(0x14, 0x1C, 0x27)), 6);

    appearance.setForced(qevkit::AppearanceSetting::forcedAppearance(qevkit::AppearanceChoice::light));
    EXPECT_EQ(appearance.current(), Appearance::light);
    defaults.set("appearance", "Dark");  // not a stored choice: the system's
    appearance.setDesktopScheme(qevkit::DesktopColorScheme::preferLight);
    // With the capitalised value nothing is forced, so the result comes from the preferLight
    // desktop scheme set on the line above.
    appearance.setForced(qevkit::AppearanceSetting::forcedAppearance(defaults));
    EXPECT_EQ(appearance.current(), Appearance::light);

    // "system" follows the desktop.
    defaults.set("appearance", "system");
    appearance.setDesktopScheme(qevkit::DesktopColorScheme::preferLight);
    appearance.setForced(qevkit::AppearanceSetting::forcedAppearance(defaults));
    EXPECT_EQ(appearance.current(), Appearance::light);
    // While the stored choice is "system", changing the desktop scheme alone switches current.
    appearance.setDesktopScheme(qevkit::DesktopColorScheme::preferDark);
    EXPECT_EQ(appearance.current(), Appearance::dark);
    appearance.setDesktopScheme(qevkit::DesktopColorScheme::noPreference);
}

TEST_F(KitTest, FollowsTheDesktopPortalColourScheme) {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed: no private session bus to stand the portal on";

    QProcess bus;
    // --print-address=1 writes the bus address to stdout, read as the first line below; --nofork
    // keeps the daemon as this QProcess, so terminate at the end stops it.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    if (!bus.waitForStarted() || !bus.waitForReadyRead(10000))
        GTEST_SKIP() << "dbus-daemon could not start a session bus";
    const QByteArray address = bus.readLine().trimmed();
    if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon gave no bus address";
    // The process's session bus is opened on first use: point it at ours.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    // The portal answers from a thread of its own, as another process would.
    QThread portalThread;
    portalThread.start();
    FakePortal portal;
    // A separately named connection to the private bus carries the portal's service name and
    // object.
    QDBusConnection portalBus = QDBusConnection::connectToBus(QString::fromUtf8(address), "fake-portal");
    ASSERT_TRUE(portalBus.isConnected());
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
    portal.moveToThread(&portalThread);
    ASSERT_TRUE(portalBus.registerVirtualObject("/org/freedesktop/portal/desktop", &portal));

    ActiveAppearance& appearance = ActiveAppearance::shared();
    // Clears any forced appearance left from earlier, so the desktop scheme decides.
    appearance.setForced(std::nullopt);
    portal.scheme = 1;
    // followDesktop asks the portal, which answers 1, and current is dark straight after the call.
    appearance.followDesktop();
    EXPECT_EQ(appearance.current(), Appearance::dark);

    // A change the portal announces is followed at once.
    QSignalSpy changes(&appearance, &ActiveAppearance::changed);
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings", "SettingChanged");
    // SettingChanged carries namespace, key and the new value wrapped in a variant; 2 is expected
    // to switch to light.
    signal << QString("org.freedesktop.appearance") << QString("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
    ASSERT_TRUE(portalBus.send(signal));
    // The signal arrives through the event loop, so the spy waits up to 5 s for changed.
    EXPECT_TRUE(changes.wait(5000));
    EXPECT_EQ(appearance.current(), Appearance::light);

    // The stored choice still wins over the desktop.
    appearance.setForced(Appearance::dark);
    EXPECT_EQ(appearance.current(), Appearance::dark);
    // Resets the desktop scheme because the shared appearance outlives this test.
    appearance.setDesktopScheme(qevkit::DesktopColorScheme::noPreference);

    // Teardown runs in reverse: unregister the object, drop the connection, stop the portal
    // thread, then stop the daemon.
    portalBus.unregisterObject("/org/freedesktop/portal/desktop");
    QDBusConnection::disconnectFromBus("fake-portal");
    portalThread.quit();
    portalThread.wait();
    bus.terminate();
    bus.waitForFinished();
}
