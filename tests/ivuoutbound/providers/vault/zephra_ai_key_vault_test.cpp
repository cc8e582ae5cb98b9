/*
 * Tests the key vault that keeps each provider's key and sign-in record in keyring items named by
 * provider. The vault sits on a keychain backend: usually the keyring backend over an in-memory or
 * session keyring, or else a scripted backend that forces a status for one item, a key-only
 * backend without record support, or a backend that hangs. The tests fix how keys are trimmed, how
 * a pasted key and a sign-in replace each other, and how the order of writes decides what survives
 * a failure. They also fix how keyring statuses map to key statuses, and that a silent or hung
 * keyring yields a not-answering result within a bounded wait instead of holding up other calls.
 */
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "qevkit/providers/connection/zephra_ai_connection.h"
#include "support/keyring/silent_secret_service.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

using ivuoutbound::ZephraAIKeyVault;
using ivuoutbound::ZephraAIVaultError;
using qevkit::ZephraAIKeyStatus;
using qevkit::ZephraAIProvider;
namespace VaultStatus = qevkit::KeychainStatus;

std::shared_ptr<qevkit::InMemoryKeychain> vaultMemoryKeyring() { return std::make_shared<qevkit::InMemoryKeychain>(); }

// Builds the vault's usual backend over any keychain, whether in memory or the session's.
std::shared_ptr<ivuoutbound::ZephraAIKeyringBackend> vaultBackendOver(std::shared_ptr<qevkit::Keychain> keyring) {
    return std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(std::move(keyring)));
}

// The keyring in memory with a status forced for one item's calls: a
// locked keyring, or a write that fails after others succeeded.
class ScriptedVaultBackend final : public ivuoutbound::ZephraAIKeychainBackend {
public:
    // Calls pass through to a real backend over the given keyring unless a forced status is mapped
    // for the item's service name.
    explicit ScriptedVaultBackend(std::shared_ptr<qevkit::Keychain> keyring) : real_(vaultBackendOver(keyring)) {}
    // Keyed by service name, so forcing ai.zephra.oauth.openrouter touches the record but not the
    // key.
    std::map<std::string, std::int32_t> failSave, failRead, failRemove, failStatus;
    std::int32_t status(const std::string& s, const std::string& a) override {
        return failStatus.contains(s) ? failStatus[s] : real_->status(s, a);
    }
    std::int32_t save(const std::string& b, const std::string& s, const std::string& a) override {
        return failSave.contains(s) ? failSave[s] : real_->save(b, s, a);
    }
    std::int32_t remove(const std::string& s, const std::string& a) override {
        return failRemove.contains(s) ? failRemove[s] : real_->remove(s, a);
    }
    qevkit::KeychainCopyResult read(const std::string& s, const std::string& a) override {
        if (failRead.contains(s)) return {failRead[s], std::nullopt};
        return real_->read(s, a);
    }
    std::int32_t saveWithFacts(const std::string& b, const std::string& f, const std::string& s,
                               const std::string& a) override {
        // Writing a record with facts obeys the same forced save failures as a plain save.
        return failSave.contains(s) ? failSave[s] : real_->saveWithFacts(b, f, s, a);
    }
    // Facts reads are never forced.
    qevkit::KeychainCopyResult facts(const std::string& s, const std::string& a) override { return real_->facts(s, a); }

private:
    std::shared_ptr<ivuoutbound::ZephraAIKeyringBackend> real_;
};

// Only the three calls a key-only backend needs.
class KeyOnlyVaultBackend final : public ivuoutbound::ZephraAIKeychainBackend {
public:
    int writes = 0;
    // Every item reads as not found, and every write succeeds and is counted; the record and facts
    // calls are left to the base class.
    std::int32_t status(const std::string&, const std::string&) override { return VaultStatus::itemNotFound; }
    std::int32_t save(const std::string&, const std::string&, const std::string&) override { return ++writes, 0; }
    std::int32_t remove(const std::string&, const std::string&) override { return ++writes, 0; }
};

// Item names are given as service and account; the key and the sign-in record of one provider are
// separate items.
const qevkit::KeychainItemName kOpenRouterKey{"ai.zephra.key.openrouter", "zephraai"};
const qevkit::KeychainItemName kOpenRouterRecord{"ai.zephra.oauth.openrouter", "zephraai"};

