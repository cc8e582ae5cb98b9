/*
 * Tests IvuConsolePlaces: resolving a file name and an optional line against finding candidates,
 * serving one candidate load for ten seconds, and ordering the search roots. PlacesRig writes one
 * real file, supplies two fixed candidates, counts calls to `preferred`, and runs the worker
 * inline over a manual clock and scheduler. Its ask drains the scheduler once and checks that the
 * callback ran.
 */
#include "vantorel/services/assistant/ivu_console_places.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace {

struct PlacesRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::string root = testsupport::TestEnv::current().root + "/shop";
    int preferredAsked = 0;
    std::shared_ptr<vantorel::IvuConsolePlaces> places;

    PlacesRig() {
        testsupport::writeFile(root + "/src/api.ts", "export {}\n");
        vantorel::IvuConsolePlaces::Sources s;
        s.candidates = [this] {
            return std::vector<qevkit::FindingPlaceCandidate>{{root, "src/api.ts", 42}, {root, "src/db.ts", 7}};
        };
        s.installed = [] { return std::vector<qevkit::FindingEditor>{}; };
        // Never offers an editor, and counts each time it is asked.
        s.preferred = [this](const vantorel::IvuConsolePlaces::Resolved&) {
            ++preferredAsked;
            return std::optional<qevkit::FindingEditor>();
        };
        s.clock = clock;
        s.gui = scheduler;
        s.worker = [](std::function<void()> task) { task(); };
        places = std::make_shared<vantorel::IvuConsolePlaces>(s);
    }
    std::optional<vantorel::IvuConsolePlaces::Resolved> ask(const std::string& file, std::optional<std::int64_t> line) {
        std::optional<vantorel::IvuConsolePlaces::Resolved> got;
        bool answered = false;
        places->resolve(file, line, [&](auto r) {
            got = std::move(r);
            answered = true;
        });
        scheduler->runDue();
        EXPECT_TRUE(answered);
        return got;
    }
};

TEST(IvuConsolePlaces, AFileNoFindingNamesGivesNothing) {
    PlacesRig rig;
    EXPECT_EQ(rig.ask("other.ts", std::nullopt), std::nullopt);
    const auto found = rig.ask("api.ts", 42);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, "src/api.ts");
    EXPECT_EQ(found->line, 42);
    EXPECT_EQ(rig.preferredAsked, 1);  // asked once the file resolved; none kept it without an editor
}

TEST(IvuConsolePlaces, OneLoadServesTenSeconds) {
    PlacesRig rig;
    rig.ask("api.ts", std::nullopt);
    // 9 999 ms after the first load is still inside ten seconds, so the second ask reuses that
    // load.
    rig.clock->advance(std::chrono::milliseconds(9'999));
    rig.ask("db.ts", std::nullopt);
    EXPECT_EQ(rig.places->loads(), 1);
    // One more millisecond reaches 10 000 ms, and the next ask loads again.
    rig.clock->advance(std::chrono::milliseconds(1));
    rig.ask("db.ts", std::nullopt);
    EXPECT_EQ(rig.places->loads(), 2);
}

TEST(IvuConsolePlaces, RootsOfTheConfigurationThenTheSharedList) {
    struct Row {
        std::vector<std::string> configured, shared, expected;
    };
    const std::vector<Row> rows{
        {{"/a", "/b"}, {}, {"/a", "/b"}},
        {{"/a"}, {"/c", "/a", "/b"}, {"/a", "/c", "/b"}},
        {{}, {"/c"}, {"/c"}},
    };
    // Configured roots come first in their order, then each shared root not already present. For
    // example, {"/a"} with {"/c", "/a", "/b"} gives {"/a", "/c", "/b"}, and an empty shared list
    // leaves the configured roots unchanged.
    for (const Row& row : rows) EXPECT_EQ(vantorel::IvuConsolePlaces::roots(row.configured, row.shared), row.expected);
}

}  // namespace
