/*
 * Tests for commitSettingsWrite and its helpers writeBackup, writeExclusive and backupStamp.
 * commitSettingsWrite replaces a settings file only while the file still holds the bytes the
 * caller read. Before replacing, it copies the old bytes into a backups folder under a name
 * stamped with the write time. The new file keeps the old file's mode, or gets 0644 when it is
 * new, and links at the target or on the way to it are refused. The tests also check that no
 * dot-named temporary is left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qevkit/foundation/files/file_test_support.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/surfaces/settingswrite/qev_inject_hook_installer.h"

using namespace qevkit;
using namespace filetest;
using namespace QevInjectHookInstaller;
namespace fs = std::filesystem;

namespace {

// 2025-01-02 03:04:05 UTC.
const QevInjectHookInstaller::Clock::time_point kWriteTime = QevInjectHookInstaller::Clock::from_time_t(1735787045);

struct Settings {
    std::string repo = filetest::root() + "/repo";
    std::string target = repo + "/.claude/settings.json";
    std::string backups =
        SurfacePaths::under(testsupport::TestEnv::current().paths.supportFolder).settingsBackupsFolder;
    // The number spelled 1E+2 lets the backup check prove that bytes are copied, not parsed and
    // written out again.
    std::string original = "{\n  \"model\": \"opus\",\n  \"cleanupPeriodDays\": 1E+2\n}\n";
    Settings() { testsupport::writeFile(target, original); }

    // before holds what the caller read, or nullopt when it expected no file; the commit compares
    // it with the disk.
    std::expected<void, Refusal> commit(const std::string& bytes, const std::optional<std::string>& before) const {
        return commitSettingsWrite(bytes, target, repo, before, backups, kWriteTime);
    }
    // Dot-named entries in the target's folder or in the backups folder are temporaries that must
    // be gone after each call.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (const auto& dir : {fs::path(target).parent_path().string(), backups})
            if (fs::is_directory(dir))
                for (const auto& e : fs::directory_iterator(dir))
                    if (e.path().filename().string().starts_with(".")) out.push_back(e.path());
        return out;
    }
};

}  // namespace

TEST(QevInjectHookInstaller, CommitsWithAByteIdenticalBackupAndKeepsTheMode) {
    Settings s;
    ::chmod(s.target.c_str(), 0600);
    // The 0600 mode set above is carried to both the new file and its backup, while the backups
    // folder itself is 0700.
    ASSERT_TRUE(s.commit("{\n  \"new\": true\n}\n", s.original));
    EXPECT_EQ(testsupport::readFile(s.target), "{\n  \"new\": true\n}\n");
    EXPECT_EQ(modeOf(s.target), 0600u);
    // The stamp goes between the file's stem and its extension.
    EXPECT_EQ(testsupport::readFile(s.backups + "/settings.20250102T030405Z.json"), s.original);
    EXPECT_EQ(modeOf(s.backups + "/settings.20250102T030405Z.json"), 0600u);
    EXPECT_EQ(modeOf(s.backups), 0700u);
    EXPECT_TRUE(s.temporaries().empty());
    EXPECT_EQ(backupStamp(kWriteTime), "20250102T030405Z");

    // A new file gets 0644 and no backup.
    const std::string local = s.repo + "/.claude/settings.local.json";
    ::umask(077);
    // A 077 umask would strip the group and other bits, yet the new file comes out 0644, so the
    // mode is set explicitly.
    ASSERT_TRUE(commitSettingsWrite("{}\n", local, s.repo, std::nullopt, s.backups, kWriteTime));
    ::umask(022);
    EXPECT_EQ(modeOf(local), 0644u);
    // For settings.local.json the stem is settings.local, so only the last extension follows the
    // stamp.
    ASSERT_TRUE(commitSettingsWrite("{\"a\": 1}\n", local, s.repo, std::string("{}\n"), s.backups, kWriteTime));
    EXPECT_EQ(testsupport::readFile(s.backups + "/settings.local.20250102T030405Z.json"), "{}\n");
}

TEST(QevInjectHookInstaller, ATargetChangedSinceItWasReadIsRefusedAndUntouched) {
    Settings s;
    const std::string editorsVersion = "{\n  \"model\": \"sonnet\"\n}\n";
    testsupport::writeFile(s.target, editorsVersion);  // saved after we read it
    auto r = s.commit("{}\n", s.original);
    ASSERT_FALSE(r);
    // The refusal carries no description, and the editor's bytes stay in place.
    EXPECT_EQ(r.error(), (Refusal{Refusal::Kind::changedDuringWrite, {}}));
    EXPECT_EQ(testsupport::readFile(s.target), editorsVersion);
    // The backup of what we read stays.
    EXPECT_EQ(testsupport::readFile(s.backups + "/settings.20250102T030405Z.json"), s.original);
    EXPECT_TRUE(s.temporaries().empty());

    // Expected nothing, but a file appeared: refused, no backup written.
    const std::string local = s.repo + "/.claude/settings.local.json";
    testsupport::writeFile(local, "{}\n");
    // Expecting no file while one exists is the same kind of refusal, and no backup is written.
    auto appeared = commitSettingsWrite("{\"x\": 1}\n", local, s.repo, std::nullopt, s.backups, kWriteTime);
    ASSERT_FALSE(appeared);
    EXPECT_EQ(appeared.error().kind, Refusal::Kind::changedDuringWrite);
    EXPECT_EQ(testsupport::readFile(local), "{}\n");
    EXPECT_FALSE(fs::exists(s.backups + "/settings.local.20250102T030405Z.json"));
}

TEST(QevInjectHookInstaller, LinksOnTheWayOrAtTheTargetAreRefused) {
    Settings s;
    testsupport::writeFile(filetest::root() + "/dotfiles/settings.json", s.original);
    fs::remove(s.target);
    userLink(filetest::root() + "/dotfiles/settings.json", s.target);
    auto r = s.commit("{}\n", s.original);
    ASSERT_FALSE(r);
    // The link is refused as writeFailed with the path in the message; the link stays, and the
    // file it points to keeps its bytes.
    EXPECT_EQ(r.error(), (Refusal{Refusal::Kind::writeFailed, s.target + " is a link or not a regular file"}));
    EXPECT_TRUE(fs::is_symlink(s.target));
    EXPECT_EQ(testsupport::readFile(filetest::root() + "/dotfiles/settings.json"), s.original);

    const std::string other = filetest::root() + "/other";
    fs::create_directories(other + "/real");
    // Here the .claude folder is the link, so the file would land in real; nothing is created
    // there.
    userLink(other + "/real", other + "/.claude");
    auto through =
        commitSettingsWrite("{}\n", other + "/.claude/settings.json", other, std::nullopt, s.backups, kWriteTime);
    ASSERT_FALSE(through);
    EXPECT_EQ(through.error().kind, Refusal::Kind::writeFailed);
    EXPECT_TRUE(fs::is_empty(other + "/real"));
    EXPECT_TRUE(s.temporaries().empty());
}

TEST(QevInjectHookInstaller, BackupsOfOneSecondTakeTheNextSuffixUpTo63) {
    Settings s;
    auto first = writeBackup("a", s.target, s.backups, kWriteTime);
    // A second backup in the same second takes the suffix ~1 before the extension.
    auto second = writeBackup("b", s.target, s.backups, kWriteTime);
    EXPECT_EQ(first, s.backups + "/settings.20250102T030405Z.json");
    EXPECT_EQ(second, s.backups + "/settings.20250102T030405Z~1.json");
    // The loop adds suffixes 2 to 63, so 64 backups share one second and the 65th fails with the
    // system's "File exists" text.
    for (int i = 2; i <= 63; ++i) ASSERT_TRUE(writeBackup("x", s.target, s.backups, kWriteTime)) << i;
    auto full = writeBackup("y", s.target, s.backups, kWriteTime);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(),
              (Refusal{Refusal::Kind::backupFailed, "cannot place backup in " + s.backups + ": File exists"}));
    // description() gives the kind followed by the quoted message in parentheses.
    EXPECT_EQ(full.error().description(), "backupFailed(\"cannot place backup in " + s.backups + ": File exists\")");
    EXPECT_TRUE(s.temporaries().empty());
    EXPECT_EQ(testsupport::readFile(s.backups + "/settings.20250102T030405Z.json"), "a");

    // A file where the backups folder should be.
    const std::string blocked = filetest::root() + "/blocked";
    testsupport::writeFile(blocked, "");
    EXPECT_EQ(writeBackup("a", s.target, blocked, kWriteTime).error(),
              (Refusal{Refusal::Kind::backupFailed, blocked + " is not a directory"}));
}

TEST(QevInjectHookInstaller, WriteExclusiveNeverReplacesAnything) {
    const std::string dir = filetest::root();
    testsupport::writeFile(dir + "/there", "keep");
    userLink(dir + "/there", dir + "/link");
    // Both a plain file and a link to it count as existing, and the file keeps its bytes.
    EXPECT_FALSE(writeExclusive("new", dir + "/there", 0600));
    EXPECT_FALSE(writeExclusive("new", dir + "/link", 0600));
    EXPECT_EQ(testsupport::readFile(dir + "/there"), "keep");
    ::umask(077);
    // The requested 0755 survives a 077 umask.
    EXPECT_TRUE(writeExclusive("new", dir + "/fresh", 0755));
    ::umask(022);
    EXPECT_EQ(modeOf(dir + "/fresh"), 0755u);
    EXPECT_EQ(testsupport::readFile(dir + "/fresh"), "new");
}
