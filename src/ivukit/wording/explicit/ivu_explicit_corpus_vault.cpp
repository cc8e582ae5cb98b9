#include "ivukit/wording/explicit/ivu_explicit_corpus_vault.h"

#include <cerrno>
#include <memory>

#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qevkit/foundation/core/aes_gcm.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

namespace {

constexpr int kVaultKeyBytes = static_cast<int>(qevkit::AesGcm::kKeyBytes);

unsigned char* vaultBytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Nonce, ciphertext and tag; none when OpenSSL fails.
std::optional<std::string> vaultSeal(std::string_view key, std::string_view plain) {
    return qevkit::AesGcm::sealBox(key, plain);
}

std::optional<std::string> vaultOpen(std::string_view key, std::string_view box) {
    return qevkit::AesGcm::openBox(key, box);
}

}  // namespace

qevkit::KeychainItemName IvuExplicitCorpusKeychain::itemName() {
    return {"com.zephraai.vantorel.ivu-explicit", "sealing-key"};
}

IvuExplicitKeyReading IvuExplicitCorpusKeychain::key(bool create) {
    using K = IvuExplicitKeyReading::Kind;
    auto read = keychain_.readEarliest(itemName());
    if (!read) return {K::unreadable, {}, -1};
    if (*read) {
        if ((*read)->size() != kVaultKeyBytes) return {K::unreadable, {}, wrongLength};
        return {K::key, **read, 0};
    }
    if (!create) return {K::absent, {}, 0};
    std::string fresh(kVaultKeyBytes, '\0');
    if (RAND_bytes(vaultBytes(fresh), kVaultKeyBytes) != 1) return {K::unreadable, {}, -1};
    if (!keychain_.addNew(itemName(), "Vantorel assistant word list key", fresh)) return {K::unreadable, {}, -1};
    // Another process may have added one first: the earliest item is the key.
    auto again = keychain_.readEarliest(itemName());
    if (!again || !*again || (*again)->size() != kVaultKeyBytes) return {K::unreadable, {}, -1};
    return {K::key, **again, 0};
}

bool IvuExplicitCorpusKeychain::forget() {
    if (!keychain_.removeAll(itemName())) return false;
    auto read = keychain_.readEarliest(itemName());
    return read && !*read;
}

IvuExplicitCorpusVault::IvuExplicitCorpusVault(std::string path, std::shared_ptr<IvuExplicitCorpusKeyring> keyring)
    : path_(std::move(path)), keyring_(std::move(keyring)) {}

std::string IvuExplicitCorpusVault::defaultPath(std::string_view app, std::string_view dataFolder) {
    return std::string(dataFolder) + "/ivu/explicit-corpus." + std::string(app) + ".sealed";
}

std::expected<void, IvuExplicitCorpusVault::SealError> IvuExplicitCorpusVault::seal(std::string_view document) const {
    if (!IvuExplicitCorpusPayload::parse(document)) return std::unexpected(SealError{SealFailure::notTheCorpus});
    const IvuExplicitKeyReading key = keyring_->key(true);
    if (key.kind == IvuExplicitKeyReading::Kind::unreadable)
        return std::unexpected(SealError{SealFailure::key, key.status});
    if (key.kind == IvuExplicitKeyReading::Kind::absent) return std::unexpected(SealError{SealFailure::key, 0});
    const std::optional<std::string> box = vaultSeal(key.key, document);
    if (!box) return std::unexpected(SealError{SealFailure::crypto});
    if (!qevkit::OnboardingFileIO::writePrivately(std::string(magic) + *box, path_))
        return std::unexpected(SealError{SealFailure::write});
    return {};
}

IvuExplicitCorpusVault::Reading IvuExplicitCorpusVault::open() const {
    using Kind = qevkit::QevSafeRead::Outcome::Kind;
    const qevkit::QevSafeRead::Outcome read = qevkit::QevSafeRead::regularFileOutcome(path_, maxSealedBytes);
    switch (read.kind) {
        case Kind::absent: return Absent{};
        case Kind::notARegularFile: return Unreadable{Why::notARegularFile};
        case Kind::tooLarge: return Unreadable{Why::tooLarge};
        case Kind::unreadable: return Unreadable{Why::readFailed};
        case Kind::data: break;
    }
    if (!std::string_view(read.bytes).starts_with(magic)) return Unreadable{Why::notSealed};
    const IvuExplicitKeyReading key = keyring_->key(false);
    if (key.kind == IvuExplicitKeyReading::Kind::unreadable) return Unreadable{Why::keychain, key.status};
    if (key.kind == IvuExplicitKeyReading::Kind::absent) return Unreadable{Why::noKey};
    const std::optional<std::string> plain = vaultOpen(key.key, std::string_view(read.bytes).substr(magic.size()));
    if (!plain) return Unreadable{Why::doesNotOpen};
    std::optional<IvuExplicitCorpusPayload> payload = IvuExplicitCorpusPayload::parse(*plain);
    if (!payload) return Unreadable{Why::notTheCorpus};
    return std::move(*payload);
}

bool IvuExplicitCorpusVault::forget() const {
    const bool gone = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
    const bool keyGone = keyring_->forget();
    return gone && keyGone;
}

bool IvuExplicitCorpusVault::exists() const {
    struct stat info {};
    return ::lstat(path_.c_str(), &info) == 0;
}

}  // namespace ivukit
