#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "qevkit/providers/catalog/zephra_ai_provider.h"
#include "qevkit/providers/routes/zephra_ai_route.h"
#include "qevkit/team/cloud/keychain_primitives.h"

namespace ivuoutbound {

// What the key vault asks of the keyring. Each call names an item by service
// and account and answers a keyring status (qevkit::KeychainStatus: 0,
// itemNotFound, locked, noKeyring, undecodable, or any other code passed
// through). A backend that keeps key items only leaves the last three alone:
// they answer -4 ("not implemented") and no bytes.
class ZephraAIKeychainBackend {
public:
    static constexpr std::int32_t unimplemented = -4;
    virtual ~ZephraAIKeychainBackend() = default;
    virtual std::int32_t status(const std::string& service, const std::string& account) = 0;
    virtual std::int32_t save(const std::string& bytes, const std::string& service, const std::string& account) = 0;
    virtual std::int32_t remove(const std::string& service, const std::string& account) = 0;
    virtual qevkit::KeychainCopyResult read(const std::string&, const std::string&) { return {unimplemented, {}}; }
    // Stores the secret bytes and, beside them, the non-secret facts.
    virtual std::int32_t saveWithFacts(const std::string&, const std::string&, const std::string&, const std::string&) {
        return unimplemented;
    }
    virtual qevkit::KeychainCopyResult facts(const std::string&, const std::string&) { return {unimplemented, {}}; }
};

struct ZephraAIVaultError {
    enum class Kind { keychain, empty };
    Kind kind = Kind::keychain;
    std::int32_t status = 0;  // for keychain
    static ZephraAIVaultError keychain(std::int32_t code) { return {Kind::keychain, code}; }
    static ZephraAIVaultError empty() { return {Kind::empty, 0}; }
    bool operator==(const ZephraAIVaultError&) const = default;
};

// The user's provider credentials in the desktop keyring: at most one key
// item per provider (a pasted key, or the token a browser sign-in produced)
// and, after a browser sign-in, one sign-in record item (the refresh token as
// its secret, the sign-in's facts beside it). No cache: every call goes to
// the keyring, under one process-wide lock: reads share it, writes hold it
// alone. A call that cannot have it within `lockWait` (another call waits on
// a keyring that does not answer) fails at once as notAnswering instead of
// queueing behind it.
//
// The Secret Service keeps no per-application access list: any process of the
// user's session may read an unlocked item. So no reader is trusted here and
// no tool is run to read a key; the engines read through this same backend.
//
// Every call may block on a keyring prompt: never call it on the GUI thread.
class ZephraAIKeyVault {
public:
    static constexpr std::chrono::milliseconds kLockWait{4000};
    explicit ZephraAIKeyVault(std::shared_ptr<ZephraAIKeychainBackend> backend,
                              std::chrono::milliseconds lockWait = kLockWait)
        : backend_(std::move(backend)), lockWait_(lockWait) {}

    static std::string recordService(qevkit::ZephraAIProvider provider);
    static std::string itemLabel(std::string_view service);  // "ZephraAI — <service>"

    qevkit::ZephraAIKeyStatus status(qevkit::ZephraAIProvider provider) const;
    // Saves a pasted key and drops the provider's sign-in record.
    std::expected<void, ZephraAIVaultError> savePastedKey(std::string_view key, qevkit::ZephraAIProvider provider);
    // Saves a key and leaves the sign-in record alone.
    std::expected<void, ZephraAIVaultError> save(std::string_view key, qevkit::ZephraAIProvider provider);
    // Deletes the key item only.
    std::expected<void, ZephraAIVaultError> remove(qevkit::ZephraAIProvider provider);
    // Deletes the sign-in record, then (only when that worked) the key.
    std::expected<void, ZephraAIVaultError> forget(qevkit::ZephraAIProvider provider);
    // Stores a completed sign-in as one unit: the token as the key, the
    // secret and facts as the record. A failed record write restores the
    // previous key bytes exactly (or removes the new token).
    std::expected<void, ZephraAIVaultError> saveSignIn(std::string_view token, const std::string& facts,
                                                       const std::string& secret, qevkit::ZephraAIProvider provider);

    // The provider's key for sending, trimmed: missing gives notSaved, any
    // other failure or an empty item unreadable.
    struct Read {
        enum class Kind { key, unreadable, notSaved };
        Kind kind = Kind::notSaved;
        std::string text;  // the key, or the reason
        bool operator==(const Read&) const = default;
    };
    Read readKey(qevkit::ZephraAIProvider provider) const;
    // The sign-in record's facts bytes, for the sign-in store.
    qevkit::KeychainCopyResult recordFacts(qevkit::ZephraAIProvider provider) const;
    // The sign-in record's secret (its refresh token), for a renewal.
    qevkit::KeychainCopyResult recordSecret(qevkit::ZephraAIProvider provider) const;

    // "keychain-status-" and the status with its sign.
    static std::string statusReason(std::int32_t status);

private:
    static std::shared_timed_mutex& vaultLock();
    std::shared_ptr<ZephraAIKeychainBackend> backend_;
    std::chrono::milliseconds lockWait_;
};

// The live backend: the keyring through the team cloud client's primitives
// over the foundation's `Keychain`. New items get the label "ZephraAI — "
// and the service. The facts of a sign-in record live in a companion item
// of the same service (account "<account>.facts"): the foundation's keyring
// interface carries no free attribute yet.
class ZephraAIKeyringBackend final : public ZephraAIKeychainBackend {
public:
    explicit ZephraAIKeyringBackend(qevkit::KeychainPrimitives calls) : calls_(std::move(calls)) {}
    std::int32_t status(const std::string& service, const std::string& account) override;
    std::int32_t save(const std::string& bytes, const std::string& service, const std::string& account) override;
    std::int32_t remove(const std::string& service, const std::string& account) override;
    qevkit::KeychainCopyResult read(const std::string& service, const std::string& account) override;
    std::int32_t saveWithFacts(const std::string& bytes, const std::string& facts, const std::string& service,
                               const std::string& account) override;
    qevkit::KeychainCopyResult facts(const std::string& service, const std::string& account) override;

private:
    std::int32_t write(const std::string& bytes, const std::string& service, const std::string& account);
    qevkit::KeychainPrimitives calls_;
};

}  // namespace ivuoutbound
