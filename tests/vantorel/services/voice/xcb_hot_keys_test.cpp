// The chords on a real X server: a private Xvfb, with xdotool pressing the
// keys as the user would. Skipped when Xvfb or xdotool is missing or the
// server does not start.
#include "vantorel/services/voice/xcb_hot_keys.h"

#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "vantorel/services/scheduling/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <string>

namespace {

using vantorel::XcbHotKeys;

// One private X server for the test's life.
class PrivateXServer {
public:
    // With -displayfd 1, Xvfb picks a free display and writes its number on stdout. The loop waits
    // up to 100 × 100 ms for that line. On any failure display_ stays empty, and the tests skip on
    // that.
    PrivateXServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        // -nolisten tcp keeps the server on local sockets only, and a small 24-bit screen is
        // enough for key grabs.
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!server_.waitForStarted(10'000)) return;
        for (int i = 0; i < 100 && !server_.canReadLine(); ++i) server_.waitForReadyRead(100);
        const QByteArray line = server_.readLine().trimmed();
        // A number such as 7 becomes the display name ":7".
        if (!line.isEmpty()) display_ = ":" + line.toStdString();
    }
    // Runs even when Xvfb never started; waitForFinished then returns at once.
    ~PrivateXServer() {
        server_.terminate();
        server_.waitForFinished(5'000);
    }
    const std::string& display() const { return display_; }

    // xdotool against this server; true when it ran cleanly.
    bool keys(const QStringList& args) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display_));
        tool.setProcessEnvironment(env);
        tool.start("xdotool", args);
        // True only if xdotool ends within 10 s, exits normally and returns 0.
        return tool.waitForFinished(10'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

private:
    QProcess server_;
    std::string display_;
};

// An X11 desktop on the given display with no Wayland display named, in the field order the cases
// below use.
XcbHotKeys::Desktop xDesktop(const std::string& display) { return {display, "", "x11"}; }

TEST(XcbHotKeys, WaylandOrNoDisplayIsNotAvailableRatherThanTaken) {
    struct Case {
        const char* name;
        XcbHotKeys::Desktop desktop;
    };
    // A Wayland display, a Wayland session type, no display, or a display with no server behind
    // it: each must report notAvailable, never chordTaken.
    const std::vector<Case> cases{
        {"wayland display", {":0", "wayland-0", ""}},
        {"wayland session", {":0", "", "wayland"}},
        {"no display", {"", "", "x11"}},
        {"display that does not answer", {":9731", "", "x11"}},
    };
    for (const Case& c : cases) {
        XcbHotKeys keys(c.desktop);
        EXPECT_FALSE(keys.available()) << c.name;
        ivukit::IvuPushToTalkHotKey talk(
            keys.service(), [] {}, [] {});
        EXPECT_FALSE(talk.registerKey()) << c.name;
        EXPECT_EQ(talk.status(), ivukit::IvuHotKeyStatus::notAvailable) << c.name;
    }
}

// alt+space is the push-to-talk chord and ctrl+alt+k the orb chord, as the presses below show.
TEST(XcbHotKeys, GrabbedChordsReportPressAndReleaseAndAnotherClientsGrabIsTaken) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    PrivateXServer x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not start";

    XcbHotKeys keys(xDesktop(x.display()));
    ASSERT_TRUE(keys.available());
    std::vector<std::string> heard;
    ivukit::IvuPushToTalkHotKey talk(
        keys.service(), [&] { heard.push_back("talk down"); }, [&] { heard.push_back("talk up"); });
    ivukit::IvuOrbHotKey orb(keys.service(), [&] { heard.push_back("orb"); });
    ASSERT_TRUE(talk.registerKey());
    ASSERT_TRUE(orb.registerKey());