// Builds a connection from the vault alone: any readable facts count as a renewable record without
// expiry, and the current wall clock is passed in.
qevkit::ZephraAIConnection vaultConnectionOf(const ZephraAIKeyVault& vault, ZephraAIProvider p) {
    const auto facts = vault.recordFacts(p);
    const auto record = facts.status == VaultStatus::success
                            ? qevkit::ZephraAIOAuthRecordStatus::present(std::nullopt, true)
                            : qevkit::ZephraAIOAuthRecordStatus::none();
    return qevkit::ZephraAIConnection::derive(vault.status(p), record, std::chrono::system_clock::now());
}

TEST(ZephraAIKeyVault, PastedKeysAreTrimmedAndReplaceABrowserSignIn) {
    auto keyring = vaultMemoryKeyring();
    ZephraAIKeyVault vault(vaultBackendOver(keyring));
    using Via = qevkit::ZephraAIConnection::Via;

    // Input of only whitespace is refused as empty, and nothing is saved.
    EXPECT_EQ(vault.savePastedKey(" \n\t ", ZephraAIProvider::openrouter),
              std::unexpected(ZephraAIVaultError::empty()));
    EXPECT_EQ(vault.status(ZephraAIProvider::openrouter), ZephraAIKeyStatus::notSaved());

    // The token is trimmed before it is saved, and the refresh text goes into the record item.
    ASSERT_TRUE(vault.saveSignIn(" tok-1\n", R"({"expires":null})", "refresh", ZephraAIProvider::openrouter));
    EXPECT_EQ(keyring->items(kOpenRouterKey), std::vector<std::string>{"tok-1"});
    EXPECT_EQ(keyring->items(kOpenRouterRecord), std::vector<std::string>{"refresh"});
    EXPECT_EQ(vaultConnectionOf(vault, ZephraAIProvider::openrouter),
              qevkit::ZephraAIConnection::connected(Via::browser, std::nullopt));

    // A no-break space is trimmed as well; saving a pasted key removes the sign-in record, so the
    // connection changes from browser to key.
    ASSERT_TRUE(vault.savePastedKey("\u00a0 sk-or-pasted \n", ZephraAIProvider::openrouter));
    EXPECT_EQ(keyring->items(kOpenRouterKey), std::vector<std::string>{"sk-or-pasted"});
    EXPECT_TRUE(keyring->items(kOpenRouterRecord).empty());
    EXPECT_EQ(vaultConnectionOf(vault, ZephraAIProvider::openrouter),
              qevkit::ZephraAIConnection::connected(Via::key, std::nullopt));
    EXPECT_EQ(vault.readKey(ZephraAIProvider::openrouter),
              (ZephraAIKeyVault::Read{ZephraAIKeyVault::Read::Kind::key, "sk-or-pasted"}));

    // save keeps a record; remove takes the key only; forget takes both, and forgetting nothing succeeds.
    ASSERT_TRUE(vault.saveSignIn("tok-2", "{}", "", ZephraAIProvider::openrouter));
    // A plain save replaces the key but leaves the record written by saveSignIn, which holds the
    // empty refresh text.
    ASSERT_TRUE(vault.save("k3", ZephraAIProvider::openrouter));
    EXPECT_EQ(keyring->items(kOpenRouterRecord), std::vector<std::string>{""});
    // remove deletes the key item only.
    ASSERT_TRUE(vault.remove(ZephraAIProvider::openrouter));
    EXPECT_TRUE(keyring->items(kOpenRouterKey).empty());
    EXPECT_FALSE(keyring->items(kOpenRouterRecord).empty());
    ASSERT_TRUE(vault.forget(ZephraAIProvider::openrouter));
    EXPECT_TRUE(keyring->items(kOpenRouterRecord).empty());
    EXPECT_TRUE(vault.forget(ZephraAIProvider::openrouter));
    // With both items gone the key reads as not saved.
    EXPECT_EQ(vault.readKey(ZephraAIProvider::openrouter).kind, ZephraAIKeyVault::Read::Kind::notSaved);
}

