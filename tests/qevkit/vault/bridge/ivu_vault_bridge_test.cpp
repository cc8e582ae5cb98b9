/*
 * Tests IvuVaultBridge, which decides when to ask for a vault compile, and the IvuVaultSetting,
 * IvuVaultStatus and IvuVaultDoors helpers. BridgeHarness builds a bridge from in-memory defaults,
 * a manual clock and a runner. It adds a background hook that counts requests and runs work
 * inline, and a VaultCompileScheduler sink that counts compiles. settled waits for the sink to go
 * idle. The bridge asks for a compile when the caller reports a change, when the day or the
 * assistant name changes, or when forced. It does not ask while the setting is off or when it has
 * no sink.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/vault/bridge/ivu_vault_bridge.h"
#include "qevkit/vault/bridge/ivu_vault_settings.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

using qevkit::IvuVaultBridge;
using qevkit::VaultCompileScheduler;

struct BridgeHarness {
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(vaulttest::at(vaulttest::kNow));
    // Written from the compile callback and read in settled, so it is atomic in case the scheduler
    // calls back on another thread.
    std::atomic<int> compiles = 0;
    // A plain int, because the background hook runs the work inline on the caller's thread.
    int requests = 0;
    std::shared_ptr<VaultCompileScheduler> sink =
        std::make_shared<VaultCompileScheduler>([this](const qevkit::VaultInput&) {
            ++compiles;
            return VaultCompileScheduler::Outcome(qevkit::VaultCompileResult{});
        });

    IvuVaultBridge bridge(bool withSink = true) {
        IvuVaultBridge::Parts parts;
        parts.defaults = &defaults;
        parts.home = testsupport::TestEnv::current().home;
        parts.timeZone = "UTC";
        parts.clock = clock;
        parts.runner = std::make_shared<qevkit::ProcessRunner>(
            qevkit::ProcessRunner::AllowList{testsupport::TestEnv::current().home, {}, {}});
        // Runs the work at once, so each counted request reaches the scheduler synchronously.
        parts.background = [this](std::function<void()> work) {
            ++requests;
            work();
        };
        parts.law = [](qevkit::TimePoint now) {
            return std::pair(qevkit::BylawDocument::defaultDocument(now), qevkit::BylawReachSnapshot::empty());
        };
        if (withSink) parts.sink = sink;
        return IvuVaultBridge(std::move(parts));
    }
    // Requests reach the scheduler, which folds those made during a compile.
    int settled() {
        sink->idle();
        // At least one compile must have run. Requests made during a compile may fold into one, so
        // compiles can be fewer than requests.
        EXPECT_GE(compiles, 1);
        return requests;
    }
};

TEST(IvuVaultBridgeTest, ARequestIsMadeOnlyWhenSomethingItSaysChanged) {
    BridgeHarness h;
    auto bridge = h.bridge();
    const std::vector<std::string> roots{testsupport::TestEnv::current().root + "/w"};
    const auto refresh = [&](bool changed, bool force = false) {
        return bridge.refreshed(changed, roots, {}, {}, IvuVaultBridge::lawKey(2, 3), force);
    };
    // The first refresh always asks; a repeat with the same unchanged inputs asks nothing.
    EXPECT_TRUE(refresh(false));
    EXPECT_FALSE(refresh(false));
    EXPECT_TRUE(refresh(true));
    h.clock->advance(std::chrono::hours(24));  // after midnight
    EXPECT_TRUE(refresh(false));
    // A new assistant name makes the bridge ask again. The name is reset afterwards so later code
    // sees the default.
    qevkit::L10n::shared().setAssistantName(std::string("Nova"));
    EXPECT_TRUE(refresh(false));
    qevkit::L10n::shared().setAssistantName(std::nullopt);
    // Four requests so far: the first call, the change, the new day and the new name.
    EXPECT_EQ(h.settled(), 4);

    const auto key = bridge.lastKey();
    // With the setting off, even a change asks nothing and leaves the last key as it was.
    qevkit::IvuVaultSetting::set(h.defaults, false);
    EXPECT_FALSE(refresh(true));
    EXPECT_EQ(bridge.lastKey(), key);
    qevkit::IvuVaultSetting::set(h.defaults, true);
    EXPECT_TRUE(refresh(false, true));  // turned on from the card: forced
    EXPECT_EQ(h.settled(), 5);
    // A bridge built without a sink asks nothing, even when forced.
    EXPECT_FALSE(h.bridge(false).refreshed(true, roots, {}, {}, "", true));
    // A missing second measurement gives the key "unmeasured".
    EXPECT_EQ(IvuVaultBridge::lawKey(1, std::nullopt), "unmeasured");
}

TEST(IvuVaultSettingsTest, TheSwitchStatusLineAndDoors) {
    qevkit::InMemoryDefaults defaults;
    // The setting is on by default, and only a real false turns it off; the string "no" is
    // ignored.
    EXPECT_TRUE(qevkit::IvuVaultSetting::isOn(defaults));
    defaults.set("ivuVault.enabled", "no");
    EXPECT_TRUE(qevkit::IvuVaultSetting::isOn(defaults));
    defaults.set("ivuVault.enabled", false);
    EXPECT_FALSE(qevkit::IvuVaultSetting::isOn(defaults));

    using Outcome = VaultCompileScheduler::Outcome;
    qevkit::VaultCompileResult written;
    written.written.resize(1234);
    qevkit::VaultCompileResult refused;
    refused.refused = {{"projects/Alpha.md", "Permission denied"}, {"Index.md", "x"}};
    const Outcome failed =
        std::unexpected(qevkit::VaultCompileError{qevkit::VaultCompileError::ManifestNotSaved{"disk full"}});
    // The note count is grouped with commas. Refusals report their count and only the first path
    // with its reason.
    EXPECT_EQ(qevkit::IvuVaultStatus::lineOf(Outcome(written)), "Last update: notes written — 1,234.");
    EXPECT_EQ(qevkit::IvuVaultStatus::lineOf(Outcome(qevkit::VaultCompileResult{})), "Last update: notes written — 0.");
    EXPECT_EQ(qevkit::IvuVaultStatus::lineOf(Outcome(refused)),
              "Last update: notes not written — 2. projects/Alpha.md: Permission denied");
    // A compile error is worded as "not updated", followed by the error's own text.
    EXPECT_EQ(qevkit::IvuVaultStatus::lineOf(failed),
              "The vault was not updated: The vault's manifest was not saved: disk full.");
    qevkit::IvuVaultStatus status;
    EXPECT_EQ(status.line(), "Not updated since Vantorel opened.");

    // The URL percent-encodes the whole path to Index.md, slashes and spaces included.
    EXPECT_EQ(qevkit::IvuVaultDoors::obsidianURL("/tmp/v"), "obsidian://open?path=%2Ftmp%2Fv%2FIndex.md");
    EXPECT_EQ(qevkit::IvuVaultDoors::obsidianURL("/tmp/my vault"),
              "obsidian://open?path=%2Ftmp%2Fmy%20vault%2FIndex.md");
    const std::string root = testsupport::TestEnv::current().root + "/v";
    // While the vault folder does not exist, the open target is its parent. Once the folder
    // exists, the target is its Index.md, even though that file was never created.
    EXPECT_EQ(qevkit::IvuVaultDoors::openTarget(root), testsupport::TestEnv::current().root);
    std::filesystem::create_directories(root);
    EXPECT_EQ(qevkit::IvuVaultDoors::openTarget(root), root + "/Index.md");
}

}  // namespace
