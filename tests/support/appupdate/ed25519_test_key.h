/*
 * Gives tests an Ed25519 key pair generated with OpenSSL. The key is made once in the constructor
 * and freed by the unique_ptr's deleter. The public half and each signature pass through the
 * updater's own base64 encoder, so test-signed data reaches the updater in the form it decodes.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "appupdate/updater/trust/update_signature.h"

namespace testsupport {

// An Ed25519 key pair a test makes for itself: signs bytes and gives the
// public half as the base64 text the updater is configured with.
class Ed25519TestKey {
public:
    Ed25519TestKey() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* key = nullptr;
        // If generation fails, the context is freed and the constructor throws, so no object ever
        // holds a null key; EVP_PKEY_CTX_free accepts null.
        if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key) != 1) {
            EVP_PKEY_CTX_free(ctx);
            throw std::runtime_error("no Ed25519 key");
        }
        EVP_PKEY_CTX_free(ctx);
        key_.reset(key);
    }

    std::string publicKeyBase64() const {
        // An Ed25519 raw public key is 32 bytes; the call writes the actual length back into
        // `size`.
        unsigned char raw[32];
        std::size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_.get(), raw, &size);
        return appupdate::UpdateSignature::encodeBase64(std::string_view(reinterpret_cast<char*>(raw), size));
    }

    std::string signBase64(std::string_view data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // An Ed25519 signature is 64 bytes.
        unsigned char signature[64];
        std::size_t size = sizeof signature;
        // Ed25519 takes no separate digest, so the digest argument is null and the whole message
        // is signed in one EVP_DigestSign call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(ctx, signature, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(ctx);
        return appupdate::UpdateSignature::encodeBase64(std::string_view(reinterpret_cast<char*>(signature), size));
    }

private:
    struct Free {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    std::unique_ptr<EVP_PKEY, Free> key_;
};

}  // namespace testsupport
