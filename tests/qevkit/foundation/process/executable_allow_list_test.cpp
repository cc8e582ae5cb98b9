#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/usage/spend/codexbar_spend_source.h"

namespace {

using qevkit::ProcessRunner;

// A home whose name holds pattern characters: each must match only itself.
const std::string kHome = "/tmp/a.b+c[d]";
const std::string kAccount = "/acct";

struct Case {
    std::string path;
    bool allowed;
};

TEST(ExecutableAllowListTest, AdmitsExactlyGitTheUsageToolAndNode) {
    const std::string codexbarTail = "/.local/bin/codexbar";
    const std::string brew = "/home/linuxbrew/.linuxbrew";
    const std::vector<Case> cases = {
        {"/usr/bin/git", true},
        {"/usr/bin/../bin/git", true},
        {"//usr/./bin//git/", true},
        {"git", false},
        {"usr/bin/git", false},
        {"/usr/local/bin/git", false},
        {"/USR/BIN/GIT", false},
        {"/usr/bin/git\n", false},
        {"/usr/bin/codexbar", true},
        {"/usr/local/bin/codexbar", true},
        {codexbarTail, false},
        {kAccount + codexbarTail, true},
        {kHome + codexbarTail, false},  // the usage tool hangs from the account home only
        {"/usr/bin/node", true},
        {"/usr/local/bin/node", true},
        {brew + "/bin/node", true},
        {"/opt/homebrew/bin/node", false},  // another system's Homebrew prefix
        {"/usr/bin/git/../node", true},
        {brew + "/opt/node/bin/node", true},
        {brew + "/opt/node@20/bin/node", true},
        {brew + "/opt/node@/bin/node", false},
        {brew + "/opt/nodejs/bin/node", false},
        {brew + "/opt/node@20/x/bin/node", false},
        {brew + "/Cellar/node/22.1.0/bin/node", true},
        {brew + "/Cellar/node@18/18.20.4/bin/node", true},
        {brew + "/Cellar/node/22.1.0/libexec/bin/node", false},
        {brew + "/Cellar/node/bin/node", false},
        {"/usr/Cellar/node/22.1.0/bin/node", false},
        {"/usr/local/Cellar/node/22.1.0/bin/node", false},
        {kHome + "/.nvm/versions/node/v20.11.1/bin/node", true},
        {"~/.nvm/versions/node/v20.11.1/bin/node", true},
        {kHome + "/.nvm/versions/node/v20.11.1/extra/bin/node", false},
        {kHome + "/.nvm/versions/node//bin/node", false},
        {"/tmp/aXb+c[d]/.nvm/versions/node/v20/bin/node", false},
        {"/tmp/a.bbc[d]/.nvm/versions/node/v20/bin/node", false},
        {"/tmp/a.b+cd/.nvm/versions/node/v20/bin/node", false},
        {"/tmp/a.b+c[d]x/.nvm/versions/node/v20/bin/node", false},
        {kHome + "/.volta/bin/node", true},
        {kHome + "/.volta/tools/image/node/20.1.0/bin/node", true},
        {kHome + "/.asdf/installs/nodejs/20.1.0/bin/node", true},
        {kHome + "/.local/share/fnm/node-versions/v20.1.0/installation/bin/node", true},
        {kHome + "/.fnm/node-versions/v20.1.0/installation/bin/node", true},
        {kHome + "/Library/Application Support/fnm/node-versions/v20.1.0/installation/bin/node", false},
        {kHome + "/.local/share/fnm/node-versions/v20.1.0/bin/node", false},
        {kHome + "/.local/share/mise/installs/node/20.1.0/bin/node", true},
        {"/root/.nvm/versions/node/v20.11.1/bin/node", false},
        {"/tmp/stand-in.sh", false},
    };
    ProcessRunner runner({kHome, qevkit::CodexBarSpendSource::candidates(kAccount), {}});
    for (const Case& c : cases) EXPECT_EQ(runner.isAllowedExecutable(c.path), c.allowed) << c.path;
}

TEST(ExecutableAllowListTest, NodeLocationsAreJudgedOnThePathAsGiven) {
    const std::vector<Case> cases = {
        {"/usr/bin/node", true},      {kHome + "/.volta/bin/node", true},
        {"~/.volta/bin/node", false}, {"/usr/bin/../bin/node", false},
        {"/usr/bin/git", false},
    };
    ProcessRunner runner({kHome, qevkit::CodexBarSpendSource::candidates(kAccount), {}});
    for (const Case& c : cases) EXPECT_EQ(runner.isNodeInstallLocation(c.path), c.allowed) << c.path;
}

TEST(ExecutableAllowListTest, ExtraExecutablesAreComparedInStandardForm) {
    ProcessRunner runner({"/home/u", qevkit::CodexBarSpendSource::candidates(kAccount), {"~/bin/stand-in.sh"}});
    EXPECT_TRUE(runner.isAllowedExecutable("/home/u/bin/stand-in.sh"));
    EXPECT_TRUE(runner.isAllowedExecutable("/home/u/./bin/x/../stand-in.sh"));
    EXPECT_FALSE(runner.isAllowedExecutable("/home/u/bin/other.sh"));
}

}  // namespace
