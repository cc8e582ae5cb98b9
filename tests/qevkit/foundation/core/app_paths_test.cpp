#include "qevkit/foundation/core/app_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/test_env.h"

using qevkit::AppPaths;

namespace {
AppPaths::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& k) -> std::optional<std::string> {
        auto it = vars.find(k);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}
}  // namespace

TEST(AppPaths, FollowsXdgFoldersAndFallsBackBelowHome) {
    auto p = AppPaths::resolve(envOf({{"HOME", "/home/ana/"}}), "");
    EXPECT_EQ(p.home, "/home/ana");
    EXPECT_EQ(p.supportFolder, "/home/ana/.local/share/Vantorel");
    EXPECT_EQ(p.defaultsFile, "/home/ana/.config/Vantorel/defaults.json");
    EXPECT_EQ(p.autostartFolder, "/home/ana/.config/autostart");

    // Relative XDG values are not valid and are ignored.
    p = AppPaths::resolve(envOf({{"HOME", "/h"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "rel"}}), "");
    EXPECT_EQ(p.supportFolder, "/data/Vantorel");
    EXPECT_EQ(p.configFolder, "/h/.config/Vantorel");
}

TEST(AppPaths, TestsRunInTheirOwnHome) {
    const auto& env = testsupport::TestEnv::current();
    EXPECT_EQ(env.paths.home, env.home);
    EXPECT_EQ(env.paths.supportFolder, env.home + "/.local/share/Vantorel");
}

TEST(AppPaths, AnInstalledProgramFindsItsResourcesBesideIt) {
    namespace fs = std::filesystem;
    const std::string prefix = testsupport::TestEnv::current().root + "/prefix";
    fs::create_directories(prefix + "/bin");
    EXPECT_NE(AppPaths::resolve(envOf({{"HOME", "/h"}}), prefix + "/bin").resourceFolder, prefix + "/share/vantorel");
    // The hook scripts alone mark the installed layout: no catalog ships yet.
    fs::create_directories(prefix + "/share/vantorel/hooks");
    EXPECT_EQ(AppPaths::resolve(envOf({{"HOME", "/h"}}), prefix + "/bin").resourceFolder, prefix + "/share/vantorel");
}
