// Opening findings' files on this desktop: stand-in launchers on PATH that
// record their arguments, and a stand-in file manager on a private session
// bus (dbus-run-session) that records the ShowItems calls it gets. The
// stand-in file manager is this program started again as a child.
#include "vantorel/services/opening/finding_opening.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "qevkit/findings/opening/finding_open_plan.h"
#include "qevkit/review/records/qev_review.h"
#include "support/test_env.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/session_bus_standin.h"

namespace {

// Environment variable set on the dbus-run-session child; when it is present the OnFileManagerBus
// tests run and the parent test skips, so the child never starts another private bus.
constexpr const char* kOnBusFlag = "VANTOREL_ON_SESSION_BUS";
// Used both as the bus name the child registers and as the interface a ShowItems call must carry;
// a ShowItems call on any other interface gets the UnknownMethod error.
constexpr const char* kService = "org.freedesktop.FileManager1";
// Object path registered in the child and addressed by the Quit call in TearDown.
constexpr const char* kPath = "/org/freedesktop/FileManager1";

using standintest::kRecordFlag;
using standintest::selfPath;

// --- The stand-in file manager (runs in the child) ------------------------

class StandInFileManager : public QDBusVirtualObject {
public:
    // recordPath_ is the file this handler appends one JSON line to per ShowItems call; the parent
    // reads it back through shown().
    explicit StandInFileManager(std::string recordPath) : recordPath_(std::move(recordPath)) {}
    // Returns no introspection data; the tests call the methods by name.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "ShowItems" && message.interface() == kService) {
            nlohmann::json record = {{"uris", nlohmann::json::array()},
                                     {"startup", message.arguments().value(1).toString().toStdString()}};
            for (const QString& uri : message.arguments().value(0).toStringList())
                record["uris"].push_back(uri.toStdString());
            // Append mode keeps earlier calls, and the temporary stream is closed at the end of
            // the statement, which writes the line out before the reply is sent.
            std::ofstream(recordPath_, std::ios::app) << record.dump() << "\n";
            // The reply lets the caller's call complete instead of waiting for a timeout.
            connection.send(message.createReply());
        } else if (message.member() == "Quit") {
            connection.send(message.createReply());
            // Ends the exec() in Serve, so the child process exits and TearDown's waitForFinished
            // returns.
            QCoreApplication::quit();
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }

private:
    std::string recordPath_;
};

// The child runs this test, picked by --gtest_filter; in a normal run kRecordFlag is unset and it
// skips. The object is registered before the service name, so once startFileManager sees the name,
// ShowItems already has a handler.
TEST(StandInFileManagerServer, Serve) {
    const QByteArray record = qgetenv(kRecordFlag);
    if (record.isEmpty()) GTEST_SKIP() << "the stand-in file manager, started by the tests on the session bus";
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInFileManager server(record.toStdString());
    ASSERT_TRUE(bus.registerVirtualObject(kPath, &server));
    ASSERT_TRUE(bus.registerService(kService));
    // Blocks until a Quit call arrives.
    QCoreApplication::exec();
}

// --- Stand-ins on PATH ------------------------------------------------------

struct Desktop {
    // Directory given to the opener as its program search path; add() puts launchers here.
    std::string bin = testsupport::TestEnv::current().root + "/bin";
    // Each launcher writes its arguments to a file named after it here, plus a ".done" marker.
    std::string records = testsupport::TestEnv::current().root + "/records";
    std::string root = testsupport::TestEnv::current().root + "/proj";
    std::string real;

    // Creates the records directory and a project whose two files have a space, '#' and '%' in
    // their names. real is the symlink-resolved root: tests that expect a resolved path compare
    // against it, and the others compare against root as given.
    Desktop() {
        ::mkdir(records.c_str(), 0755);
        testsupport::writeFile(root + "/src/view model.cpp", "int v;\n");
        testsupport::writeFile(root + "/src/notes#1 100%.md", "n\n");
        real = std::filesystem::canonical(root).string();
    }
    // A program on the stand-in PATH that records its arguments, one a line.
    void add(const std::string& name) {
        // One record per program name, so two launchers never overwrite each other's record.
        const std::string record = records + "/" + name;
        // The script overwrites its record with one argument a line and only then touches ".done",
        // so recorded() never reads a record before it is written. For example, "code --goto
        // /x/a.cpp:41" records "--goto\n/x/a.cpp:41\n".
        testsupport::writeFile(bin + "/" + name,
                               "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\ntouch '" + record + ".done'\n");
        ::chmod((bin + "/" + name).c_str(), 0755);
    }
    // Waits up to ms for the ".done" marker and returns nullopt if the program did not run in
    // time. Tests that expect no run pass a short ms, because that case only ends by timing out.
    std::optional<std::string> recorded(const std::string& name, int ms = 10'000) {
        const std::string record = records + "/" + name;
        if (!QTest::qWaitFor([&] { return ::access((record + ".done").c_str(), F_OK) == 0; }, ms)) return std::nullopt;
        return testsupport::readFile(record);
    }
    // The caller picks the bus, so the editor test can pass a connection that is never opened.
    vantorel::FindingOpening::Setup setup(QDBusConnection bus) {
        return {{bin, {}}, testsupport::TestEnv::current().home, std::move(bus), std::nullopt, "vantorel"};
    }
};

}  // namespace

