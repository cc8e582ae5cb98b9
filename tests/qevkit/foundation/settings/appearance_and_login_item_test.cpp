/*
 * Covers AppearanceSetting's mapping between stored defaults values and choices, and
 * LoginItemSetting's autostart desktop entry: how Exec quotes the program path, writing and
 * removing the entry in the test's autostart folder, honouring the desktop's own off switches,
 * taking over an entry under a former file name, and refusing to touch a folder or path that is
 * not its own.
 */
#include "qevkit/foundation/settings/appearance_setting.h"
#include "qevkit/foundation/settings/login_item_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bad_files.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

TEST(AppearanceSetting, StoresOnlyAForcedChoice) {
    InMemoryDefaults defaults;
    // Only the exact strings "light" and "dark" read as forced; a differently cased string,
    // "system" or a non-string value all read as system.
    const std::vector<std::pair<nlohmann::json, AppearanceChoice>> stored = {
        {"light", AppearanceChoice::light},   {"dark", AppearanceChoice::dark}, {"Dark", AppearanceChoice::system},
        {"system", AppearanceChoice::system}, {true, AppearanceChoice::system},
    };
    for (const auto& [value, expected] : stored) {
        defaults.set(AppearanceSetting::key, value);
        EXPECT_EQ(AppearanceSetting::read(defaults), expected) << value.dump();
    }
    AppearanceSetting::write(AppearanceChoice::dark, defaults);
    EXPECT_EQ(defaults.string("appearance"), "dark");
    // Writing system removes the key instead of storing "system", so only a forced choice is ever
    // kept.
    AppearanceSetting::write(AppearanceChoice::system, defaults);
    EXPECT_FALSE(defaults.value("appearance").has_value());
    EXPECT_EQ(AppearanceSetting::read(defaults), AppearanceChoice::system);

    EXPECT_EQ(AppearanceSetting::appearance(AppearanceChoice::system), std::nullopt);
    EXPECT_EQ(AppearanceSetting::appearance(AppearanceChoice::light), ForcedAppearance::light);
    EXPECT_EQ(AppearanceSetting::label(AppearanceChoice::system), "Match this computer");
    EXPECT_EQ(AppearanceSetting::label(AppearanceChoice::dark), "Dark");
}

TEST(LoginItemSetting, TheEntryQuotesWhateverPathItStarts) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/usr/bin/vantorel", "Exec=/usr/bin/vantorel\n"},
        {"/opt/My Apps/van%tor", "Exec=\"/opt/My Apps/van%%tor\"\n"},
        {R"(/o/a"b$c`d\e)", R"(Exec="/o/a\\"b\\$c\\`d\\\\e")"
                            "\n"},
        {"/o/evil\nHidden=true", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, execLine] : cases) {
        const std::optional<std::string> entry = LoginItemSetting::desktopEntry(path);
        ASSERT_EQ(entry.has_value(), execLine.has_value()) << path;
        if (entry) {
            // The leading newline requires Exec to start its own line.
            EXPECT_NE(entry->find("\n" + *execLine), std::string::npos) << *entry;
            EXPECT_TRUE(entry->starts_with("[Desktop Entry]\nType=Application\n"));
        }
    }
}

TEST(LoginItemSetting, TurnsOnAndOffThroughTheAutostartFolder) {
    const auto& env = testsupport::TestEnv::current();
    // Takes the folder and the program path; nothing is written until setEnabled.
    const LoginItemSetting item(env.paths.autostartFolder, "/usr/bin/vantorel");
    EXPECT_EQ(item.currentStatus(), LoginItemStatus::notRegistered);
    EXPECT_EQ(item.setEnabled(false), LoginItemStatus::notRegistered);  // no folder yet: nothing to do

    ASSERT_EQ(item.setEnabled(true), LoginItemStatus::enabled);
    EXPECT_EQ(item.entryPath(), env.home + "/.config/autostart/com.zephraai.Vantorel.desktop");
    EXPECT_NE(testsupport::readFile(item.entryPath()).find("\nIcon=com.zephraai.Vantorel\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(item.entryPath()), *LoginItemSetting::desktopEntry("/usr/bin/vantorel"));
    // The entry is readable and writable only by its owner.
    EXPECT_EQ(settingstest::permissions(item.entryPath()), 0600u);
    EXPECT_TRUE(LoginItemSetting::isOn(item.currentStatus()));

    // The desktop's own switches are honoured.
    for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // Either switch makes an existing entry read as not registered.
        testsupport::writeFile(item.entryPath(), "[Desktop Entry]\nExec=/usr/bin/vantorel\n" + std::string(off) + "\n");
        EXPECT_EQ(item.currentStatus(), LoginItemStatus::notRegistered) << off;
    }

    ASSERT_EQ(item.setEnabled(false), LoginItemStatus::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(item.entryPath()));
    EXPECT_FALSE(LoginItemSetting::isOn(LoginItemStatus::requiresApproval));
}

// An entry under the name earlier versions wrote is the user's switch: read
// as on, replaced (never doubled) when turned on, removed when turned off.
TEST(LoginItemSetting, TheFormerEntryNameIsReadReplacedAndRemoved) {
    const auto& env = testsupport::TestEnv::current();
    const LoginItemSetting item(env.paths.autostartFolder, "/usr/bin/vantorel");
    const std::string former = env.paths.autostartFolder + "/vantorel.desktop";
    testsupport::writeFile(former, *LoginItemSetting::desktopEntry("/usr/bin/vantorel"));
    EXPECT_EQ(item.currentStatus(), LoginItemStatus::enabled);

    // Turning on removes the former file and writes the entry under the current name, so there is
    // never a second copy.
    ASSERT_EQ(item.setEnabled(true), LoginItemStatus::enabled);
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_TRUE(std::filesystem::exists(item.entryPath()));

    testsupport::writeFile(former, *LoginItemSetting::desktopEntry("/usr/bin/vantorel"));
    // Turning off removes entries under both names.
    ASSERT_EQ(item.setEnabled(false), LoginItemStatus::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_FALSE(std::filesystem::exists(item.entryPath()));
}

TEST(LoginItemSetting, LeavesASharedFolderAsItIsAndReportsFailures) {
    const auto& env = testsupport::TestEnv::current();
    std::filesystem::create_directories(env.paths.autostartFolder);
    // A folder that already exists with its own mode must keep that mode after the entry is
    // written.
    std::filesystem::permissions(env.paths.autostartFolder, std::filesystem::perms(0755));
    const LoginItemSetting item(env.paths.autostartFolder, "/usr/bin/vantorel");
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_EQ(settingstest::permissions(env.paths.autostartFolder), 0755u);

    // Something else in the entry's place is not ours to replace or remove.
    std::filesystem::remove(item.entryPath());
    // A directory now sits where the entry file goes; reading treats it as not registered and both
    // switches fail instead of removing it.
    std::filesystem::create_directories(item.entryPath() + "/inside");
    EXPECT_EQ(item.currentStatus(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(item.setEnabled(true));
    EXPECT_FALSE(item.setEnabled(false));
    EXPECT_TRUE(std::filesystem::exists(item.entryPath() + "/inside"));

    // A bad program path never reaches the folder.
    const LoginItemSetting broken(env.root + "/other-autostart", "/bin/x\nExec=/bin/y");
    const auto failed = broken.setEnabled(true);
    ASSERT_FALSE(failed);
    // The failure carries EINVAL, and the folder is never created.
    EXPECT_EQ(failed.error().error, EINVAL);
    EXPECT_FALSE(std::filesystem::exists(env.root + "/other-autostart"));
}

}  // namespace
}  // namespace qevkit
