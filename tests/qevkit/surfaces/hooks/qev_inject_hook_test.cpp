/*
 * Tests how the inject-hook evaluator finds the entries in agent settings files that run a named
 * script, and judges whether they would work. A `Roots` object sets up a home, one repository and
 * a managed settings path. `evaluate` then reads the managed file, the user file and each root's
 * project and local files. It returns one status per root, listing registrations, the files that
 * switch hooks off, any unreadable files and the managed-only flag. `workingRegistrations` narrows
 * that list to the entries that would actually run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "hook_fixture.h"
#include "qevkit/surfaces/hooks/qev_inject_hook.h"
#include "qevkit/surfaces/paths/surface_paths.h"

using namespace qevkit;
using namespace hooktest;
using QevInjectHook::Scope;
namespace fs = std::filesystem;

namespace {

const std::string kName(kInjectHookScriptName);

struct Roots {
    std::string home = testsupport::TestEnv::current().home;
    std::string root = testsupport::TestEnv::current().root + "/repo";
    // The managed settings file sits under the test root, so no file outside the test tree is
    // read.
    std::string managed = testsupport::TestEnv::current().root + "/etc/claude-code/managed-settings.json";
    Roots() { fs::create_directories(root); }

    // Passes no event list, so only the evaluator's default events are read.
    std::vector<QevInjectHook::RootStatus> evaluate(std::vector<std::string> roots) const {
        return QevInjectHook::evaluate(
            {.roots = std::move(roots), .home = home, .managedSettingsPath = managed, .scriptName = kName});
    }
    QevInjectHook::RootStatus one() const { return evaluate({root}).at(0); }
};

}  // namespace

TEST(QevInjectHook, RecognisesWhichCommandsRunTheScript) {
    using Inv = QevInjectHook::Invocation;
    // The normalised path every recognised form must resolve to, with the project directory as
    // "/p".
    const std::string s = "/p/scripts/" + kName;
    struct Case {
        std::string command;
        std::optional<Inv> expected;
    };
    const Case cases[] = {
        {"bash \"$CLAUDE_PROJECT_DIR/scripts/" + kName + "\"", Inv{s, false}},
        {"$CLAUDE_PROJECT_DIR/scripts/" + kName, Inv{s, true}},
        {"/usr/bin/env bash " + s, Inv{s, false}},
        {"FOO=1 BAR=2 sh " + s, Inv{s, false}},
        {"bash -o pipefail " + s, Inv{s, false}},
        {"bash -e -- " + s, Inv{s, false}},
        {"zsh /p/scripts/../scripts/./" + kName, Inv{s, false}},
        {"~/bin/" + kName, Inv{"/h/bin/" + kName, true}},
        {"bash -c " + s, std::nullopt},
        {"bash -ec " + s, std::nullopt},
        {"bash --norc " + s, std::nullopt},
        {"env " + s, std::nullopt},
        {"FOO=1", std::nullopt},
        {"bash", std::nullopt},
        {"bash scripts/" + kName, std::nullopt},
        {"bash /p/scripts/other-hook.sh", std::nullopt},
        {"bash /p/scripts/QEV-SESSION-INJECT-HOOK.SH", std::nullopt},
        {"bash " + s + "; rm -rf /", std::nullopt},
        {"bash $OTHER/" + kName, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QevInjectHook::invocation(c.command, "/h", "/p", kName), c.expected) << c.command;
}

TEST(QevInjectHook, AProjectEntryRunThroughAShellNeedsAReadableScript) {
    Roots r;
    testsupport::writeFile(r.root + "/.claude/settings.json",
                           settingsWith("UserPromptSubmit", {"bash \"$CLAUDE_PROJECT_DIR/scripts/" + kName + "\""}));
    auto status = r.one();
    ASSERT_EQ(status.registrations.size(), 1u);
    const auto& reg = status.registrations[0];
    EXPECT_EQ(reg.scope, Scope::project);
    EXPECT_EQ(reg.settingsPath, r.root + "/.claude/settings.json");
    EXPECT_EQ(reg.scriptPath, r.root + "/scripts/" + kName);
    // Written before the script exists, so the entry is found but not working.
    EXPECT_FALSE(reg.scriptExists);
    EXPECT_TRUE(status.workingRegistrations().empty());

    // Read permission alone is enough for an entry run through a shell.
    script(r.root + "/scripts/" + kName, 0644);
    EXPECT_TRUE(r.one().registrations.at(0).scriptExists);
}

TEST(QevInjectHook, ADirectEntryNeedsAnExecutableScript) {
    Roots r;
    const std::string path = r.home + "/hooks/" + kName;
    testsupport::writeFile(r.home + "/.claude/settings.json", settingsWith("UserPromptSubmit", {path}));
    // A direct entry with mode 0644 does not count as existing. It needs the execute bit set.
    script(path, 0644);
    EXPECT_FALSE(r.one().registrations.at(0).scriptExists);
    ::chmod(path.c_str(), 0755);
    auto status = r.one();
    EXPECT_EQ(status.registrations.at(0).scope, Scope::user);
    EXPECT_TRUE(status.registrations.at(0).scriptExists);
    EXPECT_EQ(status.workingRegistrations().size(), 1u);
}

TEST(QevInjectHook, ReadsOnlyCommandEntriesOfTheAskedEvents) {
    Roots r;
    const std::string cmd = "bash " + r.home + "/" + kName;
    script(r.home + "/" + kName, 0644);
    // Entries of type "prompt", entries with no command or a non-string command, and malformed
    // entries, groups or lists are all skipped without failing.
    testsupport::writeFile(r.root + "/.claude/settings.local.json", R"({"hooks": {
      "UserPromptSubmit": [
        {"hooks": [{"type": "prompt", "command": ")" + cmd + R"("},
                   {"type": "command"},
                   {"type": "command", "command": 7},
                   {"command": ")" + cmd + R"("},
                   "not an entry"]},
        "not a group",
        {"hooks": {"not": "a list"}}
      ],
      "Stop": [{"hooks": [{"type": "command", "command": ")" + cmd + R"("}]}]
    }})");
    auto status = r.one();
    ASSERT_EQ(status.registrations.size(), 1u);  // only the entry without a type
    // Entries from `settings.local.json` get local scope.
    EXPECT_EQ(status.registrations[0].scope, Scope::local);
    // `Stop` entries count only when that event is asked for. This call also omits the managed
    // path.
    auto both = QevInjectHook::evaluate(
        {.roots = {r.root}, .home = r.home, .events = {"UserPromptSubmit", "Stop"}, .scriptName = kName});
    EXPECT_EQ(both.at(0).registrations.size(), 2u);
}

TEST(QevInjectHook, AWatchedHomeReadsItsFileAsUserAndAsProject) {
    Roots r;
    script(r.home + "/" + kName, 0644);
    testsupport::writeFile(r.home + "/.claude/settings.json", settingsWith("UserPromptSubmit", {"bash ~/" + kName}));
    // A root equal to home reads its settings file twice, first as user and then as project.
    auto status = r.evaluate({r.home}).at(0);
    ASSERT_EQ(status.registrations.size(), 2u);
    EXPECT_EQ(status.registrations[0].scope, Scope::user);
    EXPECT_EQ(status.registrations[1].scope, Scope::project);
}

TEST(QevInjectHook, SwitchesTurnHooksOff) {
    Roots r;
    const std::string other = testsupport::TestEnv::current().root + "/other";
    fs::create_directories(other);
    script(r.home + "/" + kName, 0644);
    const std::string entry = "bash ~/" + kName;
    // The same entry appears in the managed file and in the repository's project file.
    testsupport::writeFile(r.managed, settingsWith("UserPromptSubmit", {entry}));
    testsupport::writeFile(r.root + "/.claude/settings.json", settingsWith("UserPromptSubmit", {entry}));
    testsupport::writeFile(r.root + "/.claude/settings.local.json", R"({"disableAllHooks": true})");
    auto statuses = r.evaluate({r.root, other});
    // The local file's switch turns off hooks for its own root only. It is listed as the cause.
    EXPECT_EQ(statuses[0].disabledBy, std::vector<std::string>{r.root + "/.claude/settings.local.json"});
    EXPECT_TRUE(statuses[0].workingRegistrations().empty());
    // The other root keeps one working entry, which comes from the managed file.
    EXPECT_EQ(statuses[1].workingRegistrations().size(), 1u);

    // Managed-only: from the managed file alone, and only as a Boolean.
    testsupport::writeFile(r.root + "/.claude/settings.local.json", R"({"allowManagedHooksOnly": true})");
    EXPECT_FALSE(r.one().managedOnly);
    testsupport::writeFile(r.managed,
                           settingsWith("UserPromptSubmit", {entry}, R"("allowManagedHooksOnly": "true", )"));
    EXPECT_FALSE(r.one().managedOnly);
    testsupport::writeFile(r.managed, settingsWith("UserPromptSubmit", {entry}, R"("allowManagedHooksOnly": true, )"));
    auto managedOnly = r.one();
    EXPECT_TRUE(managedOnly.managedOnly);
    ASSERT_EQ(managedOnly.workingRegistrations().size(), 1u);
    EXPECT_EQ(managedOnly.workingRegistrations()[0].scope, Scope::managed);

    // The user file's switch reaches every root.
    testsupport::writeFile(r.home + "/.claude/settings.json", R"({"disableAllHooks": true})");
    for (const auto& s : r.evaluate({r.root, other})) EXPECT_TRUE(s.workingRegistrations().empty()) << s.root;
}

TEST(QevInjectHook, UnreadableFilesAreReportedAndAnUnreadableManagedFileSwitchesOff) {
    Roots r;
    const std::string other = testsupport::TestEnv::current().root + "/other";
    fs::create_directories(other);
    // A truncated managed file and a folder in place of the user file are the two unreadable
    // inputs.
    testsupport::writeFile(r.managed, "{\"hooks\": ");
    fs::create_directories(r.home + "/.claude/settings.json");  // a folder where the file should be
    for (const auto& s : r.evaluate({r.root, other})) {
        // Both are reported for every root, managed file first.
        EXPECT_EQ(s.unreadableSettings, (std::vector<std::string>{r.managed, r.home + "/.claude/settings.json"}));
        // An unreadable managed file switches hooks off on its own. An unreadable user file does
        // not.
        EXPECT_EQ(s.disabledBy, std::vector<std::string>{r.managed});
    }
    EXPECT_EQ(QevInjectHook::readSettings(r.managed).reason, "JSON parse error at byte 10: unexpected end");
    EXPECT_EQ(QevInjectHook::readSettings(r.home + "/.claude/settings.json").reason, "cannot read");
    // A file that does not exist is reported as missing, not as unreadable.
    EXPECT_EQ(QevInjectHook::readSettings(r.root + "/nothing.json").kind, QevInjectHook::SettingsFile::Kind::missing);
}

TEST(QevInjectHook, ALinkedSettingsFileIsReadAsTheAgentReadsIt) {
    Roots r;
    script(r.home + "/" + kName, 0644);
    testsupport::writeFile(r.home + "/dotfiles/claude.json", settingsWith("UserPromptSubmit", {"bash ~/" + kName}));
    fs::create_directories(r.home + "/.claude");
    // The user settings path is a symlink, which is followed to its target.
    fs::create_symlink(r.home + "/dotfiles/claude.json", r.home + "/.claude/settings.json");
    EXPECT_EQ(r.one().workingRegistrations().size(), 1u);
    // A pipe in its place is not waited on.
    ::unlink((r.home + "/.claude/settings.json").c_str());
    // A FIFO in place of the file is reported as unreadable rather than blocking the read.
    ASSERT_EQ(::mkfifo((r.home + "/.claude/settings.json").c_str(), 0600), 0);
    EXPECT_EQ(r.one().unreadableSettings, std::vector<std::string>{r.home + "/.claude/settings.json"});
}

TEST(QevInjectHook, NoRootsReadsNoProjectFile) {
    Roots r;
    // With no roots, the evaluator returns no statuses at all.
    EXPECT_TRUE(r.evaluate({}).empty());
}
