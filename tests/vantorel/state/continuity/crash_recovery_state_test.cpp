// Whether the crash-recovery banner shows: the clean-quit marker, the latest
// handoff brief and the launch verdict.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"
#include "vantorel/state/continuity/crash_recovery_state.h"

using vantorel::CrashRecoveryState;
using vantorel::LaunchVerdict;

namespace {
std::string handoffs() { return testsupport::TestEnv::current().paths.supportFolder + "/handoffs"; }
}  // namespace

TEST(CrashRecoveryState, BannerFromMarkerBriefAndVerdict) {
    enum class Brief { none, text, empty, notUtf8, folder };
    struct Case {
        const char* name;
        std::optional<bool> marker;
        Brief brief;
        LaunchVerdict verdict;
        bool shown;
    } cases[] = {
        {"crash with a brief", std::nullopt, Brief::text, LaunchVerdict::none, true},
        {"marker false with a brief", false, Brief::text, LaunchVerdict::none, true},
        {"clean quit with a brief", true, Brief::text, LaunchVerdict::none, false},
        {"crash without a brief", std::nullopt, Brief::none, LaunchVerdict::none, false},
        {"empty brief", std::nullopt, Brief::empty, LaunchVerdict::none, false},
        {"brief not UTF-8", std::nullopt, Brief::notUtf8, LaunchVerdict::none, false},
        {"a folder where the brief goes", std::nullopt, Brief::folder, LaunchVerdict::none, false},
        {"unmeasured without a brief", true, Brief::none, LaunchVerdict::unmeasured, true},
        {"reboot after a clean quit", true, Brief::none, LaunchVerdict::reboot, true},
        {"died", true, Brief::none, LaunchVerdict::vantorelDied, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sibling folder, handoffs0, handoffs1 and so on, so a brief
        // written for one case is never seen by the next.
        const std::string folder = handoffs() + std::to_string(n++);
        switch (c.brief) {
            case Brief::none: break;
            case Brief::text: testsupport::writeFile(folder + "/latest.md", "# Room\n- agent a\n"); break;
            case Brief::empty: testsupport::writeFile(folder + "/latest.md", ""); break;
            case Brief::notUtf8: testsupport::writeFile(folder + "/latest.md", "\xff\xfe broken"); break;
            // Here latest.md is a directory, so the brief's path exists but cannot be read as a
            // file.
            case Brief::folder: ::mkdir(folder.c_str(), 0700), ::mkdir((folder + "/latest.md").c_str(), 0700); break;
        }
        qevkit::InMemoryDefaults defaults;
        // An absent marker, as in the nullopt cases, stands for a launch after a crash; a stored
        // false is read the same way.
        if (c.marker) defaults.set(CrashRecoveryState::kCleanQuitKey, *c.marker);
        CrashRecoveryState state(defaults, folder);
        state.evaluate(c.verdict);
        EXPECT_EQ(state.showBanner(), c.shown);
        // Whatever was stored, evaluation leaves the marker false, so the next launch is read as a
        // crash unless a clean quit writes it again.
        EXPECT_EQ(defaults.boolean(CrashRecoveryState::kCleanQuitKey), false);  // consumed
    }
}

TEST(CrashRecoveryState, TwoStartsAfterOneCleanQuit) {
    testsupport::writeFile(handoffs() + "/latest.md", "brief");
    qevkit::InMemoryDefaults defaults;
    CrashRecoveryState::markCleanQuit(defaults);
    // The first instance consumes the single clean-quit mark, so the second sees none and, with a
    // brief on disk, shows the banner.
    CrashRecoveryState first(defaults, handoffs());
    first.evaluate(LaunchVerdict::none);
    EXPECT_FALSE(first.showBanner());
    CrashRecoveryState second(defaults, handoffs());
    second.evaluate(LaunchVerdict::none);
    EXPECT_TRUE(second.showBanner());
    EXPECT_EQ(second.latestBrief(), "brief");
}

TEST(CrashRecoveryState, SettingOffLeavesTheMarkerAlone) {
    testsupport::writeFile(handoffs() + "/latest.md", "brief");
    // The setting is read whether stored as a JSON object or as a string holding that object's
    // JSON text; either way the banner stays off even for a died verdict.
    for (const nlohmann::json& stored :
         {nlohmann::json{{"showCrashRecoveryBanner", false}}, nlohmann::json(R"({"showCrashRecoveryBanner":false})")}) {
        qevkit::InMemoryDefaults defaults;
        defaults.set(CrashRecoveryState::kAutoHandoffConfigKey, stored);
        CrashRecoveryState state(defaults, handoffs());
        state.evaluate(LaunchVerdict::vantorelDied);
        EXPECT_FALSE(state.showBanner());
        // With the banner turned off, evaluation does not write the marker at all, so the key
        // stays absent rather than reset to false.
        EXPECT_FALSE(defaults.value(CrashRecoveryState::kCleanQuitKey).has_value());
    }
    qevkit::InMemoryDefaults undecodable;
    undecodable.set(CrashRecoveryState::kAutoHandoffConfigKey, "{not json");
    // A stored value that cannot be decoded does not turn the banner off.
    EXPECT_TRUE(CrashRecoveryState::bannerAllowed(undecodable));
}

// The marker is read at once and reset where it was handed: the banner does
// not wait for the write.
TEST(CrashRecoveryState, TheMarkerIsResetThroughTheRunnerItWasGiven) {
    testsupport::writeFile(handoffs() + "/latest.md", "brief");
    qevkit::InMemoryDefaults defaults;
    CrashRecoveryState::markCleanQuit(defaults);
    CrashRecoveryState state(defaults, handoffs());
    std::vector<std::function<void()>> handed;
    // The runner receives the reset as work to run later; collecting it lets the test check the
    // marker before and after that work runs.
    state.setMarkerResetRunner([&handed](std::function<void()> work) { handed.push_back(std::move(work)); });
    state.evaluate(LaunchVerdict::none);
    EXPECT_FALSE(state.showBanner());
    ASSERT_EQ(handed.size(), 1u);
    // The banner decision was made from the marker read in evaluate, while the stored value stays
    // true until the handed work runs.
    EXPECT_EQ(defaults.boolean(CrashRecoveryState::kCleanQuitKey), true);
    handed.front()();
    EXPECT_EQ(defaults.boolean(CrashRecoveryState::kCleanQuitKey), false);
}
