// The version facts the build writes from git: the script run on folders of
// its own, and the facts compiled into this build.
#include "vantorel/shell/app/build_facts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "qevkit/export/diagnostics/diagnostics_report.h"
#include "qevkit/settings/general/version_footer.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int exitCode = -1;
    std::string output;
};

// On a 60 s timeout this returns the default Ran: exit code -1 and no output. The output otherwise
// merges stdout and stderr and is trimmed.
Ran run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) return {};
    return {process.exitCode(), process.readAll().trimmed().toStdString()};
}

// Without SOURCE_DATE_EPOCH the script's date comes from the commit. Pointing git away from global
// and system config keeps the user's settings out of the results.
QProcessEnvironment cleanEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("SOURCE_DATE_EPOCH");
    env.insert("GIT_CONFIG_GLOBAL", "/dev/null");
    env.insert("GIT_CONFIG_NOSYSTEM", "1");
    return env;
}

// The three facts the script wrote for `source`, as the generated source spells them.
std::string factsOf(const std::string& source, const std::string& out,
                    const QProcessEnvironment& env = cleanEnvironment()) {
    const Ran ran = run("cmake",
                        {QString::fromStdString("-DSOURCE_DIR=" + source), QString::fromStdString("-DOUT=" + out), "-P",
                         QString::fromStdString(testsupport::fixturePath("../../cmake/VantorelBuildFactsWrite.cmake"))},
                        env);
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    const std::string text = testsupport::readFile(out);
    const auto at = text.find("return {");
    // Eight is the length of "return {"; the text up to the next '}' is the three quoted facts.
    // Without that marker the whole file is returned, so a mismatch shows it.
    return at == std::string::npos ? text : text.substr(at + 8, text.find('}', at) - at - 8);
}

Ran git(const std::string& folder, const QStringList& arguments, QProcessEnvironment env = cleanEnvironment()) {
    // Fixed dates make the commit date known: 07:08:09 at +02:00 is 05:08:09Z.
    env.insert("GIT_AUTHOR_DATE", "2024-05-06T07:08:09+02:00");
    env.insert("GIT_COMMITTER_DATE", "2024-05-06T07:08:09+02:00");
    return run("git",
               QStringList{"-C", QString::fromStdString(folder), "-c", "user.name=Test", "-c",
                           "user.email=t@example.org", "-c", "commit.gpgsign=false"} +
                   arguments,
               env);
}

struct BuildFactsScript : ::testing::Test {
    std::string root = testsupport::TestEnv::current().root;
    void SetUp() override {
        if (QStandardPaths::findExecutable("cmake").isEmpty() || QStandardPaths::findExecutable("git").isEmpty())
            GTEST_SKIP() << "cmake and git are needed";
    }
};

}  // namespace

TEST_F(BuildFactsScript, OutsideAGitCheckoutEveryFactIsUnknownUnlessTheDateIsGiven) {
    const std::string tree = root + "/unpacked";
    fs::create_directories(tree);
    EXPECT_EQ(factsOf(tree, root + "/a.cpp"), R"("unknown", "unknown", "unknown")");
    QProcessEnvironment env = cleanEnvironment();
    // 1700000000 seconds after the epoch is written as 2023-11-14T22:13:20Z.
    env.insert("SOURCE_DATE_EPOCH", "1700000000");
    EXPECT_EQ(factsOf(tree, root + "/b.cpp", env), R"("unknown", "unknown", "2023-11-14T22:13:20Z")");
}

