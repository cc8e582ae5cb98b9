/*
 * Tests TeamDeviceVault, which keeps one keychain item per endpoint and team, plus an index item
 * holding team ids and the active id. DeviceVaultKeyring wraps an InMemoryKeychain so tests can
 * plant raw items under the vault service and read them back, the index included. Tests check
 * account names, order and active team after saves and setActive, moving a legacy per-endpoint
 * item into a team item, and errors for unreadable items, a missing keyring and a bad endpoint.
 * saveUnlocked is always called while vaultLock is held.
 */
#include "qevkit/team/cloud/team_device_vault.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/core/sha256_hex.h"

namespace {

using qevkit::KeychainPrimitives;
using qevkit::TeamDeviceCredentials;
namespace Vault = qevkit::TeamDeviceVault;
namespace Status = qevkit::KeychainStatus;

const std::string kVaultEndpoint = "https://cloud.example.com/api/";

// Every field derives from team, so two calls with the same team compare equal.
TeamDeviceCredentials credentialsFor(const std::string& team, const std::string& endpoint = kVaultEndpoint) {
    return {endpoint, team, "m-" + team, "d-" + team, "member", "tok-" + team, std::string(32, 'k')};
}

struct DeviceVaultKeyring {
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    KeychainPrimitives calls = KeychainPrimitives::over(keychain);

