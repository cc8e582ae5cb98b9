#include <gtest/gtest.h>

// The keychain's own header reads libsecret's unstable path calls too.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/keychain/secret_library.h"
#include "qevkit/foundation/keychain/secret_service_failure.h"
#include "support/keyring/silent_secret_service.h"
#include "support/team/private_session_bus.h"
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

// Each libsecret or GDBus error the keyring gives becomes the failure the
// user reads about; the call's own deadline makes any error "not answering".
// libsecret is opened when the keyring is first reached, not at start; a
// missing one is named with the loader's reason.
TEST(SecretServiceKeychain, ItsLibraryLoadsWhenFirstAskedForOrItsAbsenceIsNamed) {
    const auto& library = qevkit::secretLibrary();
    ASSERT_TRUE(library) << library.error();
    EXPECT_EQ(&library, &qevkit::secretLibrary());
    EXPECT_EQ(library->secret_error_get_quark(), SECRET_ERROR);
    EXPECT_EQ(library->g_dbus_error_quark(), G_DBUS_ERROR);
    const auto missing = qevkit::SecretLibrary::open("libsecret-absent.so.0");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("libsecret-absent.so.0 could not be loaded: ", 0), 0u) << missing.error();
}

TEST(SecretServiceKeychain, ErrorsMapToTheirFailure) {
    using Kind = qevkit::KeychainFailure::Kind;
    struct Case {
        GQuark domain;
        int code;
        bool timedOut;
        Kind kind;
    };
    const Case cases[] = {
        {G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, false, Kind::noKeyring},
        {G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER, false, Kind::noKeyring},
        {G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND, false, Kind::noKeyring},
        {G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, false, Kind::notAnswering},
        {G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT, false, Kind::notAnswering},
        {G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT, false, Kind::notAnswering},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, false, Kind::notAnswering},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, false, Kind::notAnswering},
        {SECRET_ERROR, SECRET_ERROR_IS_LOCKED, false, Kind::dismissed},
        {G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, false, Kind::refused},
        {SECRET_ERROR, SECRET_ERROR_PROTOCOL, false, Kind::refused},
        {SECRET_ERROR, SECRET_ERROR_PROTOCOL, true, Kind::notAnswering},
    };
    for (const Case& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "from the keyring");
        EXPECT_EQ(qevkit::secretServiceFailureKind(error, c.timedOut), c.kind)
            << g_quark_to_string(c.domain) << " " << c.code << " " << c.timedOut;
        g_error_free(error);
    }
    EXPECT_EQ(qevkit::secretServiceFailureKind(nullptr, false), Kind::refused);
}

// A keyring that owns its name and never answers: each call gives up after
// its own short time and says the keyring is not answering, instead of
// sitting through D-Bus's 25 s twice over.
TEST(SecretServiceKeychain, AKeyringThatNeverAnswersIsNotAnsweringWithinTheTimeOut) {
    testsupport::PrivateSessionBus bus(testsupport::TestEnv::current().root, false);
    if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not start a session bus here";
    testsupport::SilentSecretService silent(bus.address());
    ASSERT_TRUE(silent.owned());
    const qevkit::SecretServiceKeychain keychain(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const auto present = keychain.contains(kKeychainTestName);
    const auto read = keychain.readEarliest(kKeychainTestName);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(present);
    EXPECT_EQ(present.error().kind, qevkit::KeychainFailure::Kind::notAnswering) << present.error().message;
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, qevkit::KeychainFailure::Kind::notAnswering) << read.error().message;
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

// Two calls at once each wait out their own time, side by side: the second
// does not queue behind the first.
TEST(SecretServiceKeychain, ASecondCallDoesNotWaitBehindAHungOne) {
    testsupport::PrivateSessionBus bus(testsupport::TestEnv::current().root, false);
    if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not start a session bus here";
    testsupport::SilentSecretService silent(bus.address());
    ASSERT_TRUE(silent.owned());
    const qevkit::SecretServiceKeychain keychain(std::chrono::milliseconds(600));
    const auto started = std::chrono::steady_clock::now();
    auto first = std::async(std::launch::async, [&] { return keychain.contains(kKeychainTestName); });
    auto second = std::async(std::launch::async, [&] { return keychain.contains({"com.example.test", "other"}); });
    const auto one = first.get();
    const auto two = second.get();
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(one);
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error().kind, qevkit::KeychainFailure::Kind::notAnswering);
    EXPECT_LT(elapsed, std::chrono::milliseconds(1100));
}

}  // namespace
