/*
 * Tests the team key vault over an in-memory keychain: saving key material by epoch, loading it
 * back in order, and how bad endpoints, undecodable stored entries and a locked keychain come back
 * as errors. Each vault is built through KeychainPrimitives::over and then
 * KeyVault::Keychain::over, so every call runs all the way from the vault to real keychain items.
 */
#include "qevkit/team/cloud/team_key_vault.h"

#include <gtest/gtest.h>

namespace {

using qevkit::TeamKeyMaterial;
namespace KeyVault = qevkit::TeamKeyVault;
namespace Status = qevkit::KeychainStatus;

const std::string kKeyVaultEndpoint = "https://cloud.example.com";

// Builds material for the shared endpoint and team "team" at the given epoch. The 32-byte raw key
// is filled with one character, so a test can tell a replaced key from the first one.
TeamKeyMaterial materialAt(std::int64_t epoch, char fill = 'k') {
    return {kKeyVaultEndpoint, "team", epoch, std::string(32, fill)};
}

std::vector<std::int64_t> epochsOf(const std::vector<TeamKeyMaterial>& materials) {
    std::vector<std::int64_t> out;
    for (const auto& m : materials) out.push_back(m.keyEpoch);
    return out;
}

TEST(TeamKeyVault, EpochsStaySortedAndOneEach) {
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    const auto vault = KeyVault::Keychain::over(qevkit::KeychainPrimitives::over(keychain));
    EXPECT_TRUE(KeyVault::load(kKeyVaultEndpoint, "team", vault)->empty());
    for (const std::int64_t epoch : {5, 1, 3, 2}) ASSERT_TRUE(KeyVault::save(materialAt(epoch), vault));
    // Saving an epoch that is already stored replaces its key rather than adding a second entry.
    // The load below expects a single 3 at index 2 of the sorted 1, 2, 3, 5, holding the 'n' key.
    ASSERT_TRUE(KeyVault::save(materialAt(3, 'n'), vault));
    auto loaded = KeyVault::load(kKeyVaultEndpoint, "team", vault);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(epochsOf(*loaded), (std::vector<std::int64_t>{1, 2, 3, 5}));
    EXPECT_EQ((*loaded)[2].rawKey, std::string(32, 'n'));
    ASSERT_TRUE(KeyVault::save(materialAt(4), vault));
    EXPECT_EQ(epochsOf(*KeyVault::load(kKeyVaultEndpoint, "team", vault)), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // The account name derived from endpoint and team is expected to be 64 characters long.
    EXPECT_EQ(KeyVault::account(kKeyVaultEndpoint, "team")->size(), 64u);
}

TEST(TeamKeyVault, FailuresLeaveTheEntry) {
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    auto calls = qevkit::KeychainPrimitives::over(keychain);
    const auto vault = KeyVault::Keychain::over(calls);
    const auto statusOf = [](const auto& outcome) { return outcome.error().status; };

    // A non-https endpoint on load and an empty endpoint on save both come back as
    // invalidParameter.
    EXPECT_EQ(statusOf(KeyVault::load("ftp://x", "team", vault)), Status::invalidParameter);
    TeamKeyMaterial bad = materialAt(1);
    bad.endpoint = "";
    EXPECT_EQ(statusOf(KeyVault::save(bad, vault)), Status::invalidParameter);

    const std::string account = *KeyVault::account(kKeyVaultEndpoint, "team");
    // Plants an item at the vault's own service and account whose JSON is an object instead of a
    // list. Both load and save must report undecodable, and the check below shows that the failed
    // save left the item as it was.
    keychain->addNew({std::string(KeyVault::kService), account}, "l", R"({"not":"a list"})");
    EXPECT_EQ(statusOf(KeyVault::load(kKeyVaultEndpoint, "team", vault)), Status::undecodable);
    EXPECT_EQ(statusOf(KeyVault::save(materialAt(1), vault)), Status::undecodable);
    EXPECT_EQ(keychain->items({std::string(KeyVault::kService), account}),
              std::vector<std::string>{R"({"not":"a list"})"});

    // Copies the primitives, then makes copy report locked and update count its writes. A save
    // that cannot read the current entry must fail with the teamKeyKeychain kind carrying the
    // locked status, and must not write at all.
    auto refusing = calls;
    refusing.copy = [](const qevkit::KeychainQuery&) { return qevkit::KeychainCopyResult{Status::locked, {}}; };
    int writes = 0;
    refusing.update = [&](const qevkit::KeychainQuery&, const std::string&) { return ++writes, Status::success; };
    const auto save = KeyVault::save(materialAt(2), KeyVault::Keychain::over(refusing));
    EXPECT_EQ(save.error(), qevkit::TeamCloudClientError::keychainStatus(
                                qevkit::TeamCloudClientError::Kind::teamKeyKeychain, Status::locked));
    EXPECT_EQ(writes, 0);
}

}  // namespace