    void put(const std::string& account, const std::string& bytes) {
        keychain->addNew({std::string(Vault::kService), account}, "l", bytes);
    }
    std::vector<std::string> at(const std::string& account) const {
        return keychain->items({std::string(Vault::kService), account});
    }
    // Returns the first item under the index account, or an empty string when there is none.
    std::string index() const {
        const auto items = at(*Vault::account(kVaultEndpoint, std::string(Vault::kIndexTeamId)));
        return items.empty() ? std::string{} : items.front();
    }
};

TEST(TeamDeviceVault, AccountNames) {
    // A team account is the SHA-256 hex of the endpoint without its trailing slash plus "|T"; the
    // legacy account hashes the endpoint alone.
    EXPECT_EQ(Vault::account(kVaultEndpoint, "T"), qevkit::sha256Hex("https://cloud.example.com/api|T"));
    EXPECT_EQ(Vault::legacyAccount(kVaultEndpoint), qevkit::sha256Hex("https://cloud.example.com/api"));
    // Surrounding whitespace is trimmed and a trailing /ready is dropped before hashing; text that
    // is not a URL gives no account.
    EXPECT_EQ(Vault::account(" \n" + kVaultEndpoint + "\n", "T"), Vault::account(kVaultEndpoint, "T"));
    EXPECT_EQ(Vault::account("https://cloud.example.com/api/ready", "T"), Vault::account(kVaultEndpoint, "T"));
    EXPECT_EQ(Vault::account("not a url", "T"), std::nullopt);
}

TEST(TeamDeviceVault, EmptyThenSavedTeams) {
    DeviceVaultKeyring k;
    // An empty keyring is not an error: active holds no credentials and snapshot is default.
    EXPECT_EQ(Vault::active(kVaultEndpoint, k.calls).value(), std::nullopt);
    EXPECT_EQ(Vault::snapshot(kVaultEndpoint, k.calls), Vault::Snapshot{});

    {
        std::lock_guard lock(Vault::vaultLock());
        ASSERT_TRUE(Vault::saveUnlocked(credentialsFor("A"), k.calls));
        ASSERT_TRUE(Vault::saveUnlocked(credentialsFor("B"), k.calls));
    }
    const auto snap = Vault::snapshot(kVaultEndpoint, k.calls);
    // The latest save comes first and becomes active.
    ASSERT_EQ(snap.teams.size(), 2u);
    EXPECT_EQ(snap.teams[0].teamId, "B");
    EXPECT_EQ(snap.teams[1].teamId, "A");
    EXPECT_EQ(snap.active, credentialsFor("B"));

    ASSERT_TRUE(Vault::setActive(kVaultEndpoint, "A", k.calls));
    EXPECT_EQ(Vault::active(kVaultEndpoint, k.calls)->value(), credentialsFor("A"));
    // A team with no item yet: listed and active; reading falls back to the first.
    ASSERT_TRUE(Vault::setActive(kVaultEndpoint, "C", k.calls));
    EXPECT_EQ(nlohmann::json::parse(k.index()), (nlohmann::json{{"teamIds", {"A", "B", "C"}}, {"activeTeamId", "C"}}));
    EXPECT_EQ(Vault::active(kVaultEndpoint, k.calls)->value(), credentialsFor("A"));
    // snapshot lists only teams that have an item, so C is left out and A stands in as active.
    const auto missingActive = Vault::snapshot(kVaultEndpoint, k.calls);
    EXPECT_EQ(missingActive.teams.size(), 2u);
    EXPECT_EQ(missingActive.active, credentialsFor("A"));
}

TEST(TeamDeviceVault, LegacyItemMigration) {
    struct Row {
        const char* name;
        std::optional<std::string> current;  // bytes of the team's current item
        bool legacyRemoved;
    };
    // The legacy item and its .acl-staged copy are removed when the team item ends up readable,
    // and kept when the current item cannot be parsed.
    const Row rows[] = {
        {"legacy only", std::nullopt, true},
        {"beside a readable current item", credentialsFor("L").toJson().dump(), true},
        {"beside an unreadable current item", std::string("{broken"), false},
    };
    for (const auto& row : rows) {
        DeviceVaultKeyring k;
        const auto legacy = *Vault::legacyAccount(kVaultEndpoint);
        k.put(legacy, credentialsFor("L").toJson().dump());
        k.put(legacy + ".acl-staged", credentialsFor("L").toJson().dump());
        if (row.current) k.put(*Vault::account(kVaultEndpoint, "L"), *row.current);
        // Reading the active team is what triggers the migration.
        const auto found = Vault::active(kVaultEndpoint, k.calls);
        EXPECT_EQ(k.at(legacy).empty(), row.legacyRemoved) << row.name;
        EXPECT_EQ(k.at(legacy + ".acl-staged").empty(), row.legacyRemoved) << row.name;
        if (!row.current) {
            ASSERT_TRUE(found && *found) << row.name;
            EXPECT_EQ(**found, credentialsFor("L"));
            // Migrating a legacy-only item also writes an index naming L as the only team and the
            // active one.
            EXPECT_EQ(nlohmann::json::parse(k.index()), (nlohmann::json{{"teamIds", {"L"}}, {"activeTeamId", "L"}}));
        }
        // With an unreadable current item no index is written.
        if (row.current == "{broken") {
            EXPECT_TRUE(k.index().empty()) << row.name;
        }
    }
}

TEST(TeamDeviceVault, UnreadableItems) {
    DeviceVaultKeyring k;
    {
        std::lock_guard lock(Vault::vaultLock());
        ASSERT_TRUE(Vault::saveUnlocked(credentialsFor("A"), k.calls));
    }
    // Overwriting the item with non-JSON makes active fail as deviceKeychainUnreadable, and
    // snapshot reports undecodable with no teams.
    k.keychain->replace({std::string(Vault::kService), *Vault::account(kVaultEndpoint, "A")}, "l", "not json");
    const auto found = Vault::active(kVaultEndpoint, k.calls);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), qevkit::TeamCloudClientError::keychainStatus(
                                 qevkit::TeamCloudClientError::Kind::deviceKeychainUnreadable, Status::undecodable));
    EXPECT_EQ(Vault::snapshot(kVaultEndpoint, k.calls), (Vault::Snapshot{{}, std::nullopt, Status::undecodable}));

    // An unavailable keyring shows as noKeyring both in snapshot and in saveUnlocked.
    k.keychain->setUnavailable(true);
    EXPECT_EQ(Vault::snapshot(kVaultEndpoint, k.calls).unreadable, Status::noKeyring);
    const auto saved = [&] {
        std::lock_guard lock(Vault::vaultLock());
        return Vault::saveUnlocked(credentialsFor("B"), k.calls);
    }();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, qevkit::TeamCloudClientError::Kind::keychain);
    EXPECT_EQ(saved.error().status, Status::noKeyring);
    k.keychain->setUnavailable(false);
    // An ftp endpoint has no account: setActive fails with invalidParameter, while active reports
    // no credentials rather than an error.
    const auto badEndpoint = Vault::setActive("ftp://x", "A", k.calls);
    ASSERT_FALSE(badEndpoint);
    EXPECT_EQ(badEndpoint.error().status, Status::invalidParameter);
    EXPECT_EQ(Vault::active("ftp://x", k.calls).value(), std::nullopt);
}

}  // namespace
