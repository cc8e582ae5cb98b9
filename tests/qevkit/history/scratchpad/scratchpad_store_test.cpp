/*
 * Tests KestruneScratchpadStore, which keeps the scratchpad as an encrypted JSON envelope on disk
 * and its key in a keychain. StoreRig wires one store to an in-memory keychain and a manual clock.
 * Its sealed helper builds envelopes under a known key so tests can hand-craft both good and
 * broken files. load checks size, envelope version, algorithm, Base64, combined length and
 * authentication before it decodes the payload, and each failure has its own error kind. save
 * creates a key when none exists, sets an unreadable file aside, and writes with owner-only
 * permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <barrier>
#include <filesystem>
#include <thread>

#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/history/scratchpad/scratchpad_store.h"
#include "support/test_env.h"

namespace {

using qevkit::history::KestruneScratchpadPayload;
using Store = qevkit::history::KestruneScratchpadStore;
using Kind = qevkit::history::KestruneScratchpadStoreError::Kind;

// The same 32 bytes go into the keychain and into sealed(). Envelopes built by the rig therefore
// open through the store.
const std::string kStoreKey(32, '\x42');

// Each test builds its own rig, but every rig points at the same path in the test support folder.
// A leftover file from one rig is therefore seen by the next.
struct StoreRig {
    std::string path = testsupport::TestEnv::current().paths.supportFolder + "/" + Store::kFileName;
    std::shared_ptr<qevkit::InMemoryKeychain> shared = std::make_shared<qevkit::InMemoryKeychain>();
    // An alias to the shared keychain, so tests can reach its helpers directly while the store
    // holds the shared pointer.
    qevkit::InMemoryKeychain& keychain = *shared;
    Store store{path, shared, std::make_shared<qevkit::ManualClock>()};

    // Asserts that addNew succeeds, so a second call on the same rig would fail the test.
    void withKey(const std::string& key = kStoreKey) { ASSERT_TRUE(keychain.addNew(Store::kKeyName, "k", key)); }
    void writeEnvelope(const std::string& bytes) { testsupport::writeFile(path, bytes); }
    // An envelope of the plaintext sealed under the rig's key.
    std::string sealed(const std::string& plaintext, std::string_view aad = Store::kAssociatedData) {
        return *Store::seal(kStoreKey, plaintext, aad);
    }
    // Both a successful load of an envelope and a load that finds no file give nullopt here. Only
    // a failure yields a kind.
    std::optional<Kind> loadFailure() {
        auto loaded = store.load();
        if (loaded) return std::nullopt;
        return loaded.error().kind;
    }
};

qevkit::TimePoint storeStamp(const char* text) { return *qevkit::IsoTimestamp::parseInternetDateTime(text); }

const std::string kGoodPlain = R"({"text":"hi","updated_at":"2026-03-01T09:30:00Z","version":1})";

TEST(KestruneScratchpadStore, EnvelopeEdgeCases) {
    struct Case {
        const char* name;
        std::function<std::string(StoreRig&)> envelope;
        std::optional<Kind> failure;
    };
    // Flips the low bit of one byte of the combined nonce, ciphertext and tag.
    auto flip = [](std::string combined, std::size_t at) {
        combined[at] ^= 0x01;
        return combined;
    };
    const std::vector<Case> cases = {
        {"131072 bytes are read",
         [](StoreRig& r) {
             std::string e = Store::envelopeJson(1, "AES-GCM", r.sealed(kGoodPlain));
             return e + std::string(Store::kMaxEnvelopeBytes - e.size(), ' ');
         },
         std::nullopt},
        {"131073 bytes are not",
         [](StoreRig& r) {
             std::string e = Store::envelopeJson(1, "AES-GCM", r.sealed(kGoodPlain));
             return e + std::string(Store::kMaxEnvelopeBytes + 1 - e.size(), ' ');
         },
         Kind::malformedEnvelope},
        {"version 2", [](StoreRig& r) { return Store::envelopeJson(2, "AES-GCM", r.sealed(kGoodPlain)); },
         Kind::unsupportedEnvelopeVersion},
        {"lower-case algorithm", [](StoreRig& r) { return Store::envelopeJson(1, "aes-gcm", r.sealed(kGoodPlain)); },
         Kind::unsupportedAlgorithm},
        {"27 combined bytes", [](StoreRig&) { return Store::envelopeJson(1, "AES-GCM", std::string(27, 'x')); },
         Kind::malformedEnvelope},
        {"28 combined bytes", [](StoreRig&) { return Store::envelopeJson(1, "AES-GCM", std::string(28, 'x')); },
         Kind::authenticationFailed},
        {"empty combined", [](StoreRig&) { return Store::envelopeJson(1, "AES-GCM", ""); }, Kind::malformedEnvelope},
        {"bad Base64",
         [](StoreRig&) { return std::string(R"({"algorithm":"AES-GCM","combined":"@@@@","version":1})"); },
         Kind::malformedEnvelope},
        // The last digit before "=" carries two bits the padding must leave
        // zero; setting one still names the same bytes, but it is no
        // encoding of them and is refused.
        {"padding bits set",
         [](StoreRig& r) {
             std::string e = Store::envelopeJson(1, "AES-GCM", r.sealed(kGoodPlain));
             const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
             // The closing quote follows the Base64, so "=\"" finds the final padding character.
             // The check on the character two back ensures there is exactly one.
             const std::size_t padding = e.find("=\"");
             EXPECT_NE(padding, std::string::npos);
             EXPECT_NE(e[padding - 2], '=');  // one "=": two padding bits
             char& last = e[padding - 1];
             // Setting the lowest bit of the last digit's index sets one of the two bits the
             // padding leaves unused.
             last = alphabet[alphabet.find(last) | 1];
             return e;
         },
         Kind::malformedEnvelope},
        {"flipped nonce", [&](StoreRig& r) { return Store::envelopeJson(1, "AES-GCM", flip(r.sealed(kGoodPlain), 0)); },
         Kind::authenticationFailed},
        {"flipped ciphertext",
         [&](StoreRig& r) { return Store::envelopeJson(1, "AES-GCM", flip(r.sealed(kGoodPlain), 20)); },
         Kind::authenticationFailed},
        {"flipped tag",
         [&](StoreRig& r) {
             auto c = r.sealed(kGoodPlain);
             return Store::envelopeJson(1, "AES-GCM", flip(c, c.size() - 1));
         },
         Kind::authenticationFailed},
        {"another label",
         [](StoreRig& r) {
             // Associated data of the same length but different content fails authentication, so
             // the label is bound into the seal.
             return Store::envelopeJson(1, "AES-GCM", r.sealed(kGoodPlain, "another-label-of-thirty-two-char"));
         },
         Kind::authenticationFailed},
        {"payload version 2",
         [](StoreRig& r) {
             // The payload version is checked only after decryption, hence its separate error
             // kind.
             return Store::envelopeJson(1, "AES-GCM",
                                        r.sealed(R"({"text":"hi","updated_at":"2026-03-01T09:30:00Z","version":2})"));
         },
         Kind::unsupportedPayloadVersion},
        {"fractional seconds",
         [](StoreRig& r) {
             // Timestamps must be whole seconds; a fractional value makes the payload malformed.
             return Store::envelopeJson(1, "AES-GCM",
                                        r.sealed(R"({"text":"hi","updated_at":"2026-03-01T09:30:00.5Z","version":1})"));
         },
         Kind::malformedPayload},
    };
    for (const auto& c : cases) {
        StoreRig rig;
        rig.withKey();
        rig.writeEnvelope(c.envelope(rig));
        EXPECT_EQ(rig.loadFailure(), c.failure) << c.name;
    }
    // The version error also carries the version number it found.
    StoreRig versioned;
    versioned.withKey();
    versioned.writeEnvelope(Store::envelopeJson(2, "AES-GCM", versioned.sealed(kGoodPlain)));
    const auto error = versioned.store.load().error();
    EXPECT_EQ(error.version, 2);
    EXPECT_EQ(error.description(), "The scratchpad envelope version is unsupported.");
}

TEST(KestruneScratchpadStore, KeysAndSaves) {
    StoreRig rig;
    // With no file present, load asks for no key and succeeds with an empty result.
    EXPECT_EQ(rig.store.load().value(), std::nullopt);  // no file, no key

    // A file without a key: load refuses, a save makes a key and sets the
    // old file aside before it writes.
    const std::string old = Store::envelopeJson(1, "AES-GCM", std::string(40, 'x'));
    rig.writeEnvelope(old);
    EXPECT_EQ(rig.loadFailure(), Kind::keyUnavailable);
    const auto at = storeStamp("2026-03-01T09:30:00Z");
    // The saved text comes back normalised: trimmed, with "\r\n" turned into "\n".
    auto saved = rig.store.save({1, "  typed secret\r\nline two ", at});
    ASSERT_TRUE(saved);
    // The unreadable file is moved aside under a name stamped from the manual clock's time, not
    // from the payload's timestamp.
    EXPECT_EQ(testsupport::readFile(rig.path + ".unreadable-2027-01-15T08:00:00Z"), old);
    EXPECT_EQ(saved->text, "typed secret\nline two");
    EXPECT_EQ(saved->updatedAt, at);
    // The first save creates exactly one key, and later saves and clears reuse it.
    EXPECT_EQ(rig.keychain.items(Store::kKeyName).size(), 1u);
    const std::string first = testsupport::readFile(rig.path);
    EXPECT_EQ(first.find("typed secret"), std::string::npos);
    EXPECT_TRUE(first.starts_with(R"({"algorithm":"AES-GCM","combined":")"));
    EXPECT_TRUE(first.ends_with(R"(","version":1})"));
    struct stat st {};
    ASSERT_EQ(::stat(rig.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(rig.store.load().value(), std::optional(*saved));

    ASSERT_TRUE(rig.store.save({1, "typed secret\nline two", at}));
    // Saving identical text still changes the file, because each seal draws a new nonce. The key
    // count stays at one.
    EXPECT_NE(testsupport::readFile(rig.path), first);  // a fresh nonce
    EXPECT_EQ(rig.store.load().value(), std::optional(*saved));
    EXPECT_EQ(rig.keychain.items(Store::kKeyName).size(), 1u);

    // clear succeeds a second time with no file left, and it leaves the key in the keychain.
    ASSERT_TRUE(rig.store.clear());
    EXPECT_EQ(rig.store.load().value(), std::nullopt);
    EXPECT_TRUE(rig.store.clear());
    EXPECT_EQ(rig.keychain.items(Store::kKeyName).size(), 1u);
}

TEST(KestruneScratchpadStore, WrongKeysAndAMissingKeyringWriteNothing) {
    StoreRig shortKey;
    shortKey.withKey(std::string(16, 'k'));
    shortKey.writeEnvelope(Store::envelopeJson(1, "AES-GCM", std::string(40, 'x')));
    // A 16-byte key is refused both on load and on save; save does not replace it.
    EXPECT_EQ(shortKey.loadFailure(), Kind::invalidKey);
    EXPECT_EQ(shortKey.store.save({1, "t", {}}).error().kind, Kind::invalidKey);

    ::unlink(shortKey.path.c_str());
    StoreRig noKeyring;
    noKeyring.keychain.setUnavailable(true);
    // With the keychain unavailable the save fails. The stat check below shows no file was
    // written.
    auto saved = noKeyring.store.save({1, "t", {}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, Kind::keychainFailure);
    EXPECT_EQ(saved.error().description(), "The scratchpad keyring operation failed.");
    struct stat st {};
    EXPECT_NE(::stat(noKeyring.path.c_str(), &st), 0);
    EXPECT_EQ(noKeyring.store.load().value(), std::nullopt);  // no file: nothing to read, no key asked for
}

TEST(KestruneScratchpadStore, AFolderInThePlaceOfTheFile) {
    StoreRig rig;
    // A directory at the envelope path makes reading, writing and deleting fail with their own
    // distinct kinds.
    std::filesystem::create_directories(rig.path);
    EXPECT_EQ(rig.loadFailure(), Kind::fileReadFailure);
    EXPECT_EQ(rig.store.save({1, "t", {}}).error().kind, Kind::fileWriteFailure);
    EXPECT_EQ(rig.store.clear().error().kind, Kind::fileDeleteFailure);
}

// Two writers that both find no key, as two processes sharing one keyring
// would: each adds its own, and both seal under the earliest, so either
// envelope opens afterwards.
TEST(KestruneScratchpadStore, TwoWritersWithoutAKeyEndWithOneKey) {
    // Twenty rounds, each with its own folder and keychain, to give the race between the two saves
    // several chances to interleave.
    for (int round = 0; round < 20; ++round) {
        auto shared = std::make_shared<qevkit::InMemoryKeychain>();
        const std::string folder = testsupport::TestEnv::current().root + "/race" + std::to_string(round);
        Store a(folder + "/a.envelope", shared);
        Store b(folder + "/b.envelope", shared);
        // The barrier releases both threads together, so both saves start while the keychain is
        // still empty.
        std::barrier start(2);
        std::thread ta([&] {
            start.arrive_and_wait();
            ASSERT_TRUE(a.save({1, "from a", {}}));
        });
        std::thread tb([&] {
            start.arrive_and_wait();
            ASSERT_TRUE(b.save({1, "from b", {}}));
        });
        ta.join();
        tb.join();
        // Each store opens its own envelope. That works only if the key each one sealed under is
        // the key the shared keychain now yields.
        ASSERT_TRUE(a.load()) << round;
        ASSERT_TRUE(b.load()) << round;
        EXPECT_EQ(a.load().value()->text, "from a");
        EXPECT_EQ(b.load().value()->text, "from b");
    }
}

}  // namespace
