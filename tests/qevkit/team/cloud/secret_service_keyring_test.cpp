/*
 * Runs KeychainVaultStore against the real Secret Service keychain on a private session bus under
 * the test environment's root. The first test runs a write, read, replace and delete cycle with
 * bytes that contain a NUL. The second starts the bus without a keyring and checks that both calls
 * answer noKeyring and that no file under home holds the secret.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "qevkit/team/cloud/keychain_vault_store.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

namespace KeyringStatus = qevkit::KeychainStatus;

// The desktop's keyring for real: gnome-keyring on a bus of the test's own.
TEST(SecretServiceKeyring, WriteReadReplaceDeleteMissing) {
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, true);
    ASSERT_TRUE(bus.ready());
    if (!bus.keyringStarted()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
    // Gives the keyring daemon a moment on the bus before the first call.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto calls = qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>());
    const qevkit::KeychainVaultStore store{"test.vantorel.keyring", "Vantorel test", calls};
    EXPECT_EQ(store.read("acct").status, KeyringStatus::itemNotFound);
    // The seven bytes include a NUL, so the keychain must keep binary data past the first zero
    // byte.
    ASSERT_EQ(store.write("acct", std::string("one\0two", 7)), KeyringStatus::success);
    EXPECT_EQ(store.read("acct").data, std::string("one\0two", 7));  // also rewrites it once, through a staged copy
    // The rewrite done by the first read leaves no staged copy behind.
    EXPECT_EQ(calls.copy({"test.vantorel.keyring", "acct.acl-staged"}).status, KeyringStatus::itemNotFound);
    ASSERT_EQ(store.write("acct", "replaced"), KeyringStatus::success);
    EXPECT_EQ(store.read("acct").data, "replaced");
    // A direct add under the same account is refused as duplicateItem, since the replaced item
    // exists.
    EXPECT_EQ(calls.add({"test.vantorel.keyring", "acct"}, "l", "again"), KeyringStatus::duplicateItem);
    EXPECT_EQ(store.removeWithStaged("acct"), KeyringStatus::success);
    EXPECT_EQ(store.read("acct").status, KeyringStatus::itemNotFound);
}

// A session bus with no Secret Service: "no keyring is running", and no
// file anywhere takes the secret's place.
TEST(SecretServiceKeyring, NoKeyringOnTheBusWritesNothing) {
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, false);
    ASSERT_TRUE(bus.ready());
    auto calls = qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>());
    const qevkit::KeychainVaultStore store{"test.vantorel.keyring", "Vantorel test", calls};
    EXPECT_EQ(store.write("acct", "secret"), KeyringStatus::noKeyring);
    EXPECT_EQ(store.read("acct").status, KeyringStatus::noKeyring);
    // Every regular file under home is read whole and searched for the secret text.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("secret"), std::string::npos) << entry.path();
    }
}

}  // namespace
