#pragma once
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/history/scratchpad/scratchpad_model.h"

namespace qevkit::history {

struct KestruneScratchpadStoreError {
    enum class Kind {
        unsupportedEnvelopeVersion,
        unsupportedPayloadVersion,
        keyUnavailable,
        invalidKey,
        keychainFailure,
        fileReadFailure,
        fileWriteFailure,
        fileDeleteFailure,
        malformedEnvelope,
        unsupportedAlgorithm,
        authenticationFailed,
        encryptionFailed,
        malformedPayload,
    };
    Kind kind = Kind::malformedEnvelope;
    std::int64_t version = 0;  // the version read, for the two version cases
    bool operator==(const KestruneScratchpadStoreError&) const = default;

    // The localised sentence (without the version).
    std::string description() const;
};

// The scratchpad kept encrypted at rest: one envelope file, sealed with
// AES-256-GCM under a random key that lives in the keyring. Holds no cache:
// every call goes to the disk and the keyring again. The key is never
// written anywhere but the keyring.
//
// The envelope: {"algorithm":"AES-GCM","combined":"<Base64>","version":1},
// combined = 12-byte nonce, ciphertext, 16-byte tag; the associated data is
// one fixed 32-byte label, authenticated and never stored. The plaintext is
// {"text":...,"updated_at":"2026-03-01T09:30:00Z","version":1}.
class KestruneScratchpadStore {
public:
    using Error = KestruneScratchpadStoreError;
    template <class T>
    using Result = std::expected<T, Error>;

    static inline const KeychainItemName kKeyName{"com.zephraai.vantorel.kestrune-scratchpad", "encryption-key"};
    static constexpr const char* kKeyLabel = "Vantorel scratchpad encryption key";
    static constexpr std::string_view kAssociatedData = "vantorel-kestrune-scratchpad-v01";
    static constexpr std::size_t kMaxEnvelopeBytes = 131072;
    static constexpr const char* kFileName = "kestrune-scratchpad.v1.envelope";

    KestruneScratchpadStore(std::string envelopePath, std::shared_ptr<Keychain> keychain,
                            std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    // <support folder>/kestrune-scratchpad.v1.envelope.
    static std::string defaultEnvelopePath(const std::string& supportFolder);

    const std::string& envelopePath() const { return path_; }
    TimePoint now() const { return clock_->now(); }

    // None when there is no envelope; a missing key is an error here, never
    // a reason to make one.
    Result<std::optional<KestruneScratchpadPayload>> load() const;
    // Stores version 1 with the normalised text and the given time, and
    // returns what it stored. An old envelope that the key cannot open is
    // set aside beside it first, never overwritten.
    Result<KestruneScratchpadPayload> save(const KestruneScratchpadPayload& payload) const;
    // Removes the envelope; no file is success. The key stays.
    Result<void> clear() const;

    // The envelope's bytes of a combined box: for tests that build
    // envelopes by hand.
    static std::string envelopeJson(std::int64_t version, std::string_view algorithm, std::string_view combined);
    // The plaintext of a payload.
    static std::string payloadJson(const KestruneScratchpadPayload& payload);
    // Seals `plaintext` under `key` with a fresh nonce: the combined box.
    static std::optional<std::string> seal(std::string_view key, std::string_view plaintext,
                                           std::string_view associatedData = kAssociatedData);

private:
    Result<std::string> existingKey() const;
    Result<std::string> keyForSaving() const;
    bool setAsideUnreadable() const;

    std::string path_;
    std::shared_ptr<Keychain> keychain_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace qevkit::history