TEST(FindingOpening, TheChosenEditorsLauncherGetsTheFileAtItsLine) {
    Desktop d;
    d.add("code");
    d.add("cursor");
    vantorel::FindingOpening opening(d.setup(QDBusConnection("not-connected")));
    // The launcher named code is reported as vscode, and the list comes back with cursor first.
    EXPECT_EQ(opening.installedEditors(), (std::vector{qevkit::FindingEditor::cursor, qevkit::FindingEditor::vscode}));
    EXPECT_EQ(opening.hostName(), "Vantorel");
    opening.perform(qevkit::FindingOpenPlan::make("src/view model.cpp", 41, d.root, {qevkit::FindingEditor::vscode},
                                                  qevkit::FindingEditor::vscode));
    EXPECT_EQ(d.recorded("code"), "--goto\n" + d.real + "/src/view model.cpp:41\n");
    EXPECT_EQ(d.recorded("cursor", 200), std::nullopt);
}

// --- On the private bus -----------------------------------------------------

bool onFileManagerBus() { return qEnvironmentVariableIsSet(kOnBusFlag); }

// Runs this binary again under dbus-run-session with kOnBusFlag set, filtered to
// OnFileManagerBus.*, so those tests get a private session bus of their own. The expected "5
// tests" must match the number of OnFileManagerBus tests.
TEST(FindingOpeningOnBus, UnderPrivateSessionBus) {
    if (onFileManagerBus()) GTEST_SKIP() << "already on the private bus";
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed";
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOnBusFlag, "1");
    bus.setProcessEnvironment(env);
    // Merges stderr into stdout, so a failure message shows the child's whole output.
    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start("dbus-run-session", {"--", QString::fromStdString(selfPath()), "--gtest_filter=OnFileManagerBus.*"});
    ASSERT_TRUE(bus.waitForStarted(10'000));
    ASSERT_TRUE(bus.waitForFinished(120'000));
    const QByteArray output = bus.readAll();
    EXPECT_EQ(bus.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 5 tests")) << output.toStdString();
}

// Each test gets a fresh Desktop with xdg-open recorded. Only tests that call startFileManager
// have a file manager on the bus, and TearDown stops it.
struct OnFileManagerBus : ::testing::Test {
    Desktop desktop;
    std::string calls = testsupport::TestEnv::current().root + "/show-items.jsonl";
    std::unique_ptr<QProcess> server;

    void SetUp() override {
        if (!onFileManagerBus()) GTEST_SKIP() << "runs under dbus-run-session, started by FindingOpeningOnBus";
        desktop.add("xdg-open");
    }
    void TearDown() override {
        // No file manager was started, so there is nothing to stop.
        if (!server) return;
        QDBusMessage quit = QDBusMessage::createMethodCall(kService, kPath, kService, "Quit");
        // Asks the child to quit, waiting up to 3 s; if it is still running 5 s later, it is
        // killed.
        QDBusConnection::sessionBus().call(quit, QDBus::Block, 3000);
        if (!server->waitForFinished(5000)) server->kill();
    }
    // Starts this binary as the file manager with kRecordFlag pointing at calls. It then waits up
    // to 20 s for the name to appear on the bus, so no ShowItems call is sent before anything owns
    // the name.
    void startFileManager() {
        server = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRecordFlag, QString::fromStdString(calls));
        server->setProcessEnvironment(env);
        server->start(QString::fromStdString(selfPath()), {"--gtest_filter=StandInFileManagerServer.Serve"});
        ASSERT_TRUE(server->waitForStarted(10'000));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }, 20'000));
    }
    // Re-reads the whole file on each poll until it holds at least count lines. On a timeout it
    // returns what it has, so the caller's size assertion reports the shortfall.
    std::vector<nlohmann::json> shown(int count) {
        std::vector<nlohmann::json> out;
        (void)QTest::qWaitFor(
            [&] {
                out.clear();
                std::ifstream in(calls);
                for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
                return static_cast<int>(out.size()) >= count;
            },
            10'000);
        return out;
    }
};

// With no editor installed the plan is a Reveal. The file manager gets one file URI with the space
// as "%20" and an empty startup id, and xdg-open never runs.
TEST_F(OnFileManagerBus, WithoutAnEditorTheFileManagerShowsTheFile) {
    startFileManager();
    vantorel::FindingOpening opening(desktop.setup(QDBusConnection::sessionBus()));
    ASSERT_TRUE(opening.installedEditors().empty());
    const auto plan =
        qevkit::FindingOpenPlan::make("src/view model.cpp", 3, desktop.root, opening.installedEditors(), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<qevkit::FindingOpenPlan::Reveal>(plan.step));
    opening.perform(plan);
    const auto made = shown(1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["uris"], nlohmann::json::array({"file://" + desktop.real + "/src/view%20model.cpp"}));
    EXPECT_EQ(made[0]["startup"], "");
    EXPECT_EQ(desktop.recorded("xdg-open", 300), std::nullopt);
}

// revealFindingFile joins a relative path to the review's repoRoot and uses an absolute path as it
// is. A missing file or an empty name sends nothing, so only two calls arrive, in the order they
// were made.
TEST_F(OnFileManagerBus, AFindingsFileIsRevealedUnderItsReviewsRoot) {
    startFileManager();
    vantorel::FindingOpening opening(desktop.setup(QDBusConnection::sessionBus()));
    qevkit::QevReview review;
    review.repoRoot = desktop.root;
    qevkit::QevFindingItem item;
    item.file = "src/view model.cpp";
    opening.revealFindingFile(item, review);
    item.file = desktop.root + "/src/notes#1 100%.md";  // absolute, with characters a URI escapes
    opening.revealFindingFile(item, review);
    item.file = "src/missing.cpp";  // nothing there: nothing shown
    opening.revealFindingFile(item, review);
    item.file = "";
    opening.revealFindingFile(item, review);
    const auto made = shown(2);
    ASSERT_EQ(made.size(), 2u);
    // The expected URI is built from root as given, not from the resolved path.
    EXPECT_EQ(made[0]["uris"], nlohmann::json::array({"file://" + desktop.root + "/src/view%20model.cpp"}));
    EXPECT_EQ(made[1]["uris"], nlohmann::json::array({"file://" + desktop.root + "/src/notes%231%20100%25.md"}));
}

// The window's and the review cards' one-shot reveal: the file's URI arrives
// fully encoded, a space as "%20" and "#" as "%23".
TEST_F(OnFileManagerBus, AOneShotRevealSendsTheFilesURI) {
    startFileManager();
    vantorel::revealInFileManager(desktop.root + "/src/notes#1 100%.md");
    const auto made = shown(1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["uris"], nlohmann::json::array({"file://" + desktop.root + "/src/notes%231%20100%25.md"}));
}

// No file manager owns the name, so perform falls back to xdg-open on the file's folder (real +
// "/src") and never on the file itself.
TEST_F(OnFileManagerBus, WithNoFileManagerTheFolderOpensNeverTheFile) {
    vantorel::FindingOpening opening(desktop.setup(QDBusConnection::sessionBus()));
    opening.perform(qevkit::FindingOpenPlan::make("src/view model.cpp", 3, desktop.root, {}, std::nullopt));
    EXPECT_EQ(desktop.recorded("xdg-open"), desktop.real + "/src\n");
}

// The opener is destroyed right after perform. When the bus's error reply comes in later, it must
// not trigger the xdg-open fallback.
TEST_F(OnFileManagerBus, AnAnswerAfterTheOpenerIsGoneIsDropped) {
    {
        vantorel::FindingOpening opening(desktop.setup(QDBusConnection::sessionBus()));
        opening.perform(qevkit::FindingOpenPlan::make("src/view model.cpp", 3, desktop.root, {}, std::nullopt));
    }
    QTest::qWait(300);  // the bus's "no such service" arrives meanwhile
    EXPECT_EQ(desktop.recorded("xdg-open", 200), std::nullopt);
}
