/*
 * Keeps the explicit word list on disk, encrypted with AES-GCM under a key held in the keychain.
 * seal checks that the document is a valid corpus, gets or creates the key, and privately writes
 * the magic prefix followed by the sealed box. open reverses each step and reports which one
 * failed. forget removes both the file and the key, and exists reports whether anything sits at
 * the path.
 */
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

// A raw byte view for OpenSSL; the string must already have the key's length.
unsigned char* vaultBytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Nonce, ciphertext and tag; none when OpenSSL fails.
std::optional<std::string> vaultSeal(std::string_view key, std::string_view plain) {
    return qevkit::AesGcm::sealBox(key, plain);
}

std::optional<std::string> vaultOpen(std::string_view key, std::string_view box) {
    return qevkit::AesGcm::openBox(key, box);
}

}  // namespace

IvuExplicitCorpusKeychain::IvuExplicitCorpusKeychain(qevkit::KeychainPrimitives calls)
    : store_{std::string(service), std::string(service), std::move(calls)} {}

// A stored key of any other length is unreadable with status wrongLength. With create false, a
// missing key is absent and nothing is written. With create true, a fresh random key is written
// and returned, and a failed RAND_bytes reports status -1.
IvuExplicitKeyReading IvuExplicitCorpusKeychain::key(bool create) {
    using K = IvuExplicitKeyReading::Kind;
    const std::string name(account);
    const qevkit::KeychainCopyResult read = store_.read(name);
    if (read.status == qevkit::KeychainStatus::success) {
        if (!read.data || read.data->size() != kVaultKeyBytes) return {K::unreadable, {}, wrongLength};
        return {K::key, *read.data, 0};
    }
    // Any keychain error other than not-found is reported with its status, and no new key is
    // written over it.
    if (read.status != qevkit::KeychainStatus::itemNotFound) return {K::unreadable, {}, read.status};
    if (!create) return {K::absent, {}, 0};
    std::string fresh(kVaultKeyBytes, '\0');
    if (RAND_bytes(vaultBytes(fresh), kVaultKeyBytes) != 1) return {K::unreadable, {}, -1};
    const std::int32_t written = store_.write(name, fresh);
    if (written != qevkit::KeychainStatus::success) return {K::unreadable, {}, written};
    return {K::key, fresh, 0};
}

// Removes the key and its staged copy without checking either result; success is judged only by a
// fresh read finding no item.
bool IvuExplicitCorpusKeychain::forget() {
    const std::string name(account);
    // The outcome of the removal is what a fresh read finds.
    store_.calls.remove(store_.itemQuery(name));
    store_.calls.remove(store_.itemQuery(name + std::string(qevkit::KeychainVaultStore::kStagedSuffix)));
    return store_.read(name).status == qevkit::KeychainStatus::itemNotFound;
}

IvuExplicitCorpusVault::IvuExplicitCorpusVault(std::string path, std::shared_ptr<IvuExplicitCorpusKeyring> keyring)
    : path_(std::move(path)), keyring_(std::move(keyring)) {}

std::string IvuExplicitCorpusVault::defaultPath(std::string_view app, std::string_view dataFolder) {
    // App "x" in folder "/d" gives "/d/ivu/explicit-corpus.x.sealed".
    return std::string(dataFolder) + "/ivu/explicit-corpus." + std::string(app) + ".sealed";
}

std::expected<void, IvuExplicitCorpusVault::SealError> IvuExplicitCorpusVault::seal(std::string_view document) const {
    // Only a document that parses as a corpus is sealed.
    if (!IvuExplicitCorpusPayload::parse(document)) return std::unexpected(SealError{SealFailure::notTheCorpus});
    // The key is created on the first seal.
    const IvuExplicitKeyReading key = keyring_->key(true);
    if (key.kind == IvuExplicitKeyReading::Kind::unreadable)
        return std::unexpected(SealError{SealFailure::key, key.status});
    if (key.kind == IvuExplicitKeyReading::Kind::absent) return std::unexpected(SealError{SealFailure::key, 0});
    const std::optional<std::string> box = vaultSeal(key.key, document);
    if (!box) return std::unexpected(SealError{SealFailure::crypto});
    // The file holds the magic prefix followed by the nonce, ciphertext and tag.
    if (!qevkit::OnboardingFileIO::writePrivately(std::string(magic) + *box, path_))
        return std::unexpected(SealError{SealFailure::write});
    return {};
}

IvuExplicitCorpusVault::Reading IvuExplicitCorpusVault::open() const {
    using Kind = qevkit::QevSafeRead::Outcome::Kind;
    // The size cap and the regular-file check come before any key is read.
    const qevkit::QevSafeRead::Outcome read = qevkit::QevSafeRead::regularFileOutcome(path_, maxSealedBytes);
    switch (read.kind) {
        case Kind::absent: return Absent{};
        case Kind::notARegularFile: return Unreadable{Why::notARegularFile};
        case Kind::tooLarge: return Unreadable{Why::tooLarge};
        case Kind::unreadable: return Unreadable{Why::readFailed};
        case Kind::data: break;
    }
    // A file without the prefix is notSealed.
    if (!std::string_view(read.bytes).starts_with(magic)) return Unreadable{Why::notSealed};
    // Opening never creates a key; a missing one reads as noKey.
    const IvuExplicitKeyReading key = keyring_->key(false);
    if (key.kind == IvuExplicitKeyReading::Kind::unreadable) return Unreadable{Why::keychain, key.status};
    if (key.kind == IvuExplicitKeyReading::Kind::absent) return Unreadable{Why::noKey};
    const std::optional<std::string> plain = vaultOpen(key.key, std::string_view(read.bytes).substr(magic.size()));
    if (!plain) return Unreadable{Why::doesNotOpen};
    // The decrypted bytes must parse again as a corpus.
    std::optional<IvuExplicitCorpusPayload> payload = IvuExplicitCorpusPayload::parse(*plain);
    if (!payload) return Unreadable{Why::notTheCorpus};
    return std::move(*payload);
}

bool IvuExplicitCorpusVault::forget() const {
    // A missing file counts as gone. The key is forgotten even when the unlink fails, and the
    // result is true only when both are gone.
    const bool gone = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
    const bool keyGone = keyring_->forget();
    return gone && keyGone;
}

bool IvuExplicitCorpusVault::exists() const {
    struct stat info {};
    // lstat does not follow a link, so a link at the path counts as existing even when its target
    // is gone.
    return ::lstat(path_.c_str(), &info) == 0;
}

}  // namespace ivukit
