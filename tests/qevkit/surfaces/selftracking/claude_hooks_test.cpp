/*
 * Tests for ensureClaudeHooks, which merges hook entries into a repository's
 * .claude/settings.json. Each test plants a settings file and runs one pass through the fixture's
 * ensure(). It then checks the bytes, inode and modification time on disk, and the number of
 * entries in the shared backups folder. A file the pass can edit is written in a fixed layout,
 * with a backup when a file was already there. One it will not edit is left alone with success,
 * and one it cannot read or parse is left alone with a failure that gives the reason.
 */
#include "qevkit/surfaces/selftracking/claude_hooks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/test_clock.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace track = qevkit::ProjectSelfTrack;
using testsupport::readFile;
using testsupport::writeFile;

using testsupport::kNow;

struct ClaudeHooksTest : ::testing::Test {
    const qevkit::AppPaths& paths = testsupport::TestEnv::current().paths;
    std::string repo = paths.home + "/vantorel";
    std::string settings = repo + "/.claude/settings.json";
    // The places are built from the home folder, the shared paths under the support folder, and
    // std::nullopt for the third member.
    track::HookPlaces places{paths.home, qevkit::SurfacePaths::under(paths.supportFolder), std::nullopt};

    // Only the repository is created, not its .claude folder, so the first test shows ensure()
    // creating that folder.
    void SetUp() override { fs::create_directories(repo); }
    std::expected<void, track::Failure> ensure() { return track::ensureClaudeHooks(repo, places, kNow); }
    // Counts the entries of the backups folder and gives zero when the folder was never made, so a
    // pass that made no backup can be checked without creating the folder.
    std::size_t backups() const {
        const auto folder = places.shared.settingsBackupsFolder;
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(ClaudeHooksTest, AMissingFileIsCreatedOnceWithBothHooks) {
    // Because the repository's own inject script is present, the pass also adds a UserPromptSubmit
    // entry that runs it through bash.
    writeFile(repo + "/scripts/qev-session-inject-hook.sh", "#!/bin/sh\n");
    ASSERT_TRUE(ensure().has_value());
    // These are the exact bytes: a two-space indent, the three events in this order, the marker
    // set to true and a trailing newline.
    const std::string expected = R"({
  "hooks": {
    "Stop": [
      {
        "matcher": "",
        "hooks": [
          {
            "type": "command",
            "command": "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh",
            "timeout": 5
          }
        ]
      }
    ],
    "SubagentStop": [
      {
        "matcher": "",
        "hooks": [
          {
            "type": "command",
            "command": "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh",
            "timeout": 5
          }
        ]
      }
    ],
    "UserPromptSubmit": [
      {
        "matcher": "",
        "hooks": [
          {
            "type": "command",
            "command": "bash \"$CLAUDE_PROJECT_DIR/scripts/qev-session-inject-hook.sh\"",
            "timeout": 5
          }
        ]
      }
    ]
  },
  "_vantorel_self_track": true
}
)";
    EXPECT_EQ(readFile(settings), expected);
    // A second pass over the same disk writes nothing.
    struct stat before {};
    ::stat(settings.c_str(), &before);
    ASSERT_TRUE(ensure().has_value());
    struct stat after {};
    ::stat(settings.c_str(), &after);
    // A replacement through a new file would change the inode, and a write in place would change
    // the nanosecond time, so equal values on both show the second pass wrote nothing.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ClaudeHooksTest, WhatItCannotFullyUnderstandStaysByteForByte) {
    // Each planted file is one the pass will not edit, yet the pass still reports success.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a repeated key", [&] { writeFile(settings, R"({"a":1,"a":2})"); }},
        {"a list", [&] { writeFile(settings, "[]"); }},
        {"hooks not an object", [&] { writeFile(settings, R"({"hooks":[]})"); }},
    };
    for (const auto& [name, plant] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(repo + "/.claude");
        fs::create_directories(repo + "/.claude");
        plant();
        const std::string bytes = readFile(settings);
        EXPECT_TRUE(ensure().has_value());
        EXPECT_EQ(readFile(settings), bytes);
    }
    EXPECT_EQ(backups(), 0u);
}

