/*
 * Checks how AppPaths::resolve turns an environment lookup and a program folder into the user's
 * folders, and how InstallLayout maps a program folder to a prefix and to its resource, helper and
 * module folders. resolve is never given the real environment here: each test passes a lookup
 * built by envOf, so HOME and the XDG variables hold exactly what the case lists. The
 * installed-layout tests create folders under the test environment's root, because the installed
 * resource folder is reported only once the hooks folder exists on disk beside the program.
 */
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/test_env.h"

using qevkit::AppPaths;

namespace {
// The map is captured by value, so the returned lookup stays valid after the caller's map is gone.
// A name that is not in the map gives nullopt, as an unset variable would.
AppPaths::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& k) -> std::optional<std::string> {
        auto it = vars.find(k);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}
}  // namespace

// A HOME with a trailing slash yields a home without it, and every fallback below it is built from
// that trimmed value, so no path gets a doubled slash.
TEST(AppPaths, FollowsXdgFoldersAndFallsBackBelowHome) {
    auto p = AppPaths::resolve(envOf({{"HOME", "/home/ana/"}}), "");
    EXPECT_EQ(p.home, "/home/ana");
    EXPECT_EQ(p.supportFolder, "/home/ana/.local/share/Vantorel");
    EXPECT_EQ(p.defaultsFile, "/home/ana/.config/Vantorel/defaults.json");
    EXPECT_EQ(p.autostartFolder, "/home/ana/.config/autostart");
    EXPECT_EQ(p.cacheHome, "/home/ana/.cache");

    // Relative XDG values are not valid and are ignored.
    p = AppPaths::resolve(envOf({{"HOME", "/h"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "rel"},
                                 {"XDG_CACHE_HOME", "/var/cache/h"}}),
                          "");
    EXPECT_EQ(p.supportFolder, "/data/Vantorel");
    EXPECT_EQ(p.configFolder, "/h/.config/Vantorel");
    EXPECT_EQ(p.cacheHome, "/var/cache/h");
    // A relative XDG_CACHE_HOME falls back to HOME/.cache, just as the relative XDG_CONFIG_HOME
    // above fell back to HOME/.config.
    EXPECT_EQ(AppPaths::resolve(envOf({{"HOME", "/h"}, {"XDG_CACHE_HOME", "cache"}}), "").cacheHome, "/h/.cache");
}

// The shared test environment's resolved paths must use its own home folder, and the other tests
// here rely on that.
TEST(AppPaths, TestsRunInTheirOwnHome) {
    const auto& env = testsupport::TestEnv::current();
    EXPECT_EQ(env.paths.home, env.home);
    EXPECT_EQ(env.paths.supportFolder, env.home + "/.local/share/Vantorel");
}

TEST(AppPaths, AnInstalledProgramFindsItsResourcesBesideIt) {
    namespace fs = std::filesystem;
    const std::string prefix = testsupport::TestEnv::current().root + "/prefix";
    fs::create_directories(prefix + "/bin");
    // With only <prefix>/bin on disk, the installed resource folder is not chosen.
    EXPECT_NE(AppPaths::resolve(envOf({{"HOME", "/h"}}), prefix + "/bin").resourceFolder, prefix + "/share/vantorel");
    // The hook scripts alone mark the installed layout: no catalog ships yet.
    fs::create_directories(prefix + "/share/vantorel/hooks");
    EXPECT_EQ(AppPaths::resolve(envOf({{"HOME", "/h"}}), prefix + "/bin").resourceFolder, prefix + "/share/vantorel");
}

// Each case gives the layout's bin, helper and data folders. prefixOf strips the bin folder, or
// the src folder of a build tree, from the program folder and tolerates a trailing slash; "/bin"
// leaves the root "/". An absolute data folder such as "/srv/data" replaces the prefix instead of
// being joined to it.
TEST(InstallLayout, ThePrefixAndItsFoldersFollowTheConfiguredLayout) {
    struct Case {
        qevkit::InstallLayout layout;
        std::string programFolder, prefix, resources, helpers;
    };
    const std::vector<Case> cases = {
        {{"bin", "libexec", "share"}, "/opt/vantorel/bin", "/opt/vantorel", "/opt/vantorel/share/vantorel",
         "/opt/vantorel/libexec/vantorel"},
        {{"bin", "libexec", "share"}, "/opt/vantorel/bin/", "/opt/vantorel", "/opt/vantorel/share/vantorel",
         "/opt/vantorel/libexec/vantorel"},
        // The build folder: the program in <build>/src.
        {{"bin", "libexec", "share"}, "/work/build/src", "/work/build", "/work/build/share/vantorel",
         "/work/build/libexec/vantorel"},
        {{"bin", "lib/x86_64-linux-gnu", "share"}, "/usr/bin", "/usr", "/usr/share/vantorel",
         "/usr/lib/x86_64-linux-gnu/vantorel"},
        {{"usr/bin", "libexec", "/srv/data"}, "/snap/v/usr/bin", "/snap/v", "/srv/data/vantorel",
         "/snap/v/libexec/vantorel"},
        {{"bin", "libexec", "share"}, "/bin", "/", "/share/vantorel", "/libexec/vantorel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programFolder);
        const std::string prefix = c.layout.prefixOf(c.programFolder);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(c.layout.resourceFolder(prefix), c.resources);
        EXPECT_EQ(c.layout.helperFolder(prefix), c.helpers);
    }
    // The modules the program opens when first needed, under its lib folder.
    qevkit::InstallLayout layout{"bin", "libexec", "share", "lib/x86_64-linux-gnu"};
    EXPECT_EQ(layout.moduleFolder(layout.prefixOf("/usr/bin")), "/usr/lib/x86_64-linux-gnu/vantorel");
    // Changing libDir alone moves moduleFolder, while the build-folder prefix still comes from
    // stripping src.
    layout.libDir = "lib";
    EXPECT_EQ(layout.moduleFolder(layout.prefixOf("/work/build/src")), "/work/build/lib/vantorel");
}

// An installed program reads only what is installed beside it: without
// resources there it has none, never the checkout's.
TEST(AppPaths, WithoutInstalledResourcesThereAreNone) {
    // An installed prefix that lacks share/vantorel, and an empty program folder, both give an
    // empty resource folder.
    const std::string prefix = testsupport::TestEnv::current().root + "/bare";
    std::filesystem::create_directories(prefix + "/bin");
    EXPECT_EQ(AppPaths::resolve(envOf({{"HOME", "/h"}}), prefix + "/bin").resourceFolder, "");
    EXPECT_EQ(AppPaths::resolve(envOf({{"HOME", "/h"}}), "").resourceFolder, "");
}
