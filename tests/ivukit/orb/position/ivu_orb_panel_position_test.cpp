/*
 * Checks the file store for the orb panel position: JSON saved under the test data folder, read
 * back into Stored, rewritten only when something changes, and set aside when the file cannot be
 * loaded. Each store gets a manual clock fixed at the test time, which names the set-aside files.
 * The tests watch the file's inode to tell whether a save really wrote. The store's static
 * helpers, the arrangement key and clamp, are checked with tables of screen frames.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "ivukit/orb/position/ivu_orb_panel_position.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

namespace fs = std::filesystem;

std::string positionFolder() { return testsupport::TestEnv::current().root + "/data/Vantorel/ivu"; }

// Every store uses the same folder and a clock fixed at testsupport::kNow, so the names of
// set-aside files are predictable.
IvuOrbPanelPosition positionStore() {
    return IvuOrbPanelPosition(positionFolder(), std::make_shared<qevkit::ManualClock>(testsupport::kNow));
}

// The inode number changes with every atomic replacement: a write happened.
ino_t positionInode(const std::string& path) {
    // lstat reads the path itself rather than a link's target, and a missing file gives 0.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Collects the files that a failed load was moved to, matched by their name prefix.
std::vector<std::string> positionAsideFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(positionFolder())) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("orb-position.json.unreadable-")) names.push_back(name);
    }
    return names;
}

TEST(IvuOrbPanelPosition, SavesCompactSortedJsonAndReadsItBack) {
    // A missing file loads as an empty Stored. A save writes the keys in sorted order with no
    // spaces and records the point both for its arrangement and as last. The file is left readable
    // and writable by its owner only (0600).
    const auto store = positionStore();
    EXPECT_EQ(store.load(), IvuOrbPanelPosition::Stored{});
    store.save({120, -40.5}, "0,0,1512,982");
    EXPECT_EQ(testsupport::readFile(store.filePath()),
              R"({"byArrangement":{"0,0,1512,982":{"x":120,"y":-40.5}},"last":{"x":120,"y":-40.5}})");
    struct stat st {};
    ASSERT_EQ(::stat(store.filePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    IvuOrbPanelPosition::Stored expected;
    expected.byArrangement["0,0,1512,982"] = {120, -40.5};
    expected.last = IvuPoint{120, -40.5};
    EXPECT_EQ(store.load(), expected);
}

TEST(IvuOrbPanelPosition, AnEqualPointWritesOnceAndANewArrangementStillWrites) {
    const auto store = positionStore();
    store.save({10, 20}, "a");
    const auto first = positionInode(store.filePath());
    // Saving the same point for the same arrangement keeps the inode, so nothing was written.
    store.save({10, 20}, "a");
    EXPECT_EQ(positionInode(store.filePath()), first);
    // Equal to `last`, but new for this arrangement.
    store.save({10, 20}, "b");
    EXPECT_NE(positionInode(store.filePath()), first);
    EXPECT_EQ(store.load().byArrangement.size(), 2u);

    const auto before = positionInode(store.filePath());
    // Points with an infinite or NaN coordinate are dropped without writing, even for a new
    // arrangement.
    store.save({std::numeric_limits<double>::infinity(), 3}, "a");
    store.save({1, std::numeric_limits<double>::quiet_NaN()}, "c");
    EXPECT_EQ(positionInode(store.filePath()), before);
}

TEST(IvuOrbPanelPosition, AModeChangeKeepsTheRestAndLaterSavesKeepTheMode) {
    const auto store = positionStore();
    store.save({5, 6}, "k");
    auto stored = store.load();
    // write stores the whole record, mode included. A later save changes the point but keeps the
    // mode, which is written as the raw word br.
    stored.mode = IvuOrbPlacement::bottomRight;
    ASSERT_TRUE(store.write(stored));
    store.save({7, 8}, "k");
    const auto reread = store.load();
    EXPECT_EQ(reread.mode, IvuOrbPlacement::bottomRight);
    EXPECT_EQ(reread.last, (IvuPoint{7, 8}));
    EXPECT_EQ(reread.byArrangement.at("k"), (IvuPoint{7, 8}));
    EXPECT_NE(testsupport::readFile(store.filePath()).find(R"("mode":"br")"), std::string::npos);
}

TEST(IvuOrbPanelPosition, AFileThatDoesNotLoadIsSetAsideBeforeTheNextWrite) {
    const std::string bad = R"({"byArrangement":{"k":{"x":1,"y":2}},"mode":"bottomRight"})";
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string asideBytes;  // what the set-aside file holds
    };
    // One byte over maxBytes is enough to make the file fail to load.
    const std::string oversized = std::string(IvuOrbPanelPosition::maxBytes + 1, ' ');
    const std::string outside = testsupport::TestEnv::current().root + "/elsewhere.json";
    const std::string good = R"({"byArrangement":{"k":{"x":1,"y":2}}})";
    const Row rows[] = {
        {"unknown mode", [&](const std::string& p) { testsupport::writeFile(p, bad); }, bad},
        {"over 1 MiB", [&](const std::string& p) { testsupport::writeFile(p, oversized); }, oversized},
        {"no byArrangement", [](const std::string& p) { testsupport::writeFile(p, R"({"last":{"x":1,"y":2}})"); },
         R"({"last":{"x":1,"y":2}})"},
        {"a point without y",
         [](const std::string& p) { testsupport::writeFile(p, R"({"byArrangement":{"k":{"x":1}}})"); },
         R"({"byArrangement":{"k":{"x":1}}})"},
        {"not JSON", [](const std::string& p) { testsupport::writeFile(p, "{"); }, "{"},
        {"a link",
         [&](const std::string& p) {
             testsupport::writeFile(outside, good);
             ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0);
         },
         good},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty folder, so only that row's set-aside file is found.
        fs::remove_all(positionFolder());
        fs::create_directories(positionFolder());
        const auto store = positionStore();
        row.make(store.filePath());
        // Each of these files loads as empty, including a link to a well-formed file. The next
        // save moves the bad file aside under a name stamped with the clock's time, then writes a
        // fresh file.
        EXPECT_EQ(store.load(), IvuOrbPanelPosition::Stored{});

        store.save({3, 4}, "k");
        const auto aside = positionAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside.front(), "orb-position.json.unreadable-2027-01-15T08:00:00Z");
        EXPECT_EQ(testsupport::readFile(positionFolder() + "/" + aside.front()), row.asideBytes);
        EXPECT_EQ(store.load().last, (IvuPoint{3, 4}));
    }
    // The link's target was never written through.
    EXPECT_EQ(testsupport::readFile(outside), good);
}

TEST(IvuOrbPanelPosition, TheArrangementKeyIgnoresScreenOrderAndVisibleFrames) {
    const IvuRect laptop{0, 0, 1512, 982};
    const IvuRect left{-1920, 0, 1920, 1080};
    // The key lists the screen frames in sorted order, so their order does not matter. Frames are
    // joined by semicolons with each value truncated toward zero, and no screens give an empty
    // key.
    EXPECT_EQ(IvuOrbPanelPosition::arrangement({laptop, left}), "-1920,0,1920,1080;0,0,1512,982");
    EXPECT_EQ(IvuOrbPanelPosition::arrangement({left, laptop}), "-1920,0,1920,1080;0,0,1512,982");
    // Fractions are dropped toward zero.
    EXPECT_EQ(IvuOrbPanelPosition::arrangement({{-0.5, 10.9, 1511.7, 981.2}}), "0,10,1511,981");
    EXPECT_EQ(IvuOrbPanelPosition::arrangement({}), "");
}

TEST(IvuOrbPanelPosition, ClampPicksTheNearestFrameAndPinsAWideWindow) {
    const IvuRect a{0, 0, 1000, 800};
    const IvuRect b{1200, 0, 1000, 800};
    const IvuSize window{100, 100};
    struct Row {
        const char* name;
        IvuPoint origin;
        IvuSize size;
        std::vector<IvuRect> frames;
        IvuPoint expected;
    };
    // clamp moves the window into the nearest frame. At 1080 the window's right edge, 1180, is 180
    // past the first frame but only 120 short of the second, so x becomes 1200. At 960 it is 60
    // past the first frame and lands at 900. A tie at 1050 keeps whichever frame is listed first.
    // A window wider than its frame is pinned to the frame's origin, and with no frames the origin
    // comes back unchanged.
    const Row rows[] = {
        {"no frames", {5000, -70}, window, {}, {5000, -70}},
        {"inside stays", {300, 200}, window, {a, b}, {300, 200}},
        {"gap, nearer the right", {1080, 300}, window, {a, b}, {1200, 300}},
        {"gap, nearer the left", {960, 300}, window, {a, b}, {900, 300}},
        {"gap, a tie keeps the first", {1050, 300}, window, {b, a}, {1200, 300}},
        {"gap, a tie keeps the first (other order)", {1050, 300}, window, {a, b}, {900, 300}},
        {"below the bottom", {10, -500}, window, {a}, {10, 0}},
        {"wider than the frame", {50, 50}, {290, 302}, {{0, 0, 200, 200}}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IvuOrbPanelPosition::clamp(row.origin, row.size, row.frames), row.expected);
    }
}

}  // namespace
}  // namespace ivukit