TEST(ZephraAIKeyVault, StatusesAndFailuresFollowTheKeyringTable) {
    struct Case {
        std::int32_t code;
        ZephraAIKeyStatus status;
    };
    // Locked, no keyring and an unnamed code all become unreadable with the code in the text; not
    // found means not saved, and 0 means saved.
    const Case cases[] = {
        {VaultStatus::locked, ZephraAIKeyStatus::unreadable("keychain-status--25308")},
        {VaultStatus::noKeyring, ZephraAIKeyStatus::unreadable("keychain-status--25291")},
        {-25293, ZephraAIKeyStatus::unreadable("keychain-status--25293")},
        {VaultStatus::itemNotFound, ZephraAIKeyStatus::notSaved()},
        {0, ZephraAIKeyStatus::saved()},
    };
    for (const auto& c : cases) {
        auto backend = std::make_shared<ScriptedVaultBackend>(vaultMemoryKeyring());
        // Forcing the status of the groq key item alone decides the vault's status for groq.
        backend->failStatus["ai.zephra.key.groq"] = c.code;
        EXPECT_EQ(ZephraAIKeyVault(backend).status(ZephraAIProvider::groq), c.status) << c.code;
    }

    // A locked record blocks a pasted key: nothing is written.
    auto keyring = vaultMemoryKeyring();
    auto backend = std::make_shared<ScriptedVaultBackend>(keyring);
    // Removing the old record fails as locked; savePastedKey removes the record before writing the
    // key, so the key item stays empty.
    backend->failRemove["ai.zephra.oauth.openrouter"] = VaultStatus::locked;
    ZephraAIKeyVault vault(backend);
    EXPECT_EQ(vault.savePastedKey("k", ZephraAIProvider::openrouter),
              std::unexpected(ZephraAIVaultError::keychain(VaultStatus::locked)));
    EXPECT_TRUE(keyring->items(kOpenRouterKey).empty());
    // forget stops at the record: the key stays.
    ASSERT_TRUE(keyring->addNew(kOpenRouterKey, "l", "kept"));
    // forget reports the record's failure and never reaches the key item.
    EXPECT_EQ(vault.forget(ZephraAIProvider::openrouter),
              std::unexpected(ZephraAIVaultError::keychain(VaultStatus::locked)));
    EXPECT_EQ(keyring->items(kOpenRouterKey), std::vector<std::string>{"kept"});

    // A backend with key items only: a sign-in fails with -4 before writing.
    auto keyOnly = std::make_shared<KeyOnlyVaultBackend>();
    // The key-only backend cannot store facts, and the vault finds this before any write, so
    // writes stays 0.
    EXPECT_EQ(ZephraAIKeyVault(keyOnly).saveSignIn("t", "{}", "s", ZephraAIProvider::openrouter),
              std::unexpected(ZephraAIVaultError::keychain(-4)));
    EXPECT_EQ(keyOnly->writes, 0);
}

TEST(ZephraAIKeyVault, AFailedSignInRestoresThePreviousKeyBytes) {
    // Nine bytes including a NUL and a 0xff byte, so a restore must copy the bytes exactly rather
    // than treat them as C text.
    const std::string previous("old\0key \xff", 9);
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::int32_t readFailure;  // 0: the read works
        std::vector<std::string> after;
    };
    // Saving the record always fails with -61. The token written before it is undone by restoring
    // the old key, or by removing the token when there was no old key. When the old key cannot be
    // read first, the vault stops before writing and reports that read failure.
    const Case cases[] = {
        {"previous key restored", previous, 0, {previous}},
        {"no previous key: the token goes", std::nullopt, 0, {}},
        {"unreadable previous key: nothing written", previous, VaultStatus::locked, {previous}},
    };
    for (const auto& c : cases) {
        auto keyring = vaultMemoryKeyring();
        if (c.before) {
            ASSERT_TRUE(keyring->addNew(kOpenRouterKey, "l", *c.before));
        }
        auto backend = std::make_shared<ScriptedVaultBackend>(keyring);
        backend->failSave["ai.zephra.oauth.openrouter"] = -61;
        if (c.readFailure) backend->failRead["ai.zephra.key.openrouter"] = c.readFailure;
        const auto result = ZephraAIKeyVault(backend).saveSignIn("new-token", "{}", "r", ZephraAIProvider::openrouter);
        // The reported error is the read failure when one was forced, otherwise the record's save
        // failure.
        EXPECT_EQ(result, std::unexpected(ZephraAIVaultError::keychain(c.readFailure ? c.readFailure : -61))) << c.name;
        EXPECT_EQ(keyring->items(kOpenRouterKey), c.after) << c.name;
        // No case leaves a record behind.
        EXPECT_TRUE(keyring->items(kOpenRouterRecord).empty()) << c.name;
    }
}

