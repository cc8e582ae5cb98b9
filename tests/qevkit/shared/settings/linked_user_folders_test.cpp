// The user's own folders may be links (a linked ~/.local/share is common):
// they are resolved once when the paths are made, so the private writes
// below them work, while a link below them is still refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/defaults/file_defaults.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

namespace fs = std::filesystem;
using Values = SharedSettings::Values;

// A link as the user makes it: as root, handed to "nobody", since root's own
// links in a root-owned private folder count as the system's.
void userLink(const std::string& target, const std::string& link) {
    fs::create_directories(fs::path(link).parent_path());
    fs::create_symlink(target, link);
    if (::getuid() == 0) {
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
}

AppPaths::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& k) -> std::optional<std::string> {
        auto it = vars.find(k);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(LinkedUserFolders, WritesBelowTheUsersOwnLinksWork) {
    const std::string root = testsupport::TestEnv::current().root + "/linked";
    const std::string disk = root + "/disk";
    fs::create_directories(disk + "/share");
    fs::create_directories(disk + "/config");
    fs::create_directories(disk + "/xdg-data");
    struct Case {
        std::string name;
        std::function<std::map<std::string, std::string>(const std::string& home)> make;
        std::string supportFolder;
        std::string configFolder;
    };
    const std::vector<Case> cases = {
        {"linked ~/.local/share and ~/.config",
         [&](const std::string& home) {
             fs::create_directories(home + "/.local");
             userLink(disk + "/share", home + "/.local/share");
             userLink(disk + "/config", home + "/.config");
             return std::map<std::string, std::string>{{"HOME", home}};
         },
         disk + "/share/Vantorel", disk + "/config/Vantorel"},
        {"linked ~/.local, data folder not made yet",
         [&](const std::string& home) {
             fs::create_directories(disk + "/local");
             userLink(disk + "/local", home + "/.local");
             return std::map<std::string, std::string>{{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.local/cfg"}};
         },
         disk + "/local/share/Vantorel", disk + "/local/cfg/Vantorel"},
        {"linked home",
         [&](const std::string& home) {
             fs::create_directories(disk + "/home-real");
             userLink(disk + "/home-real", home);
             return std::map<std::string, std::string>{{"HOME", home}};
         },
         disk + "/home-real/.local/share/Vantorel", disk + "/home-real/.config/Vantorel"},
        {"XDG data folder through a link",
         [&](const std::string& home) {
             userLink(disk + "/xdg-data", root + "/xdg-link");
             fs::create_directories(home);
             return std::map<std::string, std::string>{{"HOME", home}, {"XDG_DATA_HOME", root + "/xdg-link/"}};
         },
         disk + "/xdg-data/Vantorel", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = root + "/home" + std::to_string(n++);
        const AppPaths paths = AppPaths::resolve(envOf(c.make(home)), "");
        EXPECT_EQ(paths.supportFolder, c.supportFolder);
        if (!c.configFolder.empty()) {
            EXPECT_EQ(paths.configFolder, c.configFolder);
        }

        Values v;
        v.heartbeatSeconds = 30;
        const SharedSettings settings = SharedSettings::inSupportFolder(paths.supportFolder);
        EXPECT_TRUE(settings.merge(v, "test", TimePoint{}));
        EXPECT_EQ(settings.load().value_or(Values{}).heartbeatSeconds, 30);
        ManualClock clock;
        FileDefaults defaults(paths.defaultsFile, clock);
        defaults.set("k", nlohmann::json(1));
        EXPECT_TRUE(fs::is_regular_file(paths.defaultsFile));
    }
}

TEST(LinkedUserFolders, ALinkBelowTheUsersFoldersIsStillRefused) {
    const std::string root = testsupport::TestEnv::current().root + "/below";
    const std::string home = root + "/home";
    fs::create_directories(home + "/.local/share");
    fs::create_directories(root + "/elsewhere");
    userLink(root + "/elsewhere", home + "/.local/share/Vantorel");
    const AppPaths paths = AppPaths::resolve(envOf({{"HOME", home}}), "");
    EXPECT_EQ(paths.supportFolder, home + "/.local/share/Vantorel");  // not resolved
    Values v;
    v.heartbeatSeconds = 30;
    EXPECT_FALSE(SharedSettings::inSupportFolder(paths.supportFolder).merge(v, "test", TimePoint{}));
    EXPECT_TRUE(fs::is_empty(root + "/elsewhere"));
}

}  // namespace
}  // namespace qevkit
