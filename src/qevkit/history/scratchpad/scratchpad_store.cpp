/*
 * Keeps the scratchpad in one encrypted file: a JSON envelope naming AES-GCM, with a version and
 * the sealed payload in Base64, opened with a key kept in the keyring under kKeyName. load reads
 * the size-capped file, checks the envelope, fetches the existing key, opens the box and parses
 * the payload. save normalises the payload, gets or creates the key, seals, moves aside an
 * envelope the key cannot open, then writes the new one. save calls load through
 * setAsideUnreadable, so what load accepts decides which files survive a save. Each failure is a
 * StoreError kind, and description turns it into localised text.
 */
#include "qevkit/history/scratchpad/scratchpad_store.h"

#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "qevkit/foundation/core/aes_gcm.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/files/no_replace_move.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::history {

namespace {

using Kind = KestruneScratchpadStoreError::Kind;
using StoreError = KestruneScratchpadStoreError;

constexpr std::size_t kKeyBytes = AesGcm::kKeyBytes;

// The version defaults to 0; only the two unsupported-version failures pass the number they found.
std::unexpected<StoreError> storeFailure(Kind kind, std::int64_t version = 0) {
    return std::unexpected(StoreError{kind, version});
}

// The payload's date: an internet date-time without a fraction of a second.
std::optional<TimePoint> wholeSecondDate(std::string_view text) {
    // payloadJson writes whole seconds, so a stamp holding any "." is treated as malformed.
    if (text.find('.') != std::string_view::npos) return std::nullopt;
    return IsoTimestamp::parseInternetDateTime(text);
}

// Keychain read and add failures throughout this file map through here.
StoreError::Kind keychainKind() { return Kind::keychainFailure; }

}  // namespace

std::string KestruneScratchpadStoreError::description() const {
    // The malformed text is the default; the found version is not passed to the lookup.
    const char* key = "vl.services.theScratchpadEnvelopeIsMalformed";
    switch (kind) {
        case Kind::unsupportedEnvelopeVersion: key = "vl.services.theScratchpadEnvelopeVersionIs"; break;
        case Kind::unsupportedPayloadVersion: key = "vl.services.theScratchpadPayloadVersionIs"; break;
        case Kind::keyUnavailable: key = "vl.services.theScratchpadEncryptionKeyIs"; break;
        case Kind::invalidKey: key = "vl.services.theScratchpadEncryptionKeyIs2"; break;
        case Kind::keychainFailure: key = "vl.services.theScratchpadKeychainOperationFailed"; break;
        case Kind::fileReadFailure: key = "vl.services.theScratchpadEnvelopeCouldNot"; break;
        case Kind::fileWriteFailure: key = "vl.services.theScratchpadEnvelopeCouldNot2"; break;
        case Kind::fileDeleteFailure: key = "vl.services.theScratchpadEnvelopeCouldNot3"; break;
        case Kind::malformedEnvelope: key = "vl.services.theScratchpadEnvelopeIsMalformed"; break;
        case Kind::unsupportedAlgorithm: key = "vl.services.theScratchpadEnvelopeAlgorithmIs"; break;
        case Kind::authenticationFailed: key = "vl.services.theScratchpadEnvelopeFailedAuthentication"; break;
        case Kind::encryptionFailed: key = "vl.services.theScratchpadCouldNotBe"; break;
        case Kind::malformedPayload: key = "vl.services.theScratchpadPayloadIsMalformed"; break;
    }
    return L10n::shared().t(key);
}

// Touches neither the file nor the keyring; the first load or save does.
KestruneScratchpadStore::KestruneScratchpadStore(std::string envelopePath, std::shared_ptr<Keychain> keychain,
                                                 std::shared_ptr<const Clock> clock)
    : path_(std::move(envelopePath)), keychain_(std::move(keychain)), clock_(std::move(clock)) {}

std::string KestruneScratchpadStore::defaultEnvelopePath(const std::string& supportFolder) {
    return supportFolder + "/" + kFileName;
}

std::string KestruneScratchpadStore::envelopeJson(std::int64_t version, std::string_view algorithm,
                                                  std::string_view combined) {
    // Keys are inserted in sorted order and ordered_json keeps insertion order, so the output text
    // is stable.
    nlohmann::ordered_json envelope;
    envelope["algorithm"] = std::string(algorithm);
    envelope["combined"] = Base64::encode(combined);
    envelope["version"] = version;
    return envelope.dump();
}

