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
#include "qevkit/foundation/files/onboarding_file_io.h"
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

// A dotfile manager's link of the application's own folder is followed when
// the link and the folder it names are the user's; any other is kept as
// named, so the writes below it are refused, and said with its reason.
TEST(LinkedUserFolders, TheApplicationsFolderLinkedByTheUserIsFollowedAnotherUsersIsNot) {
    const std::string root = testsupport::TestEnv::current().root + "/own";
    struct OwnCase {
        const char* name;
        std::function<void(const std::string& link, const std::string& target)> handOver;
        std::string refusal;  // empty: followed
    };
    const std::vector<OwnCase> cases = {
        {"the user's", [](const std::string&, const std::string&) {}, ""},
        {"link of another user",
         [](const std::string& link, const std::string&) { ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0); },
         " is a link that belongs to another user, so it is not followed"},
        {"folder of another user",
         [](const std::string&, const std::string& target) { ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0); },
         " is a link to a folder of another user, so it is not followed"},
        {"link to a file",
         [](const std::string&, const std::string& target) {
             fs::remove(target);
             testsupport::writeFile(target, "");
         },
         " is a link to something that is no folder, so it is not followed"},
    };
    int n = 0;
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refusal.empty() && std::string(c.name) != "link to a file" && ::geteuid() != 0)
            continue;  // handing a file to another user needs root
        const std::string home = root + "/home" + std::to_string(n);
        const std::string disk = root + "/disk" + std::to_string(n++);
        fs::create_directories(home + "/.local/share");
        fs::create_directories(home + "/.config");
        // As root, a root-owned link in a folder only root may write counts
        // as the system's and the walks follow it; the group may write here.
        fs::permissions(home + "/.local/share", fs::perms(0770));
        fs::permissions(home + "/.config", fs::perms(0770));
        fs::create_directories(disk + "/data");
        fs::create_directories(disk + "/config");
        fs::create_symlink(disk + "/data", home + "/.local/share/Vantorel");
        fs::create_symlink(disk + "/config", home + "/.config/Vantorel");
        c.handOver(home + "/.local/share/Vantorel", disk + "/data");
        c.handOver(home + "/.config/Vantorel", disk + "/config");
        const AppPaths paths = AppPaths::resolve(envOf({{"HOME", home}}), "");
        Values v;
        v.heartbeatSeconds = 30;
        const bool merged = SharedSettings::inSupportFolder(paths.supportFolder).merge(v, "test", TimePoint{}).has_value();
        ManualClock clock;
        FileDefaults defaults(paths.defaultsFile, clock);
        defaults.set("k", nlohmann::json(1));
        if (c.refusal.empty()) {
            EXPECT_EQ(paths.supportFolder, disk + "/data");
            EXPECT_EQ(paths.configFolder, disk + "/config");
            EXPECT_TRUE(paths.refusedLinks.empty());
            EXPECT_TRUE(merged);
            EXPECT_TRUE(fs::is_regular_file(disk + "/config/defaults.json"));
        } else {
            EXPECT_EQ(paths.supportFolder, home + "/.local/share/Vantorel");  // kept as named
            EXPECT_EQ(paths.refusedLinks, (std::vector<std::string>{home + "/.local/share/Vantorel" + c.refusal,
                                                                    home + "/.config/Vantorel" + c.refusal}));
            EXPECT_FALSE(merged);
            EXPECT_FALSE(fs::exists(disk + "/config/defaults.json"));
        }
    }
}

// Below the user's folders every link is still refused, whoever owns it.
TEST(LinkedUserFolders, ALinkBelowTheUsersFoldersIsStillRefused) {
    const std::string root = testsupport::TestEnv::current().root + "/below";
    const std::string home = root + "/home";
    fs::create_directories(home + "/.local/share/Vantorel");
    fs::create_directories(root + "/elsewhere");
    userLink(root + "/elsewhere", home + "/.local/share/Vantorel/connectors");
    const AppPaths paths = AppPaths::resolve(envOf({{"HOME", home}}), "");
    EXPECT_EQ(paths.supportFolder, home + "/.local/share/Vantorel");
    EXPECT_FALSE(OnboardingFileIO::writePrivately("x", paths.supportFolder + "/connectors/file"));
    EXPECT_TRUE(fs::is_empty(root + "/elsewhere"));
}

}  // namespace
}  // namespace qevkit