// The desktop's keyring for real, on a bus of the test's own.
TEST(ZephraAIKeyVault, OnTheSessionKeyring) {
    const auto& env = testsupport::TestEnv::current();
    // true starts a keyring service on the private bus; if it does not start, the test is skipped.
    testsupport::PrivateSessionBus bus(env.root, true);
    ASSERT_TRUE(bus.ready());
    if (!bus.keyringStarted()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ZephraAIKeyVault vault(vaultBackendOver(std::make_shared<qevkit::SecretServiceKeychain>()));
    // A full round trip against the real service: a trimmed paste, a sign-in that stores facts and
    // replaces the key, then forget removing both.
    EXPECT_EQ(vault.status(ZephraAIProvider::mistral), ZephraAIKeyStatus::notSaved());
    ASSERT_TRUE(vault.savePastedKey(" mk-1 ", ZephraAIProvider::mistral));
    EXPECT_EQ(vault.status(ZephraAIProvider::mistral), ZephraAIKeyStatus::saved());
    EXPECT_EQ(vault.readKey(ZephraAIProvider::mistral).text, "mk-1");
    ASSERT_TRUE(vault.saveSignIn("tok", R"({"a":1})", "refresh", ZephraAIProvider::mistral));
    EXPECT_EQ(vault.recordFacts(ZephraAIProvider::mistral).data, R"({"a":1})");
    EXPECT_EQ(vault.readKey(ZephraAIProvider::mistral).text, "tok");
    ASSERT_TRUE(vault.forget(ZephraAIProvider::mistral));
    EXPECT_EQ(vault.status(ZephraAIProvider::mistral), ZephraAIKeyStatus::notSaved());
    EXPECT_EQ(vault.recordFacts(ZephraAIProvider::mistral).status, VaultStatus::itemNotFound);
}

// No Secret Service: unreadable, and no file takes the key's place.
TEST(ZephraAIKeyVault, WithoutAKeyringIsUnreadable) {
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, false);
    ASSERT_TRUE(bus.ready());
    ZephraAIKeyVault vault(vaultBackendOver(std::make_shared<qevkit::SecretServiceKeychain>()));
    // With no Secret Service on the bus the status is unreadable with the no-keyring code, and the
    // save fails with that code.
    EXPECT_EQ(vault.status(ZephraAIProvider::groq), ZephraAIKeyStatus::unreadable("keychain-status--25291"));
    EXPECT_EQ(vault.savePastedKey("gsk-secret", ZephraAIProvider::groq),
              std::unexpected(ZephraAIVaultError::keychain(VaultStatus::noKeyring)));
    EXPECT_EQ(vault.readKey(ZephraAIProvider::groq).kind, ZephraAIKeyVault::Read::Kind::unreadable);
    // Walks every regular file under the test home to check that the secret was not written
    // anywhere in the keyring's place.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("gsk-secret"), std::string::npos) << entry.path();
    }
}

// A status check asks whether the item is there and never for its secret:
// reading the secret unlocks, and an unlock prompts.
TEST(ZephraAIKeyVault, StatusAsksForAttributesOnly) {
    auto keyring = vaultMemoryKeyring();
    ASSERT_TRUE(keyring->addNew(kOpenRouterKey, "l", "sk-or"));
    // Wraps the copy primitive, the call that returns a secret, to count its uses.
    auto calls = qevkit::KeychainPrimitives::over(keyring);
    int secretReads = 0;
    calls.copy = [copy = calls.copy, &secretReads](const qevkit::KeychainQuery& q) {
        ++secretReads;
        return copy(q);
    };
    ZephraAIKeyVault vault(std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(calls));
    // A present item and a missing one are both answered without a copy.
    EXPECT_EQ(vault.status(ZephraAIProvider::openrouter), ZephraAIKeyStatus::saved());
    EXPECT_EQ(vault.status(ZephraAIProvider::groq), ZephraAIKeyStatus::notSaved());
    EXPECT_EQ(secretReads, 0);
}

// A backend whose status for one service hangs until let go, as a keyring
// that does not answer holds its caller.
class HangingVaultBackend final : public ivuoutbound::ZephraAIKeychainBackend {
public:
    // The service name whose status call blocks.
    std::string hangsOn;
    // Set just before blocking, so the test knows the call is inside the backend.
    std::atomic<bool> hanging{false};
    std::promise<void> letGo;
    // Declared after letGo, so the future is taken from an already built promise; it is shared so
    // every blocked call can wait on it.
    std::shared_future<void> released = letGo.get_future().share();
    std::int32_t status(const std::string& s, const std::string&) override {
        if (s == hangsOn) {
            hanging = true;
            released.wait();
            // Released calls report not answering.
            return VaultStatus::notAnswering;
        }
        return VaultStatus::itemNotFound;
    }
    std::int32_t save(const std::string& b, const std::string& s, const std::string& a) override {
        (void)b;
        // A save on the hanging service blocks the same way, and reports not answering when let
        // go.
        return status(s, a) == VaultStatus::notAnswering ? VaultStatus::notAnswering : VaultStatus::success;
    }
    std::int32_t remove(const std::string&, const std::string&) override { return 0; }
};

