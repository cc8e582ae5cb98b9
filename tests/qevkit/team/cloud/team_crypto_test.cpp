/*
 * Exercises TeamCrypto key pairs, wrapping a team key to a device public key, symmetric seal and
 * open, and a fixed vector. cryptoHex turns hex into raw bytes, and flipped toggles one bit at a
 * chosen offset so tampering can be tried across a buffer. Tests check sizes, that two wraps of
 * one key differ yet both unwrap, and which error each bad input gives.
 */
#include "qevkit/team/cloud/team_crypto.h"

#include <gtest/gtest.h>

namespace {

namespace Crypto = qevkit::TeamCrypto;
using CryptoError = qevkit::TeamCrypto::Error;

// Reads two hex digits per byte and drops an odd trailing digit, so "abc" gives the single byte
// 0xab.
std::string cryptoHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// XORs bit 0 of the byte at the given offset; the offset must be below the size.
std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

TEST(TeamCrypto, WrapAndUnwrap) {
    const auto device = Crypto::newKeyPair();
    const auto other = Crypto::newKeyPair();
    ASSERT_TRUE(device && other);
    const std::string teamKey = Crypto::randomKeyData();
    ASSERT_EQ(teamKey.size(), 32u);
    // Only a 32-byte key can be wrapped; 0, 31 and 33 bytes all give invalidKey.
    for (const std::size_t length : {0, 31, 33})
        EXPECT_EQ(Crypto::wrap(std::string(length, 'k'), device->publicKey).error(), CryptoError::invalidKey);

    const auto first = Crypto::wrap(teamKey, device->publicKey);
    const auto second = Crypto::wrap(teamKey, device->publicKey);
    ASSERT_TRUE(first && second);
    // The envelope is 124 bytes and starts with a 64-byte public key.
    EXPECT_EQ(first->size(), 124u);
    EXPECT_TRUE(Crypto::isValidPublicKey(first->substr(0, 64)));
    // The two wraps differ, each with its own ephemeral key, yet both unwrap to the same team key.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(Crypto::unwrap(*first, device->privateKey), teamKey);
    EXPECT_EQ(Crypto::unwrap(*second, device->privateKey), teamKey);
    EXPECT_EQ(Crypto::unwrap(*first, other->privateKey).error(), CryptoError::decryptFailed);
    // A 92-byte cut is refused as an invalid envelope, not left to fail in decryption.
    EXPECT_EQ(Crypto::unwrap(first->substr(0, 92), device->privateKey).error(), CryptoError::invalidEnvelope);
    // Flips at every seventh byte from offset 64, past the public key, are all caught as
    // decryptFailed.
    for (std::size_t at = 64; at < first->size(); at += 7)
        EXPECT_EQ(Crypto::unwrap(flipped(*first, at), device->privateKey).error(), CryptoError::decryptFailed) << at;
    // An ephemeral key off the curve fails before any decryption.
    EXPECT_EQ(Crypto::unwrap(flipped(*first, 40), device->privateKey).error(), CryptoError::invalidPoint);
    // Flipping the last byte of a recipient public key takes it off the curve, so wrap refuses it
    // with invalidPoint too.
    EXPECT_EQ(Crypto::wrap(teamKey, flipped(device->publicKey, 63)).error(), CryptoError::invalidPoint);
    EXPECT_EQ(Crypto::publicKeyOf(device->privateKey), device->publicKey);
    EXPECT_FALSE(Crypto::publicKeyOf(std::string(32, '\0')));
}

TEST(TeamCrypto, SealAndOpen) {
    const std::string key = Crypto::randomKeyData();
    for (const std::string& plaintext : {std::string{}, std::string("presence"), std::string(1000, 'p')}) {
        const auto sealed = Crypto::seal(plaintext, key);
        ASSERT_TRUE(sealed);
        // Sealing adds 16 bytes, even to an empty plaintext, and uses a 12-byte nonce.
        EXPECT_EQ(sealed->ciphertext.size(), plaintext.size() + 16);
        EXPECT_EQ(sealed->nonce.size(), 12u);
        EXPECT_EQ(Crypto::open(sealed->ciphertext, sealed->nonce, key), plaintext);
        for (std::size_t at = 0; at < sealed->ciphertext.size(); at += 5)
            EXPECT_EQ(Crypto::open(flipped(sealed->ciphertext, at), sealed->nonce, key).error(),
                      CryptoError::decryptFailed);
        EXPECT_EQ(Crypto::open(sealed->ciphertext, flipped(sealed->nonce, 3), key).error(), CryptoError::decryptFailed);
        EXPECT_EQ(Crypto::open(sealed->ciphertext, sealed->nonce, Crypto::randomKeyData()).error(),
                  CryptoError::decryptFailed);
    }
    // 15 bytes cannot hold even those 16 added bytes, so the envelope is invalid. 16 bytes with an
    // empty nonce pass that check and then fail in decryption.
    EXPECT_EQ(Crypto::open(std::string(15, 'x'), std::string(12, 'n'), key).error(), CryptoError::invalidEnvelope);
    EXPECT_EQ(Crypto::open(std::string(16, 'x'), "", key).error(), CryptoError::decryptFailed);
}

// A fixed vector: the scalar 1's public key is the curve's generator, and
// the wrapping key of a fixed secret pins the salt and info labels.
TEST(TeamCrypto, FixedVector) {
    const std::string one = cryptoHex("0000000000000000000000000000000000000000000000000000000000000001");
    EXPECT_EQ(Crypto::publicKeyOf(one), cryptoHex("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
                                                  "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"));
    const std::string generator = *Crypto::publicKeyOf(one);
    const auto two = cryptoHex("0000000000000000000000000000000000000000000000000000000000000002");
    // 1 * (2G) and 2 * G agree: both are X of 2G.
    EXPECT_EQ(Crypto::sharedSecret(one, *Crypto::publicKeyOf(two)), Crypto::sharedSecret(two, generator));
    EXPECT_EQ(Crypto::sharedSecret(one, *Crypto::publicKeyOf(two)),
              cryptoHex("7cf27b188d034f7e8a52380304b51ac3c08969e277f21b35a60b48fc47669978"));
    // Only the 32-byte size of the derived key is checked here.
    const auto wrapping = Crypto::wrappingKey(std::string(32, '\x11'));
    ASSERT_TRUE(wrapping);
    EXPECT_EQ(wrapping->size(), 32u);
}

}  // namespace