TEST_F(BuildFactsScript, ACheckoutGivesItsCommitCleannessAndCommitDateAndRebuildsAlike) {
    const std::string tree = root + "/checkout";
    fs::create_directories(tree + "/inner");
    testsupport::writeFile(tree + "/main.cpp", "int main() {}\n");
    ASSERT_EQ(git(tree, {"init", "-q"}).exitCode, 0);
    ASSERT_EQ(git(tree, {"add", "main.cpp"}).exitCode, 0);
    ASSERT_EQ(git(tree, {"commit", "-q", "-m", "first"}).exitCode, 0);
    const std::string head = git(tree, {"rev-parse", "HEAD"}).output;
    // A full SHA-1 commit id is 40 hex characters.
    ASSERT_EQ(head.size(), 40u);

    const std::string out = root + "/facts.cpp";
    EXPECT_EQ(factsOf(tree, out), "\"" + head + R"(", "clean", "2024-05-06T05:08:09Z")");
    // The same commit again: the same bytes, and the file is not rewritten.
    const std::string first = testsupport::readFile(out);
    const timespec stamp{1, 0};
    const timespec stamps[2] = {stamp, stamp};
    // Sets the output's times to 1 s past the epoch. An mtime still at 1 after the rerun proves
    // the script left the file untouched.
    ASSERT_EQ(::utimensat(AT_FDCWD, out.c_str(), stamps, 0), 0);
    factsOf(tree, out);
    EXPECT_EQ(testsupport::readFile(out), first);
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1);

    // A changed file makes the tree dirty; the date stays the commit's.
    testsupport::writeFile(tree + "/main.cpp", "int main() { return 1; }\n");
    EXPECT_EQ(factsOf(tree, out), "\"" + head + R"(", "dirty", "2024-05-06T05:08:09Z")");
    // SOURCE_DATE_EPOCH, when given, is the date.
    QProcessEnvironment env = cleanEnvironment();
    // Epoch 0 becomes 1970-01-01T00:00:00Z, overriding the commit's date.
    env.insert("SOURCE_DATE_EPOCH", "0");
    EXPECT_EQ(factsOf(tree, out, env), "\"" + head + R"(", "dirty", "1970-01-01T00:00:00Z")");
    // A folder inside someone else's checkout is not a checkout of its own.
    EXPECT_EQ(factsOf(tree + "/inner", root + "/inner.cpp"), R"("unknown", "unknown", "unknown")");
}

TEST(BuildFacts, ThisBuildCarriesTheFactsOfItsSourceTree) {
    const vantorel::BuildStamp stamp = vantorel::applicationBuildStamp("1.2.3");
    EXPECT_EQ(stamp.shortVersion, "1.2.3");
    const std::string source = testsupport::fixturePath("../..");
    const Ran head = run("git", {"-C", QString::fromStdString(source), "rev-parse", "HEAD"}, cleanEnvironment());
    // A source tree that is not a git checkout, or no git installed, gives the unknown commit.
    if (head.exitCode != 0 || QStandardPaths::findExecutable("git").isEmpty()) {
        EXPECT_EQ(stamp.gitCommit, "unknown");
        return;
    }
    EXPECT_EQ(stamp.gitCommit, head.output);
    // The build is named by its commit, the same in the settings' version
    // line, the diagnostics report and everywhere else that names it.
    ASSERT_TRUE(stamp.buildVersion);
    // The build version starts with the commit's first 12 characters.
    EXPECT_TRUE(stamp.buildVersion->starts_with(head.output.substr(0, 12))) << *stamp.buildVersion;
    EXPECT_EQ(vantorel::applicationBuildVersion(), stamp.buildVersion);
    EXPECT_NE(qevkit::VersionFooter::versionLine(stamp.shortVersion, stamp.buildVersion)
                  .find("(build " + *stamp.buildVersion + ")"),
              std::string::npos);
    qevkit::DiagnosticsFacts diagnostics;
    diagnostics.shortVersion = stamp.shortVersion;
    diagnostics.buildVersion = stamp.buildVersion;
    EXPECT_NE(qevkit::DiagnosticsReport::build(diagnostics).find("\nversion=1.2.3 build=" + *stamp.buildVersion + "\n"),
              std::string::npos);
    EXPECT_TRUE(stamp.gitState == "clean" || stamp.gitState == "dirty") << stamp.gitState.value_or("");
    ASSERT_TRUE(stamp.buildDate);
    // Twenty characters is the length of a date in the form YYYY-MM-DDTHH:MM:SSZ.
    EXPECT_EQ(stamp.buildDate->size(), 20u) << *stamp.buildDate;
    EXPECT_TRUE(stamp.buildDate->ends_with("Z"));
}

TEST(BuildFacts, TheBuildIsItsConfiguredNumberElseItsCommit) {
    const std::string commit = "0123456789abcdef0123456789abcdef01234567";
    struct Case {
        std::string number;
        vantorel::BuildFacts facts;
        std::optional<std::string> version;
    };
    // A configured number wins even with an unknown commit. Otherwise the version is the commit's
    // first 12 characters, with -dirty appended only for a dirty tree. An unknown or empty commit
    // gives no version.
    const std::vector<Case> cases = {
        {"42", {commit.c_str(), "clean", "unknown"}, "42"},
        {"42", {"unknown", "unknown", "unknown"}, "42"},
        {"", {commit.c_str(), "clean", "unknown"}, "0123456789ab"},
        {"", {commit.c_str(), "dirty", "unknown"}, "0123456789ab-dirty"},
        {"", {commit.c_str(), "unknown", "unknown"}, "0123456789ab"},
        {"", {"unknown", "unknown", "unknown"}, std::nullopt},
        {"", {"", "clean", "unknown"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantorel::buildVersionOf(c.number, c.facts), c.version) << c.number << " " << c.facts.commit;
}
