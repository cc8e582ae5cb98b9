#pragma once
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "ivukit/wording/explicit/ivu_explicit_corpus.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/keychain_vault_store.h"

namespace ivukit {

struct IvuExplicitKeyReading {
    enum class Kind { key, unreadable, absent };
    Kind kind = Kind::absent;
    std::string key;          // 32 bytes, for `key`
    std::int32_t status = 0;  // for `unreadable`
};

// Where the sealing key lives: the desktop's keyring in the application,
// never a file.
class IvuExplicitCorpusKeyring {
public:
    virtual ~IvuExplicitCorpusKeyring() = default;
    // With `create`, a missing key is made and stored.
    virtual IvuExplicitKeyReading key(bool create) = 0;
    // True when no key remains.
    virtual bool forget() = 0;
};

// The key as one keyring item of 32 random bytes, through the staged
// store: a key that was being rewritten when a run ended is restored.
class IvuExplicitCorpusKeychain final : public IvuExplicitCorpusKeyring {
public:
    static constexpr std::int32_t wrongLength = qevkit::KeychainStatus::undecodable;
    static constexpr std::string_view service = "com.zephraai.vantorel.ivu-explicit";
    static constexpr std::string_view account = "sealing-key";
    explicit IvuExplicitCorpusKeychain(qevkit::KeychainPrimitives calls);
    IvuExplicitKeyReading key(bool create) override;
    bool forget() override;

private:
    qevkit::KeychainVaultStore store_;
};

// The word list kept on this computer: "VLIX1\n", a fresh 12-byte nonce, the
// AES-256-GCM ciphertext of the document and its tag, written privately.
class IvuExplicitCorpusVault {
public:
    static constexpr std::string_view magic = "VLIX1\n";
    static constexpr std::size_t maxSealedBytes = IvuExplicitCorpusPayload::maxBytes + 64;

    enum class Why { keychain, notARegularFile, readFailed, tooLarge, notSealed, noKey, doesNotOpen, notTheCorpus };
    struct Unreadable {
        Why why;
        std::int32_t status = 0;  // for `keychain`
        bool operator==(const Unreadable&) const = default;
    };
    struct Absent {
        bool operator==(const Absent&) const = default;
    };
    using Reading = std::variant<Unreadable, IvuExplicitCorpusPayload, Absent>;

    enum class SealFailure { key, notTheCorpus, crypto, write };
    struct SealError {
        SealFailure failure;
        std::int32_t status = 0;  // for `key`
        bool operator==(const SealError&) const = default;
    };

    IvuExplicitCorpusVault(std::string path, std::shared_ptr<IvuExplicitCorpusKeyring> keyring);
    // `<data folder>/ivu/explicit-corpus.<app>.sealed`.
    static std::string defaultPath(std::string_view app, std::string_view dataFolder);

    const std::string& path() const { return path_; }
    std::expected<void, SealError> seal(std::string_view document) const;
    Reading open() const;
    // Removes the file and the key; true when both are gone.
    bool forget() const;
    bool exists() const;

private:
    std::string path_;
    std::shared_ptr<IvuExplicitCorpusKeyring> keyring_;
};

}  // namespace ivukit
