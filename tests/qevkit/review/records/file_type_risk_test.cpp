/*
 * Tests the rules that decide whether a file may be handed to an opener. refusedByType judges a
 * bare extension against a fixed list, ignoring case. pathExtension takes the extension from a
 * path. check combines the type rule with the file's mode bits, depending on which Opener is
 * asked. Real files with chosen modes are written under the test root, so the verdicts come from
 * what the file system reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qevkit/review/records/file_type_risk.h"
#include "support/test_env.h"

using namespace qevkit;

// Each row pairs an extension with whether refusedByType refuses it. The mixed-case rows show that
// matching ignores case. Unknown kinds such as "weird" and the empty extension are allowed.
TEST(FileTypeRisk, RefusedKindsByExtension) {
    const std::vector<std::pair<std::string, bool>> cases = {
        // The fixed list, in any case.
        {"sh", true},
        {"SH", true},
        {"Sh", true},
        {"App", true},
        {"command", true},
        {"scpt", true},
        {"workflow", true},
        {"terminal", true},
        {"fish", true},
        // Kinds this desktop's opener runs or installs.
        {"desktop", true},
        {"AppImage", true},
        {"run", true},
        {"jar", true},
        {"deb", true},
        {"rpm", true},
        {"snap", true},
        {"flatpakref", true},
        {"flatpakrepo", true},
        {"py", true},
        {"pl", true},
        {"rb", true},
        {"exe", true},
        // Through the type table: packages, bundles, internet locations.
        {"pkg", true},
        {"plugin", true},
        {"webloc", true},
        {"inetloc", true},
        {"url", true},
        {"alias", true},
        {"osax", true},
        {"kext", true},
        // Plain text and unknown kinds.
        {"txt", false},
        {"js", false},
        {"md", false},
        {"json", false},
        {"c", false},
        {"weird", false},
        {"", false},
    };
    // The extension is streamed into each failure, so a failing row names itself.
    for (const auto& [extension, refused] : cases)
        EXPECT_EQ(FileTypeRisk::refusedByType(extension), refused) << extension;
}

// A trailing slash still gives "APP", with its case kept. A name that starts with a dot has no
// extension. A dot that appears only in a folder name gives none. Only the last dot counts, so
// "a.tar.gz" gives "gz", and a trailing dot gives the empty extension.
TEST(FileTypeRisk, PathExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/p/run.sh", "sh"}, {"/p/Tool.APP/", "APP"}, {"/p/Makefile", ""}, {"/p/.bashrc", ""},
        {"/p.d/file", ""},   {"a.tar.gz", "gz"},      {"/p/x.", ""},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(FileTypeRisk::pathExtension(path), extension) << path;
}

// The editor launcher refuses by type alone, while the desktop default also refuses any file that
// carries an execute bit.
TEST(FileTypeRisk, ExecutableFilesAreNotHandedToTheDesktopOpener) {
    using V = FileTypeRisk::Verdict;
    using O = FileTypeRisk::Opener;
    const std::string root = testsupport::TestEnv::current().root;
    struct Case {
        std::string name;
        mode_t mode;
        V editor;
        V desktop;
    };
    // build.sh at 0755 gives refusedType rather than refusedExecutable, so the type rule is
    // checked before the mode bits.
    const std::vector<Case> cases = {
        {"notes.md", 0644, V::allowed, V::allowed},
        {"tool", 0755, V::allowed, V::refusedExecutable},
        {"data.json", 0610, V::allowed, V::refusedExecutable},  // a group execute bit is enough
        {"launcher.desktop", 0644, V::refusedType, V::refusedType},
        {"build.sh", 0755, V::refusedType, V::refusedType},
    };
    for (const auto& c : cases) {
        std::string path = root + "/" + c.name;
        // Every file gets the same script bytes, so each verdict depends only on the name and the
        // mode.
        testsupport::writeFile(path, "#!/bin/sh\necho hi\n");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(FileTypeRisk::check(path, O::editorLauncher), c.editor) << c.name;
        EXPECT_EQ(FileTypeRisk::check(path, O::desktopDefault), c.desktop) << c.name;
    }
    // A link is judged by what it points at, as the opener would follow it.
    std::string link = root + "/readme.txt";
    // By its own name, readme.txt would pass the type rule; it is refused only because its target,
    // tool, is 0755.
    ASSERT_EQ(::symlink((root + "/tool").c_str(), link.c_str()), 0);
    EXPECT_EQ(FileTypeRisk::check(link, O::desktopDefault), V::refusedExecutable);
    // Folders and missing files are the opener's to judge.
    EXPECT_EQ(FileTypeRisk::check(root, O::desktopDefault), V::allowed);
    EXPECT_EQ(FileTypeRisk::check(root + "/missing.txt", O::desktopDefault), V::allowed);
}
