/*
 * Tests the folder listing that every store walker starts from. Listing errors split into a silent
 * missing root or an unreadable one carrying the system's message. A failure is recorded in the
 * shared unreadable list once per path, whichever lister or surface meets it first. A listing
 * keeps hidden names and gives each entry its own attributes rather than those of a link's target.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "qevkit/live/readers/live_monitor.h"
#include "support/live/live_fixture_home.h"
#include "support/test_env.h"

using qevkit::LiveMonitor;
using qevkit::LiveRootListing;
namespace fs = std::filesystem;

namespace {
// Places each name under the current test's own root folder.
std::string pathOf(const std::string& name) { return testsupport::TestEnv::current().root + "/" + name; }
}  // namespace

TEST(LiveRootListing, ClassifiesListingErrors) {
    struct Case {
        std::errc error;
        LiveRootListing expected;
    };
    // Only a missing folder counts as missing. Every other error here, including a path that is a
    // file, becomes unreadable with std::error_code's message as its reason.
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, LiveRootListing::missing()},
        {std::errc::permission_denied,
         LiveRootListing::unreadable(std::make_error_code(std::errc::permission_denied).message())},
        {std::errc::not_a_directory,
         LiveRootListing::unreadable(std::make_error_code(std::errc::not_a_directory).message())},
        {std::errc::too_many_files_open,
         LiveRootListing::unreadable(std::make_error_code(std::errc::too_many_files_open).message())},
    };
    for (const auto& c : cases) EXPECT_EQ(LiveMonitor::classifyListingError(std::make_error_code(c.error)), c.expected);
}

TEST(LiveRootListing, MissingIsSilentUnreadableIsRecordedOncePerPath) {
    LiveMonitor::UnreadableRoots unreadable;
    // A missing root is silent: listRoot reports missing, listEntries gives nullopt, and nothing
    // is recorded.
    EXPECT_EQ(LiveMonitor::listRoot(pathOf("nowhere")), LiveRootListing::missing());
    EXPECT_EQ(LiveMonitor::listEntries(pathOf("nowhere"), "Codex", unreadable), std::nullopt);
    EXPECT_TRUE(unreadable.empty());

    // A store path that is a file cannot be listed.
    testsupport::writeFile(pathOf("store"), "not a folder");
    EXPECT_EQ(LiveMonitor::listEntries(pathOf("store"), "Codex", unreadable), std::nullopt);
    // A second lister on the same path, under another surface, adds no entry. The single record
    // keeps the first surface, "Codex".
    EXPECT_EQ(LiveMonitor::listAttributedEntries(pathOf("store"), "Cursor", unreadable), std::nullopt);
    ASSERT_EQ(unreadable.size(), 1u);
    // The reason is the system message that std::error_code gives for ENOTDIR.
    EXPECT_EQ(unreadable[0], (qevkit::LiveScanReport::UnreadableRoot{pathOf("store"), "Codex", "Not a directory"}));

    if (::getuid() != 0) {  // root reads any folder whatever its mode
        fs::create_directories(pathOf("locked"));
        ::chmod(pathOf("locked").c_str(), 0);
        // The mode is restored before the assert below, so a failing assert cannot leave the
        // folder locked.
        EXPECT_EQ(LiveMonitor::listEntries(pathOf("locked"), "Gemini", unreadable), std::nullopt);
        ::chmod(pathOf("locked").c_str(), 0700);
        ASSERT_EQ(unreadable.size(), 2u);
        EXPECT_EQ(unreadable[1].reason, "Permission denied");
    }

    fs::create_directories(pathOf("empty"));
    // An empty folder gives an empty vector rather than nullopt, which keeps empty and unlistable
    // apart.
    EXPECT_EQ(LiveMonitor::listEntries(pathOf("empty"), "Codex", unreadable), std::vector<std::string>{});
}

TEST(LiveRootListing, ListsHiddenEntriesWithTheirOwnAttributes) {
    const std::string root = pathOf("store");
    testsupport::writeFile(root + "/.hidden", "h");
    testsupport::writeFile(root + "/file.jsonl", "f");
    fs::create_directories(root + "/folder");
    fs::create_symlink(root + "/folder", root + "/folder-link");
    // The link points at a path that does not exist, so it can only be described by its own
    // attributes.
    fs::create_symlink(root + "/gone", root + "/dangling");
    auto when = qevkit::TimePoint{std::chrono::seconds{1'700'000'123}};
    livetest::setMtime(root + "/file.jsonl", when);

    auto names = LiveMonitor::listRoot(root);
    ASSERT_EQ(names.kind, LiveRootListing::Kind::listed);
    auto sorted = names.names;
    std::sort(sorted.begin(), sorted.end());
    // The hidden file is listed, and both links appear under their own names.
    EXPECT_EQ(sorted, (std::vector<std::string>{".hidden", "dangling", "file.jsonl", "folder", "folder-link"}));

    auto [listing, entries] = LiveMonitor::listRootWithAttributes(root);
    ASSERT_EQ(listing.kind, LiveRootListing::Kind::listed);
    // entries runs parallel to listing.names, index for index.
    ASSERT_EQ(entries.size(), listing.names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        EXPECT_EQ(e.name, listing.names[i]);
        // The dangling link still has a date and folder-link is not marked a directory. So
        // attributes come from each entry itself and links are not followed.
        EXPECT_TRUE(e.modificationDate.has_value()) << e.name;
        EXPECT_EQ(e.isDirectory, e.name == "folder") << e.name;
        EXPECT_EQ(e.isSymbolicLink, e.name == "folder-link" || e.name == "dangling") << e.name;
        if (e.name == "file.jsonl") {
            EXPECT_EQ(e.modificationDate, when);
        }
    }
}
