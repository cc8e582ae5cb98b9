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
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "support/build_places.h"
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

// Polls until `ready` holds or twenty seconds pass: a start on a loaded machine
// may take several seconds.
template <class F>
bool eventually(F ready) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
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
    // As a desktop starts it, whatever this test runs under (nohup).
    program->setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
    program->start(testsupport::builtVantorel(), args);
    return program;
}

// Runs a second start to its end and returns its exit code.
int secondStart(const QStringList& args) {
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(testsupport::builtVantorel(), args);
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

TEST(RunningProgram, SigtermLeavesTheQuitHandoffWhole) { runUnderSessionBus("SigtermLeavesTheQuitHandoffWhole"); }

TEST(RunningProgram, ABusyFirstStillTakesTheSecondStartsLink) {
    runUnderSessionBus("ABusyFirstStillTakesTheSecondStartsLink");
}

TEST(RunningProgram, AStartingFirstTakesTheLinkOnceItsServiceIsThere) {
    runUnderSessionBus("AStartingFirstTakesTheLinkOnceItsServiceIsThere");
}

TEST(RunningProgram, AStartThatGivesUpSaysWhatHappened) { runUnderSessionBus("AStartThatGivesUpSaysWhatHappened"); }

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

    // SIGINT quits cleanly as well, and so does SIGHUP: the session that
    // started it closed, which is no crash to recover from at the next start.
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_TRUE(eventually([] { return !nameOwned(); }));
        auto next = startProgram();
        ASSERT_TRUE(eventually(startedUp));
        ::kill(static_cast<pid_t>(next->processId()), signal);
        ASSERT_TRUE(next->waitForFinished(10'000));
        EXPECT_EQ(next->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next->exitCode(), 0);
        EXPECT_EQ(cleanQuitMarker(), true);
    }
}

// The quit's handoff is written off the GUI thread and waited for before
// the process ends: after SIGTERM its files are there, whole.
TEST(OnSessionBus, SigtermLeavesTheQuitHandoffWhole) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    namespace AHS = qevkit::AutoHandoffService;
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    const std::string handoffs = AHS::handoffsDirectory(support);
    const std::string continuity = AHS::continuityDirectory(support);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(eventually([] { return !nameOwned(); }));
        auto program = startProgram();
        ASSERT_TRUE(eventually(startedUp));
        ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
        ASSERT_TRUE(program->waitForFinished(10'000));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_EQ(cleanQuitMarker(), true);
        // The defaults file parses whole, the quit's settings in it.
        EXPECT_TRUE(defaultsFile().contains("autoHandoffConfig.v1")) << defaultsFile().dump();
        // The room's brief and its baton, one more of each every quit.
        const std::string latest = testsupport::readFile(handoffs + "/latest.md");
        EXPECT_NE(latest.find("continuity handoff"), std::string::npos) << latest;
        if (run == 2) {
            EXPECT_TRUE(std::filesystem::exists(handoffs + "/latest-1.md"));
        }
        const auto history = AHS::listHistory(handoffs, continuity);
        EXPECT_FALSE(history.empty());
        const auto batons = AHS::batonHistory("room", continuity);
        ASSERT_FALSE(batons.empty());
        EXPECT_EQ(AHS::contentKey(testsupport::readFile(batons.back())), AHS::contentKey(latest));
    }
}

// A first instance whose window is busy (stopped here, which is busier
// still) for longer than a start used to wait still gets the link once it
// answers; the second start waits instead of dropping it.
TEST(OnSessionBus, ABusyFirstStillTakesTheSecondStartsLink) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    auto first = startProgram();
    ASSERT_TRUE(eventually(startedUp));
    const auto firstPid = static_cast<pid_t>(first->processId());
    ASSERT_EQ(::kill(firstPid, SIGSTOP), 0);
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(testsupport::builtVantorel(), {"vantorel://findings"});
    ASSERT_TRUE(second.waitForStarted(10'000));
    const bool endedWhileBusy = second.waitForFinished(12'000);
    ::kill(firstPid, SIGCONT);
    EXPECT_FALSE(endedWhileBusy) << "gave up with exit code " << second.exitCode();
    ASSERT_TRUE(second.waitForFinished(20'000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(eventually([] { return selection() == "findings"; })) << selection().value_or("?").toStdString();
    ::kill(firstPid, SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10'000));
}

namespace {

// The running one's side of the hand-off, on a connection of its own.
struct FirstInstance {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first-instance");
    std::mutex mutex;
    QStringList opened;
    QThread thread;
    std::unique_ptr<vantorel::ApplicationService> service;

    FirstInstance() {
        service = std::make_unique<vantorel::ApplicationService>([] {},
                                                                 [this](const QStringList& links) {
                                                                     std::lock_guard lock(mutex);
                                                                     opened += links;
                                                                 });
    }
    ~FirstInstance() {
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus("first-instance");
    }
    bool ownName() {
        return bus.interface()->registerService(vantorel::SingleInstance::kBusName).value() ==
               QDBusConnectionInterface::ServiceRegistered;
    }
    // Answers on a thread of its own.
    void answerOnItsOwnThread() {
        service->moveToThread(&thread);
        thread.start();
    }
    bool exportService() {
        return bus.registerObject(vantorel::SingleInstance::kObjectPath, service.get(),
                                  QDBusConnection::ExportAllSlots);
    }
    QStringList openedLinks() {
        std::lock_guard lock(mutex);
        return opened;
    }
};

}  // namespace

// The first start owns the name from its first moment but puts its service
// on the bus only once it has set itself up: a second start in between
// tries again instead of losing its link.
TEST(OnSessionBus, AStartingFirstTakesTheLinkOnceItsServiceIsThere) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    FirstInstance first;
    ASSERT_TRUE(first.ownName());
    first.answerOnItsOwnThread();
    std::thread later([&] {
        QThread::msleep(700);
        first.exportService();
    });
    const auto claimed = vantorel::SingleInstance::claim(QDBusConnection::sessionBus(), {"vantorel://findings"},
                                                         std::chrono::seconds(20));
    later.join();
    EXPECT_EQ(claimed.claim, vantorel::SingleInstance::Claim::forwarded) << claimed.why.toStdString();
    EXPECT_EQ(first.openedLinks(), QStringList{"vantorel://findings"});
}

// One that does not answer in time: the start gives up, with the bus's own
// words and the link it could not hand over.
TEST(OnSessionBus, AStartThatGivesUpSaysWhatHappened) {
    if (!onPrivateBus()) GTEST_SKIP() << "runs under dbus-run-session, started by RunningProgram";
    FirstInstance first;
    ASSERT_TRUE(first.ownName());
    ASSERT_TRUE(first.exportService());  // on this thread, which is blocked in the claim: it cannot answer
    const auto claimed = vantorel::SingleInstance::claim(QDBusConnection::sessionBus(), {"vantorel://findings"},
                                                         std::chrono::milliseconds(800));
    EXPECT_EQ(claimed.claim, vantorel::SingleInstance::Claim::unreachable);
    EXPECT_FALSE(claimed.why.isEmpty());
    const std::string said =
        vantorel::SingleInstance::handOffFailure({"vantorel://findings"}, std::chrono::seconds(120), claimed.why)
            .toStdString();
    EXPECT_TRUE(said.starts_with("Vantorel is already running but did not answer within 120 seconds (")) << said;
    EXPECT_NE(said.find(claimed.why.toStdString()), std::string::npos) << said;
    EXPECT_NE(said.find("Not opened: vantorel://findings."), std::string::npos) << said;
    EXPECT_EQ(first.openedLinks(), QStringList{});
}
