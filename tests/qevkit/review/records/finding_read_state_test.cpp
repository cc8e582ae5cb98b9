/*
 * Tests FindingReadStore, which keeps the set of read findings as one JSON file, and the
 * FindingReadState and FindingReadKey it works with. load turns the file into a measured set or
 * into a notMeasured reason. markRead loads the file, adds a key and writes the result back,
 * returning either the new state or a Failure. A damaged file is moved aside under a suffixed name
 * so the next mark can start afresh. A file with another schema, a file over the byte cap, a link,
 * a FIFO or a folder is left in place and makes every later mark fail. Keys come from a finding's
 * trimmed fingerprint, or else from a hash of its fields.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/review/records/finding_read_state.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

namespace {

// Keeps the permission bits together with the setuid, setgid and sticky bits. The stat result is
// not checked, so a failed stat yields 0 from the zeroed struct.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Finds the copies that the store moved aside, which keep the store's name followed by the
// ".unreadable-" prefix. directory_iterator gives no order, so callers only count them or read
// one.
std::vector<std::string> asideFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("finding-read.json.unreadable-"))
            names.push_back(entry.path().string());
    return names;
}

}  // namespace

// The default store lives under the home's .local/share, in a folder named after the product
// rather than in the support folder itself.
TEST(FindingReadState, DefaultStoreSitsBesideTheSupportFolder) {
    const auto& env = testsupport::TestEnv::current();
    auto store = FindingReadStore::defaultStore(env.paths);
    EXPECT_EQ(store.path(), env.home + "/.local/share/QEV Pipeline/finding-read.json");
}

// Marks are made in the order b2, a9, b1, but the file lists them sorted by record and then by
// finding. Object keys are also written in sorted order.
TEST(FindingReadState, RoundTrip) {
    const auto& env = testsupport::TestEnv::current();
    auto store = FindingReadStore::defaultStore(env.paths);
    FindingReadKey b2{"rec-b", "f2"}, a9{"rec-a", "f9"}, b1{"rec-b", "f1"};

    // A store with no file yet loads as a measured empty set, not as notMeasured, so an unmarked
    // key reads as unread.
    auto empty = store.load();
    EXPECT_EQ(empty, FindingReadState::measured({}));
    EXPECT_EQ(empty.mark(a9), FindingReadMark::unread);

    // The first mark creates the folder at 0700 and the file at 0600.
    ASSERT_TRUE(store.markRead(b2));
    std::string folder = env.home + "/.local/share/QEV Pipeline";
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store.path()), 0600u);
    ASSERT_TRUE(store.markRead(a9));
    auto last = store.markRead(b1);
    ASSERT_TRUE(last);
    EXPECT_EQ(testsupport::readFile(store.path()),
              R"({"read":[{"finding":"f9","record":"rec-a"},{"finding":"f1","record":"rec-b"},)"
              R"({"finding":"f2","record":"rec-b"}],"schema":"qev.read/1"})");

    // Marking again writes nothing and returns the same set.
    auto stampBefore = fs::last_write_time(store.path());
    // The file's write time is unchanged, so marking a key that is already present skips the
    // rewrite.
    auto again = store.markRead(b1);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *last);
    EXPECT_EQ(fs::last_write_time(store.path()), stampBefore);

    auto loaded = store.load();
    EXPECT_EQ(loaded, *last);
    EXPECT_EQ(loaded.mark(a9), FindingReadMark::read);
    EXPECT_EQ(loaded.mark({"rec-a", "f1"}), FindingReadMark::unread);

    // Other member orders and extra members read the same.
    testsupport::writeFile(
        store.path(), R"({"schema":"qev.read/1","extra":1,"read":[{"record":"rec-a","finding":"f9","note":"x"}]})");
    // Unknown members such as "extra" and "note" are ignored, and the order of members does not
    // matter.
    EXPECT_EQ(store.load(), FindingReadState::measured({a9}));
}

// A well-formed store one row past the read cap.
std::string overCapStore() {
    // Rows r0, r1 and so on are appended until the row text alone exceeds kByteCap. The wrapper
    // only adds more, so the whole file is past the cap while every row stays well formed.
    std::string rows;
    for (int n = 0; rows.size() <= FindingReadStore::kByteCap; ++n)
        rows += (n ? "," : "") + std::string(R"({"record":"r)") + std::to_string(n) + R"(","finding":"f"})";
    return R"({"schema":"qev.read/1","read":[)" + rows + "]}";
}

// For every bad file, load gives notMeasured with a reason, mark reports notMeasured for any key,
// and markRead fails as unreadable with that same reason.
TEST(FindingReadState, BadFilesAreNotMeasuredAndNeverOverwritten) {
    const std::string root = testsupport::TestEnv::current().root;
    struct Case {
        std::string name;
        std::string bytes;  // written as the file
        std::string reason;
        bool movedAside;
    };
    // A newer schema is kept in place, like the over-cap file, while bytes that are not a
    // qev.read/1 store are moved aside. An empty file counts as unreadable rather than as an empty
    // set.
    const std::vector<Case> cases = {
        {"otherSchema", R"({"schema":"qev.read/2","read":[]})", "the read-state store is not qev.read/1", false},
        {"notJson", "{not json", "the read-state store is not qev.read/1", true},
        {"emptyObject", "{}", "the read-state store is not qev.read/1", true},
        {"readNotArray", R"({"schema":"qev.read/1","read":{}})", "the read-state store is not qev.read/1", true},
        {"numericFinding", R"({"schema":"qev.read/1","read":[{"record":"r","finding":7}]})",
         "the read-state store has a malformed row", true},
        {"empty", "", "the read-state store could not be read", true},
        // Good read state, only too much of it to read: kept in place, so a
        // later mark cannot start afresh and turn every read finding unread.
        {"validOverCap", overCapStore(), "the read-state store could not be read", false},
    };
    for (const auto& c : cases) {
        std::string folder = root + "/" + c.name;
        // Each case gets its own folder, so one case's aside files never show up in another's
        // count.
        FindingReadStore store(folder + "/finding-read.json");
        testsupport::writeFile(store.path(), c.bytes);

        EXPECT_EQ(store.load(), FindingReadState::notMeasured(c.reason)) << c.name;
        EXPECT_EQ(store.load().mark({"r", "f"}), FindingReadMark::notMeasured) << c.name;
        auto marked = store.markRead({"r", "f"});
        ASSERT_FALSE(marked) << c.name;
        EXPECT_EQ(marked.error(), (FindingReadStore::Failure{FindingReadStore::Failure::Kind::unreadable, c.reason}));

        auto aside = asideFiles(folder);
        if (c.movedAside) {
            // The damaged file is kept whole under another name, and the
            // next mark starts a fresh store.
            ASSERT_EQ(aside.size(), 1u) << c.name;
            EXPECT_EQ(testsupport::readFile(aside[0]), c.bytes) << c.name;
            // After the move, the store starts from an empty set, so the fresh state holds only
            // the new key.
            auto fresh = store.markRead({"r", "f"});
            ASSERT_TRUE(fresh) << c.name;
            EXPECT_EQ(*fresh, FindingReadState::measured({{"r", "f"}}));
        } else {
            // Where nothing is moved, the failed mark leaves the file byte for byte as it was.
            EXPECT_TRUE(aside.empty()) << c.name;
            EXPECT_EQ(testsupport::readFile(store.path()), c.bytes) << c.name;
        }
    }
}

// A folder at the store's place makes load and markRead both fail, and the folder is left as it
// is.
TEST(FindingReadState, FoldersLinksAndSpecialFilesInThePlace) {
    const std::string root = testsupport::TestEnv::current().root;
    FindingReadStore folderStore(root + "/f/finding-read.json");
    fs::create_directories(folderStore.path());
    EXPECT_EQ(folderStore.load(), FindingReadState::notMeasured("the read-state store is a folder"));
    EXPECT_FALSE(folderStore.markRead({"r", "f"}));
    EXPECT_TRUE(fs::is_directory(folderStore.path()));

    // A link, even to a good store, and a FIFO are not read (and never block).
    std::string good = root + "/good.json";
    testsupport::writeFile(good, R"({"read":[],"schema":"qev.read/1"})");
    FindingReadStore linkStore(root + "/l/finding-read.json");
    fs::create_directories(root + "/l");
    // The link's target is a valid store, yet load still refuses it. Loading the FIFO returns
    // instead of waiting for a writer.
    ASSERT_EQ(::symlink(good.c_str(), linkStore.path().c_str()), 0);
    EXPECT_EQ(linkStore.load(), FindingReadState::notMeasured("the read-state store could not be read"));
    FindingReadStore fifoStore(root + "/p/finding-read.json");
    fs::create_directories(root + "/p");
    ASSERT_EQ(::mkfifo(fifoStore.path().c_str(), 0600), 0);
    EXPECT_EQ(fifoStore.load(), FindingReadState::notMeasured("the read-state store could not be read"));
    // The failed mark through the link leaves the target's bytes untouched.
    EXPECT_FALSE(linkStore.markRead({"r", "f"}));
    EXPECT_EQ(testsupport::readFile(good), R"({"read":[],"schema":"qev.read/1"})");
    // Neither is moved aside: the link and the FIFO stay where they were.
    EXPECT_FALSE(fifoStore.markRead({"r", "f"}));
    EXPECT_TRUE(fs::is_symlink(linkStore.path()));
    EXPECT_TRUE(fs::is_fifo(fifoStore.path()));
    EXPECT_TRUE(asideFiles(root + "/l").empty());
    EXPECT_TRUE(asideFiles(root + "/p").empty());
}

// The fingerprint "  fp-1\n" is trimmed to "fp-1" and used as the key. A whitespace-only
// fingerprint counts as absent, so it falls back to the same field hash that a missing fingerprint
// gets.
TEST(FindingReadState, KeysComeFromFingerprintsOrTheFindingsSource) {
    QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Unchecked index";
    item.detail = "d";
    item.file = "a.c";
    item.line = 42;
    item.fingerprint = "  fp-1\n";
    EXPECT_EQ(FindingReadKey::of("rec", item), (FindingReadKey{"rec", "fp-1"}));

    item.fingerprint = " \n";
    auto blank = FindingReadKey::of("rec", item);
    item.fingerprint.reset();
    auto none = FindingReadKey::of("rec", item);
    EXPECT_EQ(blank, none);
    // SHA-256 of "HIGH␟Unchecked index␟d␟␟␟a.c␟42".
    EXPECT_EQ(none.finding, "be078d2e59ebc48222f64bfbd2c95c3a9b4aba44ed558cf2faec6ddd202ee0ee");
}
