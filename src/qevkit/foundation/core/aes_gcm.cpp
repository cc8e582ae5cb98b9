/*
 * Seals and opens data with AES-256-GCM through OpenSSL's EVP interface. seal and open take a
 * nonce from the caller and put the authentication tag after the ciphertext. sealBox draws a
 * random nonce and prepends it, and openBox splits a box the same way before calling open. Every
 * failure, including a tag that does not match, returns none.
 */
#include "qevkit/foundation/core/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace qevkit::AesGcm {

namespace {

struct GcmCipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using GcmCipher = std::unique_ptr<EVP_CIPHER_CTX, GcmCipherFree>;

const unsigned char* gcmBytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* gcmBytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> seal(std::string_view key, std::string_view nonce, std::string_view plaintext,
                                std::string_view associatedData) {
    // Any non-empty nonce length is accepted; it is passed to OpenSSL through the IV-length
    // control before the key and nonce are set.
    if (key.size() != kKeyBytes || nonce.empty()) return std::nullopt;
    // The output is ciphertext then tag, so 5 bytes of plaintext give 5 + kTagBytes bytes.
    std::string out(plaintext.size() + kTagBytes, '\0');
    GcmCipher ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalBytes = 0;
    // Each step must return 1 or the whole seal fails. Associated data goes in with a null output
    // buffer, so it is authenticated but not encrypted, and empty associated data skips that call.
    // GCM's final step adds no ciphertext, so the tag lands right after plaintext.size() bytes.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, gcmBytes(key), gcmBytes(nonce)) != 1 ||
        (!associatedData.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &written, gcmBytes(associatedData),
                                                      static_cast<int>(associatedData.size())) != 1) ||
        EVP_EncryptUpdate(ctx.get(), gcmBytes(out), &written, gcmBytes(plaintext),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), gcmBytes(out) + written, &finalBytes) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, gcmBytes(out) + plaintext.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> open(std::string_view key, std::string_view nonce, std::string_view sealed,
                                std::string_view associatedData) {
    if (key.size() != kKeyBytes || nonce.empty() || sealed.size() < kTagBytes) return std::nullopt;
    const std::string_view body = sealed.substr(0, sealed.size() - kTagBytes);
    // The tag is copied into a mutable string because the tag control takes a non-const pointer.
    std::string tag(sealed.substr(body.size()));
    std::string out(body.size(), '\0');
    GcmCipher ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalBytes = 0;
    // The expected tag must be set before the final call, which is where GCM verification fails. A
    // mismatch returns none, never the decrypted bytes.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, gcmBytes(key), gcmBytes(nonce)) != 1 ||
        (!associatedData.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &written, gcmBytes(associatedData),
                                                      static_cast<int>(associatedData.size())) != 1) ||
        EVP_DecryptUpdate(ctx.get(), gcmBytes(out), &written, gcmBytes(body), static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), gcmBytes(out) + written, &finalBytes) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> sealBox(std::string_view key, std::string_view plaintext, std::string_view associatedData) {
    std::string nonce(kNonceBytes, '\0');
    // Each box gets a fresh random nonce; if the generator fails, nothing is sealed.
    if (RAND_bytes(gcmBytes(nonce), static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
    auto sealed = seal(key, nonce, plaintext, associatedData);
    if (!sealed) return std::nullopt;
    return nonce + *sealed;
}

std::optional<std::string> openBox(std::string_view key, std::string_view box, std::string_view associatedData) {
    // A box is nonce + ciphertext + tag, so anything shorter than the nonce and tag together
    // cannot be one. A box of exactly that length opens to empty plaintext.
    if (box.size() < kNonceBytes + kTagBytes) return std::nullopt;
    return open(key, box.substr(0, kNonceBytes), box.substr(kNonceBytes), associatedData);
}

}  // namespace qevkit::AesGcm
