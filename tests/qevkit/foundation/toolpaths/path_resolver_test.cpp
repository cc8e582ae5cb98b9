/*
 * Tests for PathResolver, which finds the node executable and the kestrune query script. They
 * build fake nvm trees and override paths in the test home folder. The nvm tests check numeric
 * version order, name comparison and an unlistable folder. The resolve tests check when an
 * override is used, when it is passed over, and when the default script under the home folder is
 * chosen.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "support/test_env.h"

namespace {

namespace paths = qevkit::PathResolver;

// A shebang file with mode 0755, enough for an executable check.
void executable(const std::string& path) {
    testsupport::writeFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

TEST(PathResolverTest, NvmVersionsAreOrderedByNumberNotText) {
    std::string home = testsupport::TestEnv::current().home;
    for (const char* version : {"v18.20.1", "v20.11.0", "v9.0.0", "v22.3.0", "system"})
        executable(home + "/.nvm/versions/node/" + version + "/bin/node");
    auto nodes = paths::nvmNodes(home);
    std::vector<std::string> names;
    for (const auto& node : nodes) names.push_back(std::filesystem::path(node).parent_path().parent_path().filename());
    // Versions are compared as numbers (v22 > v20 > v18 > v9) rather than as text, and the
    // non-numeric "system" comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"v22.3.0", "v20.11.0", "v18.20.1", "v9.0.0", "system"}));
}

TEST(PathResolverTest, NewerTable) {
    EXPECT_TRUE(paths::nvmNameNewer("v20.1.0", "v9.11.2"));
    EXPECT_TRUE(paths::nvmNameNewer("v20.11.0", "v20.9.0"));
    EXPECT_FALSE(paths::nvmNameNewer("v9.11.2", "v20.1.0"));
    // A v-numbered name counts as newer than a plain name such as "lts".
    EXPECT_TRUE(paths::nvmNameNewer("v1.0.0", "lts"));
}

TEST(PathResolverTest, AnUnlistableNvmFolderGivesNoCandidates) {
    std::string home = testsupport::TestEnv::current().home;
    // A plain file where the versions folder should be cannot be listed, so there are no
    // candidates.
    testsupport::writeFile(home + "/.nvm/versions/node", "a file, not a folder");
    EXPECT_TRUE(paths::nvmNodes(home).empty());
}

TEST(PathResolverTest, AnExecutableOverrideWinsAndABrokenOneIsPassedOver) {
    std::string home = testsupport::TestEnv::current().home;
    std::string mine = home + "/bin/node";
    executable(mine);
    EXPECT_EQ(paths::resolveNode(mine, home), mine);
    // The trailing space names a path that does not exist, so the override is skipped for another
    // candidate.
    auto fallback = paths::resolveNode(mine + " ", home);
    EXPECT_NE(fallback, mine + " ");
    // A fallback is only required when a system node is present at these places.
    if (std::filesystem::exists("/usr/bin/node") || std::filesystem::exists("/usr/local/bin/node")) {
        EXPECT_TRUE(fallback.has_value());
    }
}

TEST(PathResolverTest, TheQueryScriptNeedsOnlyToExist) {
    std::string home = testsupport::TestEnv::current().home;
    // With no override and no script under the home folder, nothing is found.
    EXPECT_EQ(paths::resolveKestrune(std::nullopt, home), std::nullopt);
    std::filesystem::create_directories(home + "/somewhere");
    // An override only has to exist: a folder is accepted without any executable check.
    EXPECT_EQ(paths::resolveKestrune(home + "/somewhere", home), home + "/somewhere");
    testsupport::writeFile(home + "/.claude/kestrune/bin/kestrune-query.js", "");
    // An empty override counts as none, so the default script under the home folder is used.
    EXPECT_EQ(paths::resolveKestrune("", home), home + "/.claude/kestrune/bin/kestrune-query.js");
}

}  // namespace
