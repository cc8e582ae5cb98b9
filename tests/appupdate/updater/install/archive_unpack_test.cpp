/*
 * Tests ArchiveUnpack::unpack, which extracts a tarball into a destination folder and returns
 * false for any archive it refuses. It also tests archiveLibrary, which loads libarchive on
 * demand. Tarballs are built from TarEntry lists with writeTarball under the test environment
 * root. The refusal tests check both the return value and that the destination folder was never
 * created, so a refused archive leaves no partial output.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "appupdate/updater/install/archive_library.h"
#include "appupdate/updater/install/archive_unpack.h"
#include "support/appupdate/release_tarball.h"
#include "support/test_env.h"

namespace {

using testsupport::TarEntry;
using Type = TarEntry::Type;
namespace ArchiveUnpack = appupdate::ArchiveUnpack;

TEST(ArchiveUnpack, UnpacksFilesFoldersAndInsideLinks) {
    const auto root = testsupport::TestEnv::current().root;
    // Links are allowed when they resolve inside the output: share/up climbs one level but lands
    // in bin. Mode 0755 gives the program owner execute, which the last check reads back.
    testsupport::writeTarball(root + "/ok.tgz", {{"bin", Type::folder, "", 0755},
                                                 {"bin/vantorel", Type::file, "program", 0755},
                                                 {"bin/vl", Type::link, "vantorel"},
                                                 {"share/a/b.txt", Type::file, "deep"},
                                                 {"share/up", Type::link, "../bin/vantorel"}});
    ASSERT_TRUE(ArchiveUnpack::unpack(root + "/ok.tgz", root + "/out"));
    EXPECT_EQ(testsupport::readFile(root + "/out/bin/vantorel"), "program");
    EXPECT_EQ(std::filesystem::read_symlink(root + "/out/bin/vl"), "vantorel");
    EXPECT_EQ(testsupport::readFile(root + "/out/share/a/b.txt"), "deep");
    EXPECT_EQ(std::filesystem::status(root + "/out/bin/vantorel").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
}

TEST(ArchiveUnpack, RefusesHostileArchivesBeforeWritingAnything) {
    const auto root = testsupport::TestEnv::current().root;
    struct Case {
        const char* name;
        std::vector<TarEntry> entries;
        ArchiveUnpack::Limits limits;
    };
    // Each case should cause one refusal. The kinds are paths that climb out, absolute paths,
    // links pointing outside, hard links, FIFOs and setuid bits. Two more exceed Limits, whose
    // first field is read here as the entry count and second as total bytes: three entries against
    // 2, and 10 content bytes against 9.
    const std::vector<Case> cases = {
        {"climb", {{"bin/ok", Type::file, "x"}, {"../x", Type::file, "escaped"}}, {}},
        {"deep-climb", {{"a/../../x", Type::file, "escaped"}}, {}},
        {"absolute", {{"/tmp/x", Type::file, "escaped"}}, {}},
        {"link-out", {{"etc", Type::link, "/etc"}}, {}},
        {"link-climb", {{"a/b", Type::link, "../../x"}}, {}},
        {"hard-link", {{"bin/ok", Type::file, "x"}, {"bin/hard", Type::hardLink, "bin/ok"}}, {}},
        {"fifo", {{"pipe", Type::fifo}}, {}},
        {"setuid", {{"bin/su", Type::file, "x", 04755}}, {}},
        {"entries", {{"a", Type::file, "1"}, {"b", Type::file, "2"}, {"c", Type::file, "3"}}, {2, 1000}},
        {"bytes", {{"a", Type::file, "12345"}, {"b", Type::file, "67890"}}, {100, 9}},
    };
    for (const auto& c : cases) {
        const std::string tarball = root + "/" + c.name + ".tgz";
        const std::string out = root + "/out-" + c.name;
        testsupport::writeTarball(tarball, c.entries);
        EXPECT_FALSE(ArchiveUnpack::unpack(tarball, out, c.limits)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // No case may have written its escaping file next to the output folders.
    EXPECT_FALSE(std::filesystem::exists(root + "/x"));
    testsupport::writeFile(root + "/garbage.tgz", "not an archive");
    EXPECT_FALSE(ArchiveUnpack::unpack(root + "/garbage.tgz", root + "/out-garbage"));
}

TEST(ArchiveUnpack, AWriteNeverPassesThroughALink) {
    const auto root = testsupport::TestEnv::current().root;
    std::filesystem::create_directories(root + "/elsewhere");
    // The link itself stays inside, but a later entry tries to write through it.
    testsupport::writeTarball(
        root + "/through.tgz",
        {{"dir", Type::folder, "", 0755}, {"lnk", Type::link, "dir"}, {"lnk/x", Type::file, "y"}});
    // The link "lnk" itself points inside, but writing "lnk/x" would go through it, so the whole
    // archive is expected to be refused.
    EXPECT_FALSE(ArchiveUnpack::unpack(root + "/through.tgz", root + "/out"));
    EXPECT_FALSE(std::filesystem::exists(root + "/out/dir/x"));
}

}  // namespace

// libarchive is opened by the first unpacking, not at start; without it the
// unpacking says which library is missing and writes nothing.
TEST(ArchiveLibrary, LoadedWhenFirstAskedForOrItsAbsenceNamed) {
    const auto& library = appupdate::archiveLibrary();
    ASSERT_TRUE(library) << library.error();
    // Repeated calls return the same object, so the library is loaded at most once.
    EXPECT_EQ(&library, &appupdate::archiveLibrary());
    // libarchive calls go through the loaded library's function table rather than direct linking.
    archive* reader = library->read_new();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(library->read_support_format_tar(reader), ARCHIVE_OK);
    library->read_free(reader);

    const auto missing = appupdate::ArchiveLibrary::open("libarchive-absent.so.13");
    ASSERT_FALSE(missing);
    // rfind with position 0 is a prefix test: the error must begin with the library name and
    // "could not be loaded: ".
    EXPECT_EQ(missing.error().rfind("libarchive-absent.so.13 could not be loaded: ", 0), 0u) << missing.error();
}
