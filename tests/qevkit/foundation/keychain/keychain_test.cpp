#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "qevkit/foundation/keychain/keychain.h"
#include "support/test_env.h"

namespace {

const qevkit::KeychainItemName kKeychainTestName{"com.example.test", "key"};

TEST(InMemoryKeychain, AddNeverReplacesAndReadTakesTheEarliest) {
    qevkit::InMemoryKeychain keychain;
    EXPECT_EQ(keychain.readEarliest(kKeychainTestName).value(), std::optional<std::string>{});
    ASSERT_TRUE(keychain.addNew(kKeychainTestName, "label", "first"));
    ASSERT_TRUE(keychain.addNew(kKeychainTestName, "label", "second"));
    EXPECT_EQ(keychain.readEarliest(kKeychainTestName).value(), std::optional<std::string>("first"));
    EXPECT_EQ(keychain.items(kKeychainTestName).size(), 2u);
    EXPECT_EQ(keychain.readEarliest({"com.example.test", "other"}).value(), std::optional<std::string>{});
}

TEST(InMemoryKeychain, WithoutAKeyringEveryCallFails) {
    qevkit::InMemoryKeychain keychain;
    keychain.setUnavailable(true);
    EXPECT_EQ(keychain.readEarliest(kKeychainTestName).error().kind, qevkit::KeychainFailure::Kind::noKeyring);
    EXPECT_FALSE(keychain.addNew(kKeychainTestName, "label", "bytes"));
    keychain.setUnavailable(false);
    EXPECT_TRUE(keychain.items(kKeychainTestName).empty());
}

// A session bus that is not there: the keyring cannot be reached, and both
// calls say so instead of falling back to anything else.
TEST(SecretServiceKeychain, WithoutASessionBusReportsNoKeyring) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-test-bus", 1);
    qevkit::SecretServiceKeychain keychain;
    auto read = keychain.readEarliest(kKeychainTestName);
    auto added = keychain.addNew(kKeychainTestName, "label", std::string(32, '\x01'));
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, qevkit::KeychainFailure::Kind::noKeyring);
    EXPECT_FALSE(read.error().message.empty());
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().kind, qevkit::KeychainFailure::Kind::noKeyring);
}

// A session bus of the test's own with no keyring on it: the Secret Service
// is not there to answer, which is again no keyring.
TEST(SecretServiceKeychain, ABusWithoutAKeyringReportsNoKeyring) {
    // No activatable services on it: a keyring installed on this computer
    // would otherwise be started on the first call. The policy is the
    // session bus's own: without its receive rule the bus answers nothing,
    // not even the connection's greeting, and every call waits out its
    // 25 s time-out instead of hearing that no keyring is there.
    const std::string config = testsupport::TestEnv::current().root + "/bare-bus.conf";
    testsupport::writeFile(
        config, "<busconfig><type>session</type><listen>unix:tmpdir=" + testsupport::TestEnv::current().root +
                    "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    FILE* started = ::popen(
        ("dbus-daemon --config-file=" + config + " --fork --print-address=1 --print-pid=1 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(started);
    char address[512] = {};
    char pid[32] = {};
    const bool read = std::fgets(address, sizeof address, started) && std::fgets(pid, sizeof pid, started);
    ::pclose(started);
    if (!read) GTEST_SKIP() << "dbus-daemon could not start a session bus here";
    std::string bus(address);
    bus.erase(bus.find_last_not_of("\n") + 1);
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    qevkit::SecretServiceKeychain keychain;
    auto result = keychain.readEarliest(kKeychainTestName);
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::kill(static_cast<pid_t>(std::atol(pid)), SIGTERM);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, qevkit::KeychainFailure::Kind::noKeyring) << result.error().message;
}

}  // namespace