    // Held for a while, with the key repeating: one press, one release.
    ASSERT_TRUE(x.keys({"keydown", "alt+space"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{1}; }, 10'000));
    // Extra keydowns while the chord is held stand for key repeat; they must add no event before
    // the release.
    ASSERT_TRUE(x.keys({"keydown", "space", "keydown", "space"}));
    ASSERT_TRUE(x.keys({"keyup", "space", "keyup", "alt"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{2}; }, 10'000));
    ASSERT_TRUE(x.keys({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{3}; }, 10'000));
    // Caps Lock on does not hide the chord.
    ASSERT_TRUE(x.keys({"key", "Caps_Lock", "key", "ctrl+alt+k", "key", "Caps_Lock"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{4}; }, 10'000));
    // Not the chord: nothing.
    ASSERT_TRUE(x.keys({"key", "alt+k", "key", "ctrl+space"}));
    QTest::qWait(300);
    EXPECT_EQ(heard, (std::vector<std::string>{"talk down", "talk up", "orb", "orb"}));

    // Another client holds the orb chord while ours is let go.
    orb.unregister();
    XcbHotKeys other(xDesktop(x.display()));
    ivukit::IvuOrbHotKey theirs(other.service(), [] {});
    ASSERT_TRUE(theirs.registerKey());
    // The X server refuses our grab while theirs holds it, and this is reported as chordTaken.
    EXPECT_FALSE(orb.registerKey());
    EXPECT_EQ(orb.status(), ivukit::IvuHotKeyStatus::chordTaken);
    EXPECT_FALSE(orb.isRegistered());
    // Once they let go, ours registers again.
    theirs.unregister();
    EXPECT_TRUE(orb.registerKey());
    // An unregistered chord is heard no more.
    talk.unregister();
    heard.clear();
    ASSERT_TRUE(x.keys({"key", "alt+space", "key", "ctrl+alt+k"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == std::size_t{1}; }, 10'000));
    // A short extra wait catches a late talk event that should not come.
    QTest::qWait(200);
    EXPECT_EQ(heard, (std::vector<std::string>{"orb"}));
}

}  // namespace

namespace {

// The push-to-talk posture on a real X server and the application's
// scheduler: the chord held opens the microphone, its release closes it.
struct DesktopPostureRig {
    // Members initialise in declaration order, so scheduler, clock, settings and microphone exist
    // before posture is built from keys.service() and scheduler.
    vantorel::QtScheduler scheduler;
    qevkit::SystemClock clock;
    ivukit::IvuSettings settings;
    std::vector<std::string> microphone;
    XcbHotKeys keys;
    ivukit::IvuMicPosture posture;

    explicit DesktopPostureRig(XcbHotKeys::Desktop desktop)
        : keys(std::move(desktop)),
          posture(
              voice(), listener(), [] { return std::nullopt; }, keys.service(), scheduler, clock) {
        // voice() reads settings through this pointer on each call, so setting the mode here still
        // reaches the posture.
        settings.micMode = ivukit::IvuMicMode::pushToTalk;
        posture.modeChanged(ivukit::IvuMicMode::pushToTalk);
    }
    ivukit::IvuMicPosture::Voice voice() {
        ivukit::IvuMicPosture::Voice v;
        v.settings = [this] { return settings; };
        return v;
    }
    ivukit::IvuMicPosture::Listener listener() {
        // Records each open and returns no IvuUnavailable, so every open succeeds.
        return {[this](ivukit::IvuMicMode) -> std::optional<ivukit::IvuUnavailable> {
                    microphone.push_back("open");
                    return std::nullopt;
                },
                [this] { microphone.push_back("close"); }};
    }
};

TEST(XcbHotKeys, HoldingTheChordOpensTheMicrophoneUntilItIsReleased) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    PrivateXServer x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not start";

    // Another client holds the push-to-talk chord first, so the first rig's posture must report
    // chordTaken, not chordUnavailable.
    XcbHotKeys other(xDesktop(x.display()));
    ivukit::IvuPushToTalkHotKey theirs(
        other.service(), [] {}, [] {});
    ASSERT_TRUE(theirs.registerKey());
    {
        DesktopPostureRig rig(xDesktop(x.display()));
        rig.posture.setHosting(true);
        rig.posture.setReady(true);
        EXPECT_TRUE(rig.posture.chordTaken());
        EXPECT_FALSE(rig.posture.chordUnavailable());
    }
    theirs.unregister();

    DesktopPostureRig rig(xDesktop(x.display()));
    rig.posture.setHosting(true);
    rig.posture.setReady(true);
    ASSERT_TRUE(rig.posture.isChordRegistered());
    ASSERT_TRUE(x.keys({"keydown", "alt+space"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.microphone.size() == 1; }, 10'000));
    EXPECT_EQ(rig.posture.owner(), ivukit::IvuMicPosture::Owner::pushToTalk());
    ASSERT_TRUE(x.keys({"keyup", "space", "keyup", "alt"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.microphone.size() == 2; }, 10'000));
    EXPECT_EQ(rig.microphone, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(rig.posture.owner(), std::nullopt);
    // Leaving push-to-talk lets the chord go.
    rig.posture.modeChanged(ivukit::IvuMicMode::off);
    EXPECT_FALSE(rig.posture.isChordRegistered());
    ASSERT_TRUE(theirs.registerKey());
}

TEST(XcbHotKeys, OnWaylandThePostureSaysTheChordIsNotAvailable) {
    // A Wayland desktop needs no X server, so this test never skips.
    DesktopPostureRig rig({":0", "wayland-0", "wayland"});
    rig.posture.setHosting(true);
    rig.posture.setReady(true);
    EXPECT_TRUE(rig.posture.chordUnavailable());
    EXPECT_FALSE(rig.posture.chordTaken());
}

}  // namespace
