// The built program, started as a user starts it, on a private session bus
// (dbus-run-session): one instance per user, links handed to it, and the
// clean-quit marker on SIGTERM but not on SIGKILL.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/test_env.h"
#include "vantorel/shell/app/single_instance.h"

namespace {

constexpr const char* kInnerFlag = "VANTOREL_ON_SESSION_BUS";

bool onPrivateBus() { return qEnvironmentVariableIsSet(kInnerFlag); }

// Runs the named inner test of this program under its own session bus.
void runUnderSessionBus(const std::string& innerTest) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kInnerFlag, "1");
    bus.setProcessEnvironment(env);
    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start("dbus-run-session",
              {"--", QString::fromStdString(self), QString::fromStdString("--gtest_filter=OnSessionBus." + innerTest)});
    ASSERT_TRUE(bus.waitForStarted(10'000)) << "dbus-run-session could not be started";
    ASSERT_TRUE(bus.waitForFinished(90'000));
    const QByteArray output = bus.readAll();
    EXPECT_EQ(bus.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

std::optional<QString> selection() {
    QDBusInterface shell(vantorel::SingleInstance::kBusName, vantorel::SingleInstance::kShellPath,
                         vantorel::SingleInstance::kShellInterface, QDBusConnection::sessionBus());
    const QVariant value = shell.property("Selection");
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

// Polls until `ready` holds or five seconds pass.
template <class F>
bool eventually(F ready) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (ready()) return true;
        QThread::msleep(25);
    }
    return ready();
}

bool nameOwned() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(vantorel::SingleInstance::kBusName);
}

std::unique_ptr<QProcess> startProgram(const QStringList& args = {}) {
    auto program = std::make_unique<QProcess>();
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(VANTOREL_BINARY, args);
    return program;
}

// Runs a second start to its end and returns its exit code.
int secondStart(const QStringList& args) {
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(VANTOREL_BINARY, args);
    if (!second.waitForFinished(20'000)) return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
}

nlohmann::json defaultsFile() {
    const std::string bytes = testsupport::readFile(testsupport::TestEnv::current().paths.defaultsFile);
    return nlohmann::json::parse(bytes, nullptr, false);
}

std::optional<bool> cleanQuitMarker() {
    const nlohmann::json d = defaultsFile();
    if (!d.is_object() || !d.contains("vlCleanQuit")) return std::nullopt;
    return d["vlCleanQuit"].get<bool>();
}

// Up, on the bus, and past its start-up (which consumes the marker).
bool startedUp() { return nameOwned() && selection() && cleanQuitMarker() == false; }

}  // namespace

TEST(RunningProgram, SecondStartHandsItsLinkToTheFirst) { runUnderSessionBus("SecondStartHandsItsLinkToTheFirst"); }

TEST(RunningProgram, SigtermLeavesTheCleanQuitMarkerSigkillDoesNot) {
    runUnderSessionBus("SigtermLeavesTheCleanQuitMarkerSigkillDoesNot");
}

TEST(OnSessionBus, SecondStartHandsItsLinkToTheFirst) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    auto first = startProgram();
    ASSERT_TRUE(first->waitForStarted(10'000));
    ASSERT_TRUE(eventually(startedUp));
    EXPECT_EQ(selection(), "overview");

    EXPECT_EQ(secondStart({"vantorel://findings"}), 0);
    EXPECT_TRUE(eventually([] { return selection() == "findings"; })) << selection().value_or("?").toStdString();

    // Older names land where they went; an unknown link changes nothing.
    EXPECT_EQ(secondStart({"vantorel://kestrune"}), 0);
    EXPECT_TRUE(eventually([] { return selection() == "decisions"; }));
    EXPECT_EQ(secondStart({"vantorel://nowhere"}), 0);
    EXPECT_EQ(secondStart({"https://findings"}), 0);
    EXPECT_EQ(secondStart({"VANTOREL:Team/"}), 0);
    EXPECT_TRUE(eventually([] { return selection() == "team"; }));
    EXPECT_EQ(secondStart({}), 0);  // a plain start only brings the window forward
    QThread::msleep(200);
    EXPECT_EQ(selection(), "team");
    EXPECT_EQ(defaultsFile().value("sidebarSelection", ""), "team");

    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10'000));
    EXPECT_EQ(first->exitCode(), 0);

    // The selection survives a restart.
    auto again = startProgram();
    ASSERT_TRUE(eventually(startedUp));
    EXPECT_EQ(selection(), "team");
    again->kill();
    again->waitForFinished(10'000);
}

TEST(OnSessionBus, SigtermLeavesTheCleanQuitMarkerSigkillDoesNot) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    auto first = startProgram();
    ASSERT_TRUE(eventually(startedUp));
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10'000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(cleanQuitMarker(), true);
    EXPECT_TRUE(eventually([] { return !nameOwned(); }));

    auto second = startProgram();
    ASSERT_TRUE(eventually(startedUp));  // its start-up read and reset the marker
    ::kill(static_cast<pid_t>(second->processId()), SIGKILL);
    ASSERT_TRUE(second->waitForFinished(10'000));
    EXPECT_EQ(cleanQuitMarker(), false);

    // SIGINT quits cleanly as well.
    EXPECT_TRUE(eventually([] { return !nameOwned(); }));
    auto third = startProgram();
    ASSERT_TRUE(eventually(startedUp));
    ::kill(static_cast<pid_t>(third->processId()), SIGINT);
    ASSERT_TRUE(third->waitForFinished(10'000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(cleanQuitMarker(), true);
}
