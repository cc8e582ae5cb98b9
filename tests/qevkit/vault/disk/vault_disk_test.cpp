/*
 * Exercises VaultDisk, the layer that opens the vault root and reads and writes notes relative to
 * it. It checks the root's permissions, how links are refused, how note paths are split into a
 * folder descriptor and a leaf name, and how stat stamps are taken. It also checks the manifest's
 * load and save round trip, including its failure reasons and read cap, and which files allNotes
 * lists. Each test opens the disk first and then plants files around it with std::filesystem.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/vault/disk/vault_disk.h"
#include "support/file_mode.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

namespace fs = std::filesystem;
using qevkit::VaultDisk;
using qevkit::VaultManifest;

// Nested below data/, so opening the vault also has to create the folder above it.
std::string diskRoot() { return testsupport::TestEnv::current().root + "/data/vault"; }

// Returns nullptr when the open fails, after recording the failure as a non-fatal expectation.
std::unique_ptr<VaultDisk> openDisk(const std::string& root) {
    auto disk = VaultDisk::open(root);
    EXPECT_TRUE(disk.has_value());
    return disk ? std::move(*disk) : nullptr;
}

TEST(VaultDiskTest, TheRootIsMadePrivateAndNeverReachedThroughALink) {
    auto disk = openDisk(diskRoot());
    EXPECT_EQ(testsupport::modeOf(diskRoot()), 0700u);
    const std::string wide = testsupport::TestEnv::current().root + "/wide";
    fs::create_directories(wide);
    ::chmod(wide.c_str(), 0755);
    openDisk(wide);
    EXPECT_EQ(testsupport::modeOf(wide), 0700u);

    const std::string real = testsupport::TestEnv::current().root + "/real";
    const std::string link = vaulttest::userLinkedFolder(real, testsupport::TestEnv::current().root + "/link");
    ASSERT_FALSE(link.empty());
    // The path reaches the vault through a link the user made, so the open fails with ENOTDIR and
    // nothing is created in the real folder.
    const auto refused = VaultDisk::open(testsupport::TestEnv::current().root + "/link/vault");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().error, ENOTDIR);
    EXPECT_FALSE(fs::exists(real + "/vault"));
}

TEST(VaultDiskTest, NotePathsResolveToFoldersWithoutFollowingLinks) {
    auto disk = openDisk(diskRoot());
    // The doubled slash is collapsed, so both notes resolve to the same open descriptor for
    // projects/. A top-level note resolves to the root descriptor, and an empty path or a path of
    // only slashes gives EINVAL.
    const auto a = disk->folder("projects//Alpha.md");
    const auto b = disk->folder("projects/Beta.md");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->fd, b->fd);
    EXPECT_EQ(a->name, "Alpha.md");
    EXPECT_EQ(disk->folder("Index.md")->fd, disk->rootFd());
    EXPECT_EQ(disk->folder("").error().error, EINVAL);
    EXPECT_EQ(disk->folder("//").error().error, EINVAL);

    fs::create_directories(diskRoot() + "/elsewhere");
    fs::create_directory_symlink(diskRoot() + "/elsewhere", diskRoot() + "/linked");
    // A symlinked folder is not followed, so no descriptor comes back for paths under it, and
    // isLinkOrSpecial reports them.
    EXPECT_FALSE(disk->folder("linked/x.md").has_value());
    EXPECT_TRUE(disk->isLinkOrSpecial("linked/x.md"));
    // A missing note is not special; the caller may create it.
    EXPECT_FALSE(disk->isLinkOrSpecial("projects/missing.md"));
    // A folder that happens to end in .md is special, because it is not a regular file.
    fs::create_directories(diskRoot() + "/projects/Folder.md");
    EXPECT_TRUE(disk->isLinkOrSpecial("projects/Folder.md"));
    ASSERT_TRUE(disk->write("projects/Alpha.md", "one"));
    EXPECT_FALSE(disk->isLinkOrSpecial("projects/Alpha.md"));
    EXPECT_EQ(testsupport::modeOf(diskRoot() + "/projects/Alpha.md"), 0600u);
    const auto before = disk->stamp("projects/Alpha.md");
    // Writing the same bytes again still changes the stamp, so a stamp shows that a write
    // happened, not that the content changed.
    ASSERT_TRUE(disk->write("projects/Alpha.md", "one"));
    EXPECT_NE(disk->stamp("projects/Alpha.md"), before);
    EXPECT_FALSE(disk->stamp("projects/none.md"));
}

TEST(VaultDiskTest, TheManifestReadsBackOrSaysWhyNot) {
    auto disk = openDisk(diskRoot());
    // A vault with no manifest file gives Absent rather than Unreadable.
    EXPECT_TRUE(std::holds_alternative<VaultDisk::ManifestRead::Absent>(disk->loadManifest().value));
    const std::string file = diskRoot() + "/.vault-manifest.json";
    struct Case {
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"{}", "the manifest is not a ivu.vault/1 manifest"},
        {R"({"schema":"ivu.vault/2","notes":{}})", "the manifest is not a ivu.vault/1 manifest"},
        {std::string(VaultDisk::kReadCap + 1, ' '), "the manifest is too large"},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(file, c.bytes);
        const auto read = disk->loadManifest();
        const auto* unreadable = std::get_if<VaultDisk::ManifestRead::Unreadable>(&read.value);
        ASSERT_NE(unreadable, nullptr);
        EXPECT_EQ(unreadable->reason, c.reason);
    }
    // "\/" is the JSON escape for "/", so the schema still matches. Padding to exactly kReadCap
    // bytes shows that the cap itself is allowed.
    std::string exact = R"({"schema":"ivu.vault\/1","notes":{},"sourceKey":null})";
    exact += std::string(VaultDisk::kReadCap - exact.size(), ' ');
    testsupport::writeFile(file, exact);
    const auto read = disk->loadManifest();
    ASSERT_NE(read.manifest(), nullptr);
    EXPECT_FALSE(read.manifest()->sourceKey);
    EXPECT_FALSE(read.manifest()->projectNotes);

    VaultManifest manifest;
    manifest.notes["daily/2024-05-01.md"] = {"r", "f", "b", false, "s"};
    manifest.notes["daily/Daily.md"] = {"r", "f", "b", false, "s"};
    manifest.notes["daily/old/2024-05-02.md"] = {"r", "f", "b", true, "s"};
    ASSERT_TRUE(disk->saveManifest(manifest));
    EXPECT_EQ(testsupport::modeOf(file), 0600u);
    // A manifest with no source key saves without the field, rather than writing it as null.
    EXPECT_EQ(testsupport::readFile(file).find("sourceKey"), std::string::npos);
    EXPECT_EQ(*disk->loadManifest().manifest(), manifest);
    // days() lists only dated notes directly under daily/; Daily.md and dated notes in deeper
    // folders are left out.
    EXPECT_EQ(manifest.days(), std::vector<std::string>{"2024-05-01"});

    fs::remove(file);
    // A manifest that is a symlink is refused with a reason, even though its target does not
    // exist.
    fs::create_symlink(diskRoot() + "/elsewhere.json", file);
    const auto linked = disk->loadManifest();
    EXPECT_EQ(std::get<VaultDisk::ManifestRead::Unreadable>(linked.value).reason, "the manifest is not a regular file");
}

TEST(VaultDiskTest, EveryNoteIsListedButHiddenLinkedAndDeepOnes) {
    auto disk = openDisk(diskRoot());
    // notes.txt is not Markdown, and .obsidian is a hidden folder, so neither should be listed.
    for (const char* path : {"Index.md", "daily/2025-03-01.md", "notes.txt", ".obsidian/app.md", "b/a.md"})
        testsupport::writeFile(diskRoot() + "/" + path, "x");
    std::string deep = diskRoot();
    for (int i = 1; i <= 8; ++i) deep += "/d" + std::to_string(i);
    // A note eight folders deep is past the depth limit, while the note seven folders deep is
    // listed.
    testsupport::writeFile(deep + "/deep.md", "x");
    testsupport::writeFile(diskRoot() + "/d1/d2/d3/d4/d5/d6/d7/seven.md", "x");
    fs::create_directories(testsupport::TestEnv::current().root + "/out");
    testsupport::writeFile(testsupport::TestEnv::current().root + "/out/o.md", "x");
    // The out folder is reached only through a directory link inside the vault, so o.md is not
    // listed.
    fs::create_directory_symlink(testsupport::TestEnv::current().root + "/out", diskRoot() + "/out");
    // The list is sorted by byte order, which puts "Index.md" before "b/" and "d1/" before
    // "daily/".
    EXPECT_EQ(disk->allNotes(),
              (std::vector<std::string>{"Index.md", "b/a.md", "d1/d2/d3/d4/d5/d6/d7/seven.md", "daily/2025-03-01.md"}));
}

}  // namespace