// While one call waits on a keyring that does not answer, another status
// check answers at once, and a write gives up after the vault's short wait
// as not answering instead of queueing behind it.
TEST(ZephraAIKeyVault, NothingQueuesBehindAHungCall) {
    auto backend = std::make_shared<HangingVaultBackend>();
    backend->hangsOn = "ai.zephra.key.openrouter";
    // The vault waits 200 ms for a backend call before giving up.
    const ZephraAIKeyVault vault(backend, std::chrono::milliseconds(200));
    auto hung = std::async(std::launch::async, [&] { return vault.status(ZephraAIProvider::openrouter); });
    while (!backend->hanging) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This starts only once the first call is inside the backend.
    auto other = std::async(std::launch::async, [&] { return vault.status(ZephraAIProvider::groq); });
    // The groq status must finish within 150 ms while the openrouter call is still held.
    const bool answeredAtOnce = other.wait_for(std::chrono::milliseconds(150)) == std::future_status::ready;
    // Releases the held call so that its thread and the future can finish.
    backend->letGo.set_value();
    EXPECT_TRUE(answeredAtOnce);
    EXPECT_EQ(other.get(), ZephraAIKeyStatus::notSaved());
    // The held call still comes back as unreadable with the not-answering code.
    EXPECT_EQ(hung.get(), ZephraAIKeyStatus::unreadable("keychain-status--25990"));

    auto saving = std::make_shared<HangingVaultBackend>();
    saving->hangsOn = "ai.zephra.key.mistral";
    ZephraAIKeyVault writer(saving, std::chrono::milliseconds(200));
    // A save held in the backend on the mistral key item.
    auto save = std::async(std::launch::async, [&] { return writer.save("mk", ZephraAIProvider::mistral); });
    while (!saving->hanging) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A groq save and then a groq status, issued while the mistral save is held.
    auto behind = std::async(std::launch::async, [&] {
        return std::pair(writer.save("gsk", ZephraAIProvider::groq), writer.status(ZephraAIProvider::groq));
    });
    // Both must finish within 1000 ms, well past the 200 ms wait, instead of waiting for the
    // release.
    const bool gaveUp = behind.wait_for(std::chrono::milliseconds(1000)) == std::future_status::ready;
    saving->letGo.set_value();
    EXPECT_TRUE(gaveUp);
    const auto [saved, status] = behind.get();
    // The groq save reports not answering, and the status after it is unreadable, instead of
    // either being carried out.
    EXPECT_EQ(saved, std::unexpected(ZephraAIVaultError::keychain(VaultStatus::notAnswering)));
    EXPECT_EQ(status, ZephraAIKeyStatus::unreadable("keychain-status--25990"));
    // The held mistral save fails once released.
    EXPECT_FALSE(save.get());
}

// A keyring that owns its name and never answers: the vault reads as not
// answering within the keyring's short time, for a status and for a save.
TEST(ZephraAIKeyVault, AKeyringThatNeverAnswersIsNotAnswering) {
    // A bus without a keyring service, on which SilentSecretService then takes the name.
    testsupport::PrivateSessionBus bus(testsupport::TestEnv::current().root, false);
    ASSERT_TRUE(bus.ready());
    testsupport::SilentSecretService silent(bus.address());
    ASSERT_TRUE(silent.owned());
    // The keychain's own wait is 300 ms.
    ZephraAIKeyVault vault(
        vaultBackendOver(std::make_shared<qevkit::SecretServiceKeychain>(std::chrono::milliseconds(300))));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(vault.status(ZephraAIProvider::groq), ZephraAIKeyStatus::unreadable("keychain-status--25990"));
    EXPECT_EQ(vault.savePastedKey("gsk-secret", ZephraAIProvider::groq),
              std::unexpected(ZephraAIVaultError::keychain(VaultStatus::notAnswering)));
    // Both calls together must end within 3 s, so each is cut off by the wait instead of hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace
