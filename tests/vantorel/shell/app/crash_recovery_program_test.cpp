// The built program after a kill: started on a private session bus with a
// temporary home, killed with SIGKILL, started again, it recovers the
// project whose baton it had written before; after SIGTERM the next start
// finds nothing to recover.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/continuity/heartbeat/continuity_detector.h"
#include "qevkit/continuity/manifest/continuity_manifest.h"
#include "support/build_places.h"
#include "support/test_env.h"
#include "vantorel/shell/app/single_instance.h"

namespace fs = std::filesystem;
namespace AHS = qevkit::AutoHandoffService;

namespace crashprogram {

// Set only in the inner run, the one started under dbus-run-session. It tells the test which half
// to run.
constexpr const char* kInnerFlag = "VANTOREL_ON_SESSION_BUS";

// Polls every 50 ms until ready() holds or ms milliseconds pass, 15 s by default. It then calls
// ready() once more, so a condition that became true during the last sleep is not reported as a
// timeout.
template <class F>
bool eventually(F ready, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return ready();
}

// True while any process owns the single-instance bus name on the session bus. Used to tell when a
// started program is up and when a killed one is gone.
bool nameOwned() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(vantorel::SingleInstance::kBusName);
}

std::string support() { return testsupport::TestEnv::current().paths.supportFolder; }
std::string continuity() { return AHS::continuityDirectory(support()); }

std::unique_ptr<QProcess> start() {
    auto program = std::make_unique<QProcess>();
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(testsupport::builtVantorel(), {});
    return program;
}

// Up, its first heartbeat written by this very process.
bool beating(const QProcess& program) {
    // The heartbeat must carry this QProcess's pid and must not be a clean quit. A heartbeat left
    // by an earlier run, with another pid, therefore does not count as up.
    const auto read = qevkit::ContinuityDetector::readHeartbeatOutcome(continuity());
    return nameOwned() && read.beat && read.beat->vlPid == static_cast<std::int32_t>(program.processId()) &&
           !read.beat->cleanQuit;
}

// Returns an empty list when the project has no recovery folder yet. Otherwise it returns one path
// per entry, so the size counts recoveries.
std::vector<std::string> recoveryFolders(const qevkit::ContinuityProject& project) {
    std::vector<std::string> out;
    const std::string folder = continuity() + "/" + project.id + "/recovery";
    if (!fs::is_directory(folder)) return out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
    return out;
}

TEST(CrashRecoveryProgram, KillNineRecoversKillTermDoesNot) {
    // Outer run: starts this same binary under dbus-run-session with the inner flag set, the
    // offscreen platform, and a filter for this test only. The program then owns its name on a
    // private bus, and the outer run only checks that the inner one passed.
    if (!qEnvironmentVariableIsSet(kInnerFlag)) {
        const std::string self = fs::read_symlink("/proc/self/exe");
        QProcess bus;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kInnerFlag, "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        bus.setProcessEnvironment(env);
        bus.setProcessChannelMode(QProcess::MergedChannels);
        bus.start("dbus-run-session", {"--", QString::fromStdString(self),
                                       "--gtest_filter=CrashRecoveryProgram.KillNineRecoversKillTermDoesNot"});
        ASSERT_TRUE(bus.waitForStarted(10'000));
        ASSERT_TRUE(bus.waitForFinished(120'000));
        const QByteArray output = bus.readAll();
        EXPECT_EQ(bus.exitCode(), 0) << output.toStdString();
        // Exit code 0 alone is not enough, because a filter that matches no test also exits 0.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    // A repository and the baton with manifest a previous run left for it.
    const std::string repo = testsupport::TestEnv::current().root + "/app";
    fs::create_directories(repo);
    // The project's id is the hash of the repository's .git path, so the repository must really
    // exist.
    ASSERT_EQ(std::system(("git -C " + repo + " init -q").c_str()), 0);
    const qevkit::ContinuityProject project{qevkit::ContinuityProject::hash16(repo + "/.git"), "app", repo + "/.git"};
    qevkit::ContinuityManifest manifest;
    manifest.project = project;
    // Dated a minute back, so this baton is older than the first start.
    manifest.generatedAt = std::chrono::system_clock::now() - std::chrono::minutes(1);
    manifest.version = "test";
    manifest.worktrees = {{repo, "main", {}, std::nullopt}};
    ASSERT_TRUE(AHS::appendBaton(project, "# baton\n", manifest, manifest.generatedAt, continuity()));

    auto first = start();
    ASSERT_TRUE(eventually([&] { return beating(*first); }));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(10'000));
    // The bus name must be free again before the second start.
    EXPECT_TRUE(eventually([] { return !nameOwned(); }));

    auto second = start();
    ASSERT_TRUE(eventually([&] { return beating(*second); }));
    const std::string latestRecovery = continuity() + "/" + project.id + "/batons/latest-recovery.md";
    ASSERT_TRUE(eventually([&] { return fs::exists(latestRecovery); })) << "recovery did not start";
    const std::string baton = testsupport::readFile(latestRecovery);
    EXPECT_NE(baton.find("RECOVERY after Vantorel stopped"), std::string::npos) << baton;
    // Exactly one recovery folder after one unclean stop.
    ASSERT_EQ(recoveryFolders(project).size(), 1u);
    EXPECT_TRUE(eventually([&] { return fs::exists(recoveryFolders(project)[0] + "/OPEN"); }));
    EXPECT_TRUE(fs::exists(recoveryFolders(project)[0] + "/HEAD.txt"));
    EXPECT_TRUE(eventually([] { return fs::exists(support() + "/session-inject/CONTINUITY_app.md"); }));

    ::kill(static_cast<pid_t>(second->processId()), SIGTERM);
    ASSERT_TRUE(second->waitForFinished(10'000));
    // SIGTERM must end with exit code 0 and a heartbeat marked as a clean quit.
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(qevkit::ContinuityDetector::readHeartbeatOutcome(continuity()).beat->cleanQuit);
    EXPECT_TRUE(eventually([] { return !nameOwned(); }));

    // A baton newer than the clean quit: a recovery would pick it.
    ASSERT_TRUE(AHS::appendBaton(project, "# newer\n", manifest, std::chrono::system_clock::now(), continuity()));
    auto third = start();
    ASSERT_TRUE(eventually([&] { return beating(*third); }));
    // A recovery cannot be waited for once it is absent. This fixed pause gives the third start
    // time to begin one if it were going to.
    QThread::msleep(1500);
    EXPECT_EQ(recoveryFolders(project).size(), 1u) << "nothing to recover after a clean quit";
    ::kill(static_cast<pid_t>(third->processId()), SIGTERM);
    ASSERT_TRUE(third->waitForFinished(10'000));
}

}  // namespace crashprogram