std::string KestruneScratchpadStore::payloadJson(const KestruneScratchpadPayload& payload) {
    nlohmann::ordered_json plain;
    plain["text"] = payload.text;
    plain["updated_at"] = InternetDateTime::utcSeconds(payload.updatedAt);
    plain["version"] = payload.version;
    // The replace handler turns invalid UTF-8 in the text into U+FFFD instead of throwing during
    // dump.
    return plain.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> KestruneScratchpadStore::seal(std::string_view key, std::string_view plaintext,
                                                         std::string_view associatedData) {
    // A none from sealBox becomes encryptionFailed in save.
    return AesGcm::sealBox(key, plaintext, associatedData);
}

// Used by load, which never makes a key: an absent key is keyUnavailable, because a new key could
// not open an existing file.
KestruneScratchpadStore::Result<std::string> KestruneScratchpadStore::existingKey() const {
    auto read = keychain_->readEarliest(kKeyName);
    if (!read) return storeFailure(keychainKind());
    if (!*read) return storeFailure(Kind::keyUnavailable);
    if ((*read)->size() != kKeyBytes) return storeFailure(Kind::invalidKey);
    return **read;
}

// A key is made only when the keyring holds none. Another process may add
// one at the same moment: the add never replaces, and the key used is the
// earliest one the keyring holds afterwards, so both writers seal under it.
KestruneScratchpadStore::Result<std::string> KestruneScratchpadStore::keyForSaving() const {
    auto read = keychain_->readEarliest(kKeyName);
    if (!read) return storeFailure(keychainKind());
    if (*read) {
        if ((*read)->size() != kKeyBytes) return storeFailure(Kind::invalidKey);
        return **read;
    }
    // RAND_bytes returns 1 on success; failing to get random bytes is reported as
    // encryptionFailed.
    std::string key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(kKeyBytes)) != 1)
        return storeFailure(Kind::encryptionFailed);
    if (!keychain_->addNew(kKeyName, kKeyLabel, key)) return storeFailure(keychainKind());
    // Reads back instead of using the new key, so an earlier key added by another writer wins;
    // finding no key after a successful add counts as a keychain failure.
    auto settled = existingKey();
    if (!settled && settled.error().kind == Kind::keyUnavailable) return storeFailure(keychainKind());
    return settled;
}

KestruneScratchpadStore::Result<std::optional<KestruneScratchpadPayload>> KestruneScratchpadStore::load() const {
    const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(path_, kMaxEnvelopeBytes);
    switch (read.kind) {
        // No file means no scratchpad yet: an empty result, not an error.
        case QevSafeRead::Outcome::Kind::absent: return std::optional<KestruneScratchpadPayload>{};
        // An oversized file is judged malformed; a non-regular or unreadable one is a read
        // failure.
        case QevSafeRead::Outcome::Kind::tooLarge: return storeFailure(Kind::malformedEnvelope);
        case QevSafeRead::Outcome::Kind::notARegularFile:
        case QevSafeRead::Outcome::Kind::unreadable: return storeFailure(Kind::fileReadFailure);
        case QevSafeRead::Outcome::Kind::data: break;
    }
    // The envelope.
    const nlohmann::json envelope = BoundedJson::parse(read.bytes);
    const auto version = JsonMembers::integer(envelope, "version");
    const auto algorithm = JsonMembers::text(envelope, "algorithm");
    const auto encoded = JsonMembers::text(envelope, "combined");
    const auto combined = encoded ? Base64::decodeStrict(*encoded) : std::nullopt;
    // The fields are checked before the version, so an envelope without a readable algorithm is
    // malformed whatever its version.
    if (!version || !algorithm || !combined) return storeFailure(Kind::malformedEnvelope);
    if (*version != 1) return storeFailure(Kind::unsupportedEnvelopeVersion, *version);
    if (*algorithm != "AES-GCM") return storeFailure(Kind::unsupportedAlgorithm);
    if (combined->empty()) return storeFailure(Kind::malformedEnvelope);

    // The key is fetched before the length check, so a missing or bad key is reported even for a
    // truncated box.
    auto key = existingKey();
    if (!key) return std::unexpected(key.error());
    // A box shorter than a nonce plus a tag cannot be opened.
    if (combined->size() < AesGcm::kNonceBytes + AesGcm::kTagBytes) return storeFailure(Kind::malformedEnvelope);
    const auto plain = AesGcm::openBox(*key, *combined, kAssociatedData);
    // A wrong key, altered bytes or different associated data all end here as
    // authenticationFailed.
    if (!plain) return storeFailure(Kind::authenticationFailed);

    // The payload.
    const nlohmann::json payload = BoundedJson::parse(*plain);
    // A present version other than 1 is unsupported and carries that number; an absent one falls
    // through to malformedPayload below.
    if (const auto v = JsonMembers::integer(payload, "version"); v && *v != 1)
        return storeFailure(Kind::unsupportedPayloadVersion, *v);
    const auto v = JsonMembers::integer(payload, "version");
    const auto text = JsonMembers::text(payload, "text");
    const auto stamp = JsonMembers::text(payload, "updated_at");
    const auto updatedAt = stamp ? wholeSecondDate(*stamp) : std::nullopt;
    if (!v || !text || !updatedAt) return storeFailure(Kind::malformedPayload);
    // The text is normalised again on load so the payload's normalised form holds for any file;
    // the version is set to 1.
    return std::optional(KestruneScratchpadPayload{1, KestruneScratchpadPayload::normalize(*text), *updatedAt});
}

