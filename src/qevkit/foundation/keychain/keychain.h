#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

// Where the application keeps a secret of its own: one item per service and
// account, bytes in, bytes out. The desktop's keyring (Secret Service) backs
// it in the application; tests hand in the in-memory one. There is no file
// fallback: with no keyring an operation fails and says so.
//
// The keyring has no "duplicate item" answer, and storing an item whose
// attributes equal another's replaces it. So an add here never replaces:
// every add makes an item of its own, and a read takes the earliest-created
// item of the service and account. Two processes that each find no item and
// add one therefore both read back the same, first, item afterwards.
//
// The per-application access list some keychains keep on an item has no
// Secret Service counterpart: any program of the user's session that the
// keyring lets in may read the item.
struct KeychainFailure {
    // noKeyring: no session bus, or no Secret Service on it (none installed
    // or none running). dismissed: the keyring stayed locked, its unlock
    // prompt dismissed. notAnswering: the keyring did not answer in time.
    // refused: any other refusal.
    enum class Kind { noKeyring, refused, dismissed, notAnswering };
    Kind kind = Kind::refused;
    std::string message;  // the keyring's own words, for the log
    bool operator==(const KeychainFailure&) const = default;
};

struct KeychainItemName {
    std::string service;
    std::string account;
    auto operator<=>(const KeychainItemName&) const = default;
};

class Keychain {
public:
    virtual ~Keychain() = default;
    // The bytes of the earliest-created item; none when there is none.
    virtual std::expected<std::optional<std::string>, KeychainFailure> readEarliest(
        const KeychainItemName& name) const = 0;
    // Whether an item of the name is there, from its attributes alone: never
    // the secret, never an unlock prompt.
    virtual std::expected<bool, KeychainFailure> contains(const KeychainItemName& name) const;
    // Adds one more item; never replaces one that is there. `label` is what
    // the keyring's own tools show for it.
    virtual std::expected<void, KeychainFailure> addNew(const KeychainItemName& name, const std::string& label,
                                                        const std::string& bytes) = 0;
    // Leaves exactly one item of the name, holding `bytes`: the new item is
    // added before the older ones are removed, so at every moment one item
    // holds either the old or the new bytes.
    virtual std::expected<void, KeychainFailure> replace(const KeychainItemName& name, const std::string& label,
                                                         const std::string& bytes) = 0;
    // Removes every item of the name; none there is no failure.
    virtual std::expected<void, KeychainFailure> removeAll(const KeychainItemName& name) = 0;
};

// Items in memory, in the order they were added: for tests, and for the
// threads of one test that stand for two processes.
class InMemoryKeychain final : public Keychain {
public:
    std::expected<std::optional<std::string>, KeychainFailure> readEarliest(
        const KeychainItemName& name) const override;
    std::expected<void, KeychainFailure> addNew(const KeychainItemName& name, const std::string& label,
                                                const std::string& bytes) override;
    std::expected<void, KeychainFailure> replace(const KeychainItemName& name, const std::string& label,
                                                 const std::string& bytes) override;
    std::expected<void, KeychainFailure> removeAll(const KeychainItemName& name) override;

    // Every item of the name, oldest first.
    std::vector<std::string> items(const KeychainItemName& name) const;
    // Makes every later call fail as a session without a keyring does.
    void setUnavailable(bool unavailable);

private:
    mutable std::mutex mutex_;
    std::map<KeychainItemName, std::vector<std::string>> items_;
    bool unavailable_ = false;
};

// The desktop's keyring over D-Bus through libsecret. Each item carries the
// service, the account, its creation instant in nanoseconds and a random
// id as attributes, so items never collide; the earliest is the lowest
// creation instant, then the lowest id. Blocking: call off the GUI thread
// where that matters.
//
// A keyring that hangs would hold each D-Bus call for D-Bus's own 25 s, so
// every call is cancelled once `answerWithin` has passed (notAnswering).
// An unlock prompt waits on the user, not the keyring: it gets
// `promptWithin` instead, and a dismissed one answers `dismissed`.
class SecretServiceKeychain final : public Keychain {
public:
    static constexpr std::chrono::milliseconds kAnswerWithin{4000};
    static constexpr std::chrono::milliseconds kPromptWithin{120000};
    explicit SecretServiceKeychain(std::chrono::milliseconds answerWithin = kAnswerWithin,
                                   std::chrono::milliseconds promptWithin = kPromptWithin)
        : answerWithin_(answerWithin), promptWithin_(promptWithin) {}

    std::expected<std::optional<std::string>, KeychainFailure> readEarliest(
        const KeychainItemName& name) const override;
    std::expected<bool, KeychainFailure> contains(const KeychainItemName& name) const override;
    std::expected<void, KeychainFailure> addNew(const KeychainItemName& name, const std::string& label,
                                                const std::string& bytes) override;
    std::expected<void, KeychainFailure> replace(const KeychainItemName& name, const std::string& label,
                                                 const std::string& bytes) override;
    std::expected<void, KeychainFailure> removeAll(const KeychainItemName& name) override;

private:
    std::expected<std::string, KeychainFailure> addWithId(const KeychainItemName& name, const std::string& label,
                                                          const std::string& bytes);
    std::chrono::milliseconds answerWithin_;
    std::chrono::milliseconds promptWithin_;
};

}  // namespace qevkit
