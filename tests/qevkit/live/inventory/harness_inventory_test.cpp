// The harness inventory over a real temporary home.
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/live/inventory/harness_inventory.h"
#include "support/test_clock.h"
#include "support/test_env.h"

using qevkit::HarnessInventory;
using qevkit::HarnessPresence;
namespace fs = std::filesystem;

namespace {

using testsupport::kNow;

// Finds a harness by id and throws when none matches, so an entry missing from the catalog fails
// the test instead of returning a dangling reference.
const HarnessPresence& row(const HarnessInventory& inventory, const std::string& id) {
    for (const auto& h : inventory.harnesses)
        if (h.id == id) return h;
    throw std::runtime_error("no harness " + id);
}

}  // namespace

// An empty inventory reports that it was never captured and counts nothing present, yet still
// builds the summary sentence with both totals at zero.
TEST(HarnessInventory, EmptyIsNeverCapturedAndCountsNothing) {
    const auto empty = HarnessInventory::empty();
    EXPECT_FALSE(empty.wasCaptured());
    EXPECT_EQ(empty.presentCount(), 0);
    EXPECT_EQ(empty.summaryLine(), "0 of 0 harnesses detected on this computer");
}

TEST(HarnessInventory, CapturesEveryCatalogSurfaceWithTheFoldersFoundOnDisk) {
    const std::string home = testsupport::TestEnv::current().home;
    // Cursor: its first two folders; Claude Code through a link; Gemini's
    // only folder is a dangling link; Aider's root is a file.
    fs::create_directories(home + "/.cursor/projects");
    fs::create_directories(home + "/elsewhere/projects");
    fs::create_directories(home + "/.claude");
    fs::create_directory_symlink(home + "/elsewhere/projects", home + "/.claude/projects");
    fs::create_directory_symlink(home + "/gone", home + "/.gemini");
    testsupport::writeFile(home + "/.aider.conf.yml", "model: x\n");

    // The catalog holds 19 harnesses with claude-code first. Capture stamps the given time, which
    // makes wasCaptured true.
    const auto inventory = HarnessInventory::capture(home, kNow);
    ASSERT_EQ(inventory.harnesses.size(), 19u);
    EXPECT_EQ(inventory.harnesses.front().id, "claude-code");
    EXPECT_EQ(inventory.capturedAt, kNow);
    EXPECT_TRUE(inventory.wasCaptured());

    // A link to an existing folder counts as present, while Gemini's dangling link does not. Aider
    // counts as present through a plain file.
    EXPECT_EQ(row(inventory, "claude-code").presentRoots, std::vector<std::string>{home + "/.claude/projects"});
    const auto& cursor = row(inventory, "cursor");
    // Present roots keep catalog order, and the display root is the first present one.
    EXPECT_EQ(cursor.presentRoots, (std::vector<std::string>{home + "/.cursor", home + "/.cursor/projects"}));
    EXPECT_EQ(cursor.displayRoot(), home + "/.cursor");
    EXPECT_FALSE(row(inventory, "gemini").isPresent());
    EXPECT_EQ(row(inventory, "gemini").displayRoot(), home + "/.gemini");
    EXPECT_TRUE(row(inventory, "aider").isPresent());
    // Exactly claude-code, cursor and aider are present, so 3 of 19.
    EXPECT_EQ(inventory.presentCount(), 3);
    EXPECT_EQ(inventory.summaryLine(), "3 of 19 harnesses detected on this computer");

    // The same disk a moment later is another snapshot.
    EXPECT_NE(HarnessInventory::capture(home, kNow + std::chrono::seconds(1)), inventory);
}

// displayRoot gives the first present root, else the first expected root, else an empty string.
// With /h/one and /h/two expected and only /h/two present, it shows /h/two.
TEST(HarnessInventory, DisplayRootPrefersPresentThenExpectedThenNothing) {
    struct Case {
        HarnessPresence presence;
        std::string shown;
    } cases[] = {
        {{"a", "A", {"/h/one", "/h/two"}, {"/h/two"}}, "/h/two"},
        {{"b", "B", {"/h/one", "/h/two"}, {}}, "/h/one"},
        {{"c", "C", {}, {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presence.id);
        EXPECT_EQ(c.presence.displayRoot(), c.shown);
    }
}

// The injected probe is asked exactly once for each expected root across all harnesses, and its
// answers decide presence. Only /nohome/.config/gemini answers yes, so gemini is the single
// present harness, with that one root.
TEST(HarnessInventory, AskTheProbeOncePerExpectedFolder) {
    std::vector<std::string> asked;
    const auto inventory = HarnessInventory::capture("/nohome", kNow, [&](const std::string& path) {
        asked.push_back(path);
        return path == "/nohome/.config/gemini";
    });
    std::size_t expected = 0;
    for (const auto& h : inventory.harnesses) expected += h.roots.size();
    EXPECT_EQ(asked.size(), expected);
    EXPECT_EQ(row(inventory, "gemini").presentRoots, std::vector<std::string>{"/nohome/.config/gemini"});
    EXPECT_EQ(inventory.presentCount(), 1);
}