KestruneScratchpadStore::Result<KestruneScratchpadPayload> KestruneScratchpadStore::save(
    const KestruneScratchpadPayload& payload) const {
    // The caller's version is ignored; the returned payload is what was stored, whose text can
    // differ from the input.
    const KestruneScratchpadPayload stored{1, KestruneScratchpadPayload::normalize(payload.text), payload.updatedAt};
    auto key = keyForSaving();
    if (!key) return std::unexpected(key.error());
    const auto combined = seal(*key, payloadJson(stored));
    if (!combined) return storeFailure(Kind::encryptionFailed);
    // Runs after sealing and before the write, so an envelope the current key cannot open is moved
    // aside rather than overwritten. A key newly made above cannot open an older envelope, so that
    // envelope goes aside too.
    if (!setAsideUnreadable()) return storeFailure(Kind::fileWriteFailure);
    if (!OnboardingFileIO::writePrivately(envelopeJson(1, "AES-GCM", *combined), path_))
        return storeFailure(Kind::fileWriteFailure);
    return stored;
}

// An envelope the keyring's key cannot open (another key, a damaged file)
// is not replaced: it moves to "<name>.unreadable-<stamp>" beside itself,
// never over another file, and the save goes on. False when it had to move
// and could not.
bool KestruneScratchpadStore::setAsideUnreadable() const {
    struct stat st {};
    // lstat does not follow a link at the path; absence means nothing to move, and any other error
    // fails the save.
    if (::lstat(path_.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;  // not ours to move
    const auto current = load();
    // A readable envelope may be overwritten, and a keychain failure says nothing about the file,
    // so in both cases it stays in place.
    if (current || current.error().kind == Kind::keychainFailure) return true;
    const auto slash = path_.rfind('/');
    // A path without a slash is taken as relative to the current folder.
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(folder, false);
    if (!fd) return false;
    const std::string stamp = InternetDateTime::utcSeconds(clock_->now());
    // Tries "<name>.unreadable-<stamp>", then the same name with "-2" up to "-100" appended; only
    // EEXIST moves on to the next name, and using up all hundred fails the save.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside =
            name + ".unreadable-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
        // Both names resolve in the one folder descriptor opened above.
        const int error = NoReplaceMove::move(fd->get(), name, fd->get(), aside);
        if (error == 0) return true;
        if (error != EEXIST) return false;
    }
    return false;
}

KestruneScratchpadStore::Result<void> KestruneScratchpadStore::clear() const {
    struct stat st {};
    // An absent file counts as cleared; lstat keeps a link at the path from being followed.
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return storeFailure(Kind::fileDeleteFailure);
    }
    // unlink removes a link itself, not its target; ENOENT here means the file went away between
    // the two calls, which still counts as success.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return storeFailure(Kind::fileDeleteFailure);
    return {};
}

}  // namespace qevkit::history
