/*
 * Checks that the operational hygiene hook handed to the event bus runs for the first folder the
 * bus starts watching and not for later ones. Both repos hold a log of exactly logMaxBytes, a size
 * that gets rotated. A rotated first log next to an untouched second one therefore shows that the
 * hook ran once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/files/folder_watching.h"
#include "qevkit/review/eventbus/qev_event_bus.h"
#include "qevkit/review/hygiene/qev_operational_hygiene.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

namespace {

// Watches nothing: only the bus's once-only upkeep is under test here.
class NoWatching final : public FolderWatching {
public:
    // Returns no watch object, so no change callback can fire during the test.
    std::unique_ptr<FolderWatch> watch(const std::string&, OnChange) override { return nullptr; }
};

}  // namespace

TEST(EventBusHygiene, TheFirstWatchedFolderIsKeptTidyOnce) {
    const std::string root = testsupport::TestEnv::current().root;
    const std::string first = root + "/first";
    const std::string second = root + "/second";
    for (const auto& repo : {first, second})
        testsupport::writeFile(repo + "/.qev/logs/qev.log", std::string(QevOperationalHygiene::logMaxBytes, 'x'));

    auto clock = std::make_shared<ManualClock>();
    ManualScheduler scheduler(clock);
    // The hook is bound to the shared clock and passed as the bus's fourth constructor argument.
    QevEventBus bus(scheduler, *clock, std::make_unique<NoWatching>(), QevOperationalHygiene::eventBusHook(clock));
    bus.startWatching(first + "/.qev/findings");
    bus.startWatching(second + "/.qev/findings");

    EXPECT_TRUE(fs::exists(first + "/.qev/logs/qev.log.1"));
    EXPECT_FALSE(fs::exists(second + "/.qev/logs/qev.log.1"));
}
