/*
 * Covers TeamKeyDistribution and TeamRoster against StandInTeamCloud, whose devices carry roles
 * and key pairs alongside the wrapped keys, current epoch and rotation count. DistributionFixture
 * builds a TeamCloudClient over loopback HTTP and an in-memory keychain, reads back which epochs a
 * device holds, and records a device's public key as confirmed. Tests show an owner seeding the
 * first epoch while a member is refused, and partial unwraps reported with a saved count. They
 * also cover refusal when the current epoch is missing, sharing only to confirmed devices with
 * unchanged keys, and roster rows and revoke rights.
 */
#include "qevkit/team/cloud/team_key_distribution.h"

#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_confirmed_devices.h"
#include "qevkit/team/cloud/team_roster.h"
#include "support/team/stand_in_team_cloud.h"

namespace {

using qevkit::TeamCloudClient;
using qevkit::TeamCloudClientError;
namespace Distribution = qevkit::TeamKeyDistribution;
using DistErrorKind = qevkit::TeamCloudClientError::Kind;

struct DistributionFixture {
    testsupport::StandInTeamCloud team;
    testsupport::LoopbackTeamCloudHttp http;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    qevkit::KeychainPrimitives calls = qevkit::KeychainPrimitives::over(keychain);

    DistributionFixture() { team.cloud.start(); }
    TeamCloudClient client() { return TeamCloudClient::over(http, calls); }
    // The load result is dereferenced, so this assumes the vault read succeeds.
    std::vector<std::int64_t> heldEpochs(const qevkit::TeamDeviceCredentials& c) {
        std::vector<std::int64_t> out;
        const auto held = qevkit::TeamKeyVault::load(c.endpoint, c.teamId, client().keyVault);
        for (const auto& m : *held) out.push_back(m.keyEpoch);
        return out;
    }
    void confirm(const testsupport::StandInTeamCloud::Device& d, const std::string& key) {
        ASSERT_TRUE(qevkit::TeamConfirmedDevices::confirm(team.cloud.endpoint(), "team", {{d.id, key}}, calls));
    }
};

TEST(TeamKeyDistribution, OwnerSeedsMemberIsRefused) {
    DistributionFixture f;
    auto& owner = f.team.addDevice("owner", "Owner");
    auto& member = f.team.addDevice("member", "member");
    // A member with nothing to fetch gets teamKeyUnavailable, and no rotation starts.
    const auto memberKeys = Distribution::teamKeyMaterials(f.client(), f.team.credentialsOf(member));
    EXPECT_EQ(memberKeys.error().kind, DistErrorKind::teamKeyUnavailable);
    EXPECT_EQ(f.team.rotations, 0);

    // The owner, holding nothing, seeds epoch 1 in one rotation, wrapped to itself only.
    const auto seeded = Distribution::teamKeyMaterials(f.client(), f.team.credentialsOf(owner));
    ASSERT_TRUE(seeded) << seeded.error().message();
    ASSERT_EQ(seeded->size(), 1u);
    EXPECT_EQ((*seeded)[0].keyEpoch, 1);
    EXPECT_EQ(f.team.rotations, 1);
    ASSERT_EQ(f.team.wrapped.size(), 1u);
    EXPECT_EQ(f.team.wrapped[0].deviceId, "owner");
    // Held now: nothing more is unwrapped or written.
    EXPECT_EQ(Distribution::teamKeyMaterials(f.client(), f.team.credentialsOf(owner))->size(), 1u);
    EXPECT_EQ(f.team.rotations, 1);
}

TEST(TeamKeyDistribution, UnwrapsWhatItCanAndReportsPartSaves) {
    DistributionFixture f;
    auto& device = f.team.addDevice("dev", "member");
    auto& other = f.team.addDevice("other", "member");
    const auto credentials = f.team.credentialsOf(device);
    // Epochs 1 to 5 open for dev, epoch 6 is not base64, and epoch 7 is wrapped to another device,
    // so five keys can be saved.
    for (std::int64_t epoch = 1; epoch <= 5; ++epoch) f.team.wrapTo(device, epoch, std::string(32, char('a' + epoch)));
    f.team.wrapped.push_back({6, "dev", "not base64!"});
    f.team.wrapTo(other, 7, std::string(32, 'o'));  // opens for the other device only
    int saves = 0;
    auto refusing = f.client();
    const auto plainWrite = refusing.keyVault.write;
    // The third save fails as locked. Two of five are saved, and the epochs then held are 4 and 5,
    // so saving runs newest first.
    refusing.keyVault.write = [&](const std::string& account, const std::string& bytes) {
        if (++saves == 3)
            return std::expected<void, TeamCloudClientError>(std::unexpected(
                TeamCloudClientError::keychainStatus(DistErrorKind::teamKeyKeychain, qevkit::KeychainStatus::locked)));
        return plainWrite(account, bytes);
    };
    const auto partly = Distribution::teamKeyMaterials(refusing, credentials);
    ASSERT_FALSE(partly);
    EXPECT_EQ(partly.error(), TeamCloudClientError::partlySaved(2, 5, qevkit::KeychainStatus::locked));
    EXPECT_EQ(f.heldEpochs(credentials), (std::vector<std::int64_t>{4, 5}));

    // A second run fills in 1 to 3; the last key is epoch 5's, 32 bytes of 'a' plus 5, which is
    // 'f'.
    const auto all = Distribution::teamKeyMaterials(f.client(), credentials);
    ASSERT_TRUE(all);
    EXPECT_EQ(f.heldEpochs(credentials), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(all->back().rawKey, std::string(32, 'f'));
}

TEST(TeamKeyDistribution, ACurrentEpochNotHeldWithNothingToFetch) {
    DistributionFixture f;
    auto& device = f.team.addDevice("dev", "member");
    const auto credentials = f.team.credentialsOf(device);
    // Epochs 1 and 2 are held locally, but the current epoch is 3 and nothing is wrapped for dev,
    // so the key is unavailable.
    for (std::int64_t epoch : {1, 2})
        ASSERT_TRUE(qevkit::TeamKeyVault::save({credentials.endpoint, "team", epoch, std::string(32, 'k')},
                                               f.client().keyVault));
    f.team.currentEpoch = 3;
    EXPECT_EQ(Distribution::teamKeyMaterials(f.client(), credentials).error().kind, DistErrorKind::teamKeyUnavailable);
}

TEST(TeamKeyDistribution, ShareGoesOnlyToConfirmedDevicesWithAFreshKey) {
    DistributionFixture f;
    auto& owner = f.team.addDevice("owner", "owner");
    auto& confirmed = f.team.addDevice("confirmed", "member");
    auto& unconfirmed = f.team.addDevice("unconfirmed", "member");
    auto& changed = f.team.addDevice("changed", "member");
    auto& revoked = f.team.addDevice("revoked", "member");
    // confirmed and revoked are confirmed with their real keys, changed with a different key, and
    // unconfirmed not at all.
    f.confirm(confirmed, confirmed.keys.publicKey);
    f.confirm(changed, qevkit::TeamCrypto::newKeyPair()->publicKey);
    f.confirm(revoked, revoked.keys.publicKey);
    const auto ownerCredentials = f.team.credentialsOf(owner);

    // A member calling share is refused with a 403 that names the owner role.
    const auto admin = Distribution::shareCurrentTeamKey(f.client(), f.team.credentialsOf(confirmed));
    EXPECT_EQ(admin.error(), TeamCloudClientError::http(403, "Only a Team owner can distribute the team key"));

    ASSERT_TRUE(Distribution::teamKeyMaterials(f.client(), ownerCredentials));  // seeds epoch 1
    // Index 4 is the fifth device added, revoked, now marked revoked after its confirmation.
    f.team.devices[4].revokedAt = 99;
    const auto shared = Distribution::shareCurrentTeamKey(f.client(), ownerCredentials);
    ASSERT_TRUE(shared) << shared.error().message();
    // The new epoch 2 reaches owner and confirmed only; unconfirmed and changed are listed in the
    // result, revoked in neither list.
    EXPECT_EQ(*shared, (qevkit::TeamKeyDistributionResult{2, 2, {"unconfirmed"}, {"changed"}}));
    std::set<std::string> reached;
    for (const auto& w : f.team.wrapped)
        if (w.epoch == 2) reached.insert(w.deviceId);
    EXPECT_EQ(reached, (std::set<std::string>{"owner", "confirmed"}));

    // The owner now holds two distinct raw keys, and the confirmed member fetches the newer one.
    const auto held = *qevkit::TeamKeyVault::load(ownerCredentials.endpoint, "team", f.client().keyVault);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_NE(held[0].rawKey, held[1].rawKey);
    const auto memberKeys = Distribution::teamKeyMaterials(f.client(), f.team.credentialsOf(confirmed));
    ASSERT_TRUE(memberKeys);
    EXPECT_EQ(memberKeys->back().rawKey, held[1].rawKey);
    (void)unconfirmed;
    (void)changed;
}

TEST(TeamRoster, RowsAndRevocation) {
    DistributionFixture f;
    auto& owner = f.team.addDevice("owner", "owner");
    f.team.addDevice("gone", "member").revokedAt = 5;
    // The owner's row is first and the revoked device second, with its revokedAt kept.
    const auto roster = qevkit::TeamRoster::teamRoster(f.http, f.team.credentialsOf(owner));
    ASSERT_TRUE(roster);
    ASSERT_EQ(roster->size(), 2u);
    EXPECT_EQ((*roster)[1].revokedAt, 5);
    EXPECT_EQ((*roster)[0].lastSeenAt, std::nullopt);
    // 24 characters is 20 hex digits in groups of four plus four spaces, as in the Fingerprints
    // test.
    EXPECT_EQ((*roster)[0].fingerprint.size(), 24u);
    EXPECT_EQ(f.team.cloud.received().back().get_param_value("teamId"), "team");

    auto member = f.team.credentialsOf(owner);
    // The role check ignores case, so member and MEMBER are both refused.
    for (const char* role : {"member", "MEMBER"}) {
        member.role = role;
        EXPECT_EQ(qevkit::TeamRoster::revokeDevice(f.http, member, "x").error(),
                  TeamCloudClientError::http(403, "Only a Team owner or admin can revoke devices"));
    }
}

TEST(TeamRoster, Fingerprints) {
    // A 64-byte key gives five groups of four hex digits, while AAAA, which decodes to 3 bytes,
    // gives an empty fingerprint.
    EXPECT_EQ(qevkit::TeamRoster::fingerprintOf(qevkit::Base64::encode(std::string(64, '\0'))),
              "f5a5 fd42 d16a 2030 2798");
    EXPECT_EQ(qevkit::TeamRoster::fingerprintOf("AAAA"), "");
}

}  // namespace