// A file it cannot read as it stands, or parse, is left alone too, but the
// pass fails with the reason: reported as done, the hooks would seem to be
// in place while they are not.
TEST_F(ClaudeHooksTest, WhatItCannotReadOrParseIsLeftAloneAndSaysWhy) {
    const std::string theirs = paths.home + "/theirs.json";
    writeFile(theirs, R"({"hooks":{}})");
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;
    };
    // Each reason is matched as the start of the description after the path and a space, which
    // leaves the parser's own message for the not-JSON case open. For the cap, six bytes before
    // the run of 'x' and two after make 4194312 bytes, just over 4194304.
    const Case cases[] = {
        {"a link", [&] { fs::create_symlink(theirs, settings); },
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); },
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {"a folder", [&] { fs::create_directories(settings); },
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {"over the cap", [&] { writeFile(settings, "{\"a\":\"" + std::string(4 * 1024 * 1024, 'x') + "\"}"); },
         "left unchanged: it is larger than 4194304 bytes"},
        {"not JSON", [&] { writeFile(settings, "{hooks"); },
         "left unchanged: it is not valid JSON (JSON parse error at byte 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(repo + "/.claude");
        fs::create_directories(repo + "/.claude");
        c.plant();
        struct stat before {};
        // lstat reads the entry itself, so in the link case it is the link, not the file it points
        // to, that must keep its inode, time and size.
        ASSERT_EQ(::lstat(settings.c_str(), &before), 0);
        const auto done = ensure();
        ASSERT_FALSE(done.has_value());
        EXPECT_TRUE(done.error().description.starts_with(settings + " " + c.reason)) << done.error().description;
        struct stat after {};
        ASSERT_EQ(::lstat(settings.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    EXPECT_EQ(readFile(theirs), R"({"hooks":{}})");
    EXPECT_EQ(backups(), 0u);
}

TEST_F(ClaudeHooksTest, ExistingEntriesAndTheUsersOwnHookAreKept) {
    writeFile(repo + "/scripts/qev-session-inject-hook.sh", "#!/bin/sh\n");
    // The user's own settings already run the inject hook, and its script is there.
    const std::string userScript = paths.home + "/bin/qev-session-inject-hook.sh";
    // The user's settings in the home folder register an executable copy of the inject hook, so
    // the pass adds no UserPromptSubmit entry of its own, as checked below.
    writeFile(userScript, "#!/bin/sh\n");
    ::chmod(userScript.c_str(), 0755);
    writeFile(paths.home + "/.claude/settings.json",
              R"({"hooks":{"UserPromptSubmit":[{"hooks":[{"type":"command","command":")" + userScript + R"("}]}]}})");
    // An empty Stop list, a number spelled 1.50 and the marker set to false show that existing
    // entries are kept, that the number keeps its text and that the marker is forced to true.
    const std::string before =
        R"({"model": "opus", "hooks": {"Stop": [], "Other": 1.50}, "_vantorel_self_track": false})";
    writeFile(settings, before);

    ASSERT_TRUE(ensure().has_value());
    const std::string after = readFile(settings);
    EXPECT_NE(after.find("\"Stop\": [],"), std::string::npos) << after;  // left untouched
    EXPECT_NE(after.find("\"Other\": 1.50"), std::string::npos);         // the number as written
    EXPECT_NE(after.find("\"SubagentStop\""), std::string::npos);
    EXPECT_EQ(after.find("UserPromptSubmit"), std::string::npos);
    EXPECT_NE(after.find("\"_vantorel_self_track\": true"), std::string::npos);
    EXPECT_LT(after.find("\"model\""), after.find("\"hooks\""));
    // The file we replaced is kept, byte for byte.
    ASSERT_EQ(backups(), 1u);
    EXPECT_EQ(readFile(fs::directory_iterator(places.shared.settingsBackupsFolder)->path()), before);
}

}  // namespace
