/*
 * Implements the team's key wrapping and payload sealing on P-256 and AES-256-GCM through
 * OpenSSL's EVP and parameter APIs. keyFromParts turns raw 64-byte public keys and 32-byte scalars
 * into EVP_PKEY objects and checks the point. derive gives the ECDH secret, hkdf turns that secret
 * into a wrapping key, and AesGcm seals or opens the bytes. wrap uses a fresh ephemeral key and
 * nonce on each call, and unwrap splits the envelope at fixed offsets to reverse it. Every OpenSSL
 * object is held by a unique_ptr with its own free function, so early returns release it.
 */
#include "qevkit/team/cloud/team_crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <memory>

#include "qevkit/foundation/core/aes_gcm.h"

namespace qevkit {

namespace TeamCrypto {

namespace {

// Adapts an OpenSSL free function into a unique_ptr deleter, so each alias below frees its object
// with the matching call; BN_clear_free also wipes a scalar's memory.
template <auto Free>
struct SslFree {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
using PKey = std::unique_ptr<EVP_PKEY, SslFree<EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, SslFree<EVP_PKEY_CTX_free>>;
using Bignum = std::unique_ptr<BIGNUM, SslFree<BN_clear_free>>;
using ParamBuild = std::unique_ptr<OSSL_PARAM_BLD, SslFree<OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, SslFree<OSSL_PARAM_free>>;
using Group = std::unique_ptr<EC_GROUP, SslFree<EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, SslFree<EC_POINT_free>>;
using Kdf = std::unique_ptr<EVP_KDF, SslFree<EVP_KDF_free>>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, SslFree<EVP_KDF_CTX_free>>;

// OpenSSL's name for P-256, used both for key generation and as the group parameter of imported
// keys.
constexpr char kCurveName[] = "prime256v1";

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// A key from its parts: the 65-byte uncompressed point, and the scalar when
// there is one. The point is checked to lie on the curve.
PKey keyFromParts(const std::string& uncompressed, const BIGNUM* scalar) {
    // Parameters are pushed as group name, then public point, then the private scalar for a key
    // pair; any push failure returns null.
    ParamBuild build(OSSL_PARAM_BLD_new());
    if (!build || !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurveName, 0) ||
        !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, uncompressed.data(),
                                          uncompressed.size()))
        return nullptr;
    if (scalar && !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar)) return nullptr;
    Params params(OSSL_PARAM_BLD_to_param(build.get()));
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) return nullptr;
    EVP_PKEY* raw = nullptr;
    // The selection matches what was pushed: a keypair when a scalar is given, a public key
    // otherwise.
    if (EVP_PKEY_fromdata(ctx.get(), &raw, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    PKey key(raw);
    PKeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    // EVP_PKEY_public_check rejects a point that is not on the curve, so such a key yields null
    // here rather than failing later in derive.
    if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
    return key;
}

PKey publicKeyFromRaw(std::string_view raw) {
    if (raw.size() != kPublicKeyBytes) return nullptr;
    // 0x04 is the uncompressed-point prefix. The raw form omits it, so the 64 bytes become the 65
    // that OpenSSL takes.
    std::string uncompressed(1, '\x04');
    uncompressed.append(raw);
    return keyFromParts(uncompressed, nullptr);
}

// The uncompressed point of a scalar, none when it is not a valid scalar.
std::optional<std::string> pointOfScalar(const BIGNUM* scalar) {
    Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    // A scalar must lie in [1, order − 1]. Zero, or 32 bytes whose value is at or above the group
    // order, has no valid public point.
    if (!group || BN_is_zero(scalar) || BN_cmp(scalar, EC_GROUP_get0_order(group.get())) >= 0) return std::nullopt;
    Point point(EC_POINT_new(group.get()));
    // Computes scalar × generator, the public point; OpenSSL needs the point beside the scalar to
    // build a keypair.
    if (!point || EC_POINT_mul(group.get(), point.get(), scalar, nullptr, nullptr, nullptr) != 1) return std::nullopt;
    std::string out(65, '\0');
    // Writes exactly 65 bytes: 0x04, then X, then Y.
    if (EC_POINT_point2oct(group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, bytesOf(out), out.size(),
                           nullptr) != out.size())
        return std::nullopt;
    return out;
}

PKey privateKeyFromRaw(std::string_view raw) {
    if (raw.size() != kKeyBytes) return nullptr;
    // The 32 bytes are read big-endian; e.g. 31 zero bytes followed by 0x01 give the scalar 1,
    // which is valid.
    Bignum scalar(BN_bin2bn(bytesOf(raw), static_cast<int>(raw.size()), nullptr));
    if (!scalar) return nullptr;
    auto point = pointOfScalar(scalar.get());
    if (!point) return nullptr;
    return keyFromParts(*point, scalar.get());
}

std::expected<std::string, Error> derive(EVP_PKEY* own, EVP_PKEY* peer) {
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, own, nullptr));
    std::size_t length = 0;
    // Queries the output size first. P-256 ECDH gives the 32-byte X coordinate, and any other
    // length is treated as failure.
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer) != 1 ||
        EVP_PKEY_derive(ctx.get(), nullptr, &length) != 1 || length != kKeyBytes)
        return std::unexpected(Error::cipherFailed);
    std::string secret(length, '\0');
    if (EVP_PKEY_derive(ctx.get(), bytesOf(secret), &length) != 1) return std::unexpected(Error::cipherFailed);
    return secret;
}

std::expected<std::string, Error> rawPublicOf(EVP_PKEY* key) {
    std::string point(65, '\0');
    std::size_t length = 0;
    // Reads the point in uncompressed form and drops the 0x04 prefix, turning 65 bytes into the
    // 64-byte raw key; any other form or length is cipherFailed.
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, bytesOf(point), point.size(), &length) != 1 ||
        length != 65 || point[0] != '\x04')
        return std::unexpected(Error::cipherFailed);
    return point.substr(1);
}

std::optional<std::string> randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // On failure the result is none, never partly random bytes.
    if (RAND_bytes(bytesOf(out), static_cast<int>(count)) != 1) return std::nullopt;
    return out;
}

// AES-256-GCM: ciphertext then tag.
std::expected<std::string, Error> gcmEncrypt(std::string_view plaintext, std::string_view key, std::string_view nonce,
                                             std::string_view associatedData = {}) {
    auto sealed = AesGcm::seal(key, nonce, plaintext, associatedData);
    if (!sealed) return std::unexpected(Error::cipherFailed);
    return std::move(*sealed);
}

std::expected<std::string, Error> gcmDecrypt(std::string_view sealed, std::string_view key, std::string_view nonce) {
    // Input shorter than a tag cannot be a sealed message, so it gets invalidEnvelope; a bad tag
    // or wrong key gives decryptFailed instead.
    if (sealed.size() < kTagBytes) return std::unexpected(Error::invalidEnvelope);
    auto plain = AesGcm::open(key, nonce, sealed);
    if (!plain) return std::unexpected(Error::decryptFailed);
    return std::move(*plain);
}

}  // namespace

std::expected<std::string, Error> hkdf(std::string_view key, std::string_view salt, std::string_view info,
                                       std::size_t length) {
    // Fetches the HKDF implementation by name; if either the fetch or the context creation fails,
    // there is no context and the result is cipherFailed.
    Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    KdfCtx ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!ctx) return std::unexpected(Error::cipherFailed);
    // A mutable buffer, because OSSL_PARAM_construct_utf8_string takes char*; the length 0 lets it
    // use the string's own length.
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(key.data()), key.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
        OSSL_PARAM_construct_end()};
    std::string out(length, '\0');
    // The output is as long as the caller asks; wrappingKey asks for 32 bytes.
    if (EVP_KDF_derive(ctx.get(), bytesOf(out), out.size(), params) != 1) return std::unexpected(Error::cipherFailed);
    return out;
}

std::expected<std::string, Error> wrappingKey(std::string_view secret) {
    // Fixed salt and info make the wrapping key depend only on the ECDH secret, so wrap and unwrap
    // on different devices derive the same key.
    return hkdf(secret, kWrappingSalt, kWrappingInfo, kKeyBytes);
}

std::expected<std::string, Error> sealWithNonce(std::string_view plaintext, std::string_view key,
                                                std::string_view nonce, std::string_view associatedData) {
    // Only a 32-byte key and a 12-byte nonce are accepted; a wrong length in either reports
    // invalidKey.
    if (key.size() != kKeyBytes || nonce.size() != kNonceBytes) return std::unexpected(Error::invalidKey);
    return gcmEncrypt(plaintext, key, nonce, associatedData);
}

std::expected<std::string, Error> sharedSecret(std::string_view privateKey, std::string_view peerPublicKey) {
    // The private scalar is checked first, so a bad scalar reports invalidKey and a bad peer point
    // reports invalidPoint.
    PKey own = privateKeyFromRaw(privateKey);
    if (!own) return std::unexpected(Error::invalidKey);
    PKey peer = publicKeyFromRaw(peerPublicKey);
    if (!peer) return std::unexpected(Error::invalidPoint);
    return derive(own.get(), peer.get());
}

std::expected<KeyPair, Error> newKeyPair() {
    PKey key(EVP_EC_gen(kCurveName));
    if (!key) return std::unexpected(Error::cipherFailed);
    BIGNUM* rawScalar = nullptr;
    // get_bn_param allocates a new BIGNUM, which scalar takes over below.
    if (EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &rawScalar) != 1)
        return std::unexpected(Error::cipherFailed);
    Bignum scalar(rawScalar);
    KeyPair pair;
    pair.privateKey.assign(kKeyBytes, '\0');
    // Pads to 32 bytes big-endian, so a scalar with leading zero bytes still gives a 32-byte
    // private key.
    if (BN_bn2binpad(scalar.get(), bytesOf(pair.privateKey), kKeyBytes) != kKeyBytes)
        return std::unexpected(Error::cipherFailed);
    auto publicKey = rawPublicOf(key.get());
    if (!publicKey) return std::unexpected(publicKey.error());
    pair.publicKey = std::move(*publicKey);
    return pair;
}

std::expected<std::string, Error> publicKeyOf(std::string_view privateKey) {
    PKey key = privateKeyFromRaw(privateKey);
    if (!key) return std::unexpected(Error::invalidKey);
    return rawPublicOf(key.get());
}

bool isValidPublicKey(std::string_view publicKey) { return publicKeyFromRaw(publicKey) != nullptr; }

std::expected<std::string, Error> wrap(std::string_view teamKey, std::string_view devicePublicKey) {
    // Only the team key's length is checked here; the device key is checked by publicKeyFromRaw.
    if (teamKey.size() != kKeyBytes) return std::unexpected(Error::invalidKey);
    PKey peer = publicKeyFromRaw(devicePublicKey);
    if (!peer) return std::unexpected(Error::invalidPoint);
    // A new ephemeral key for each wrap gives each envelope its own shared secret. Its private
    // half is freed at return, so only the device's private key can rebuild that secret.
    PKey ephemeral(EVP_EC_gen(kCurveName));
    if (!ephemeral) return std::unexpected(Error::cipherFailed);
    auto secret = derive(ephemeral.get(), peer.get());
    if (!secret) return std::unexpected(secret.error());
    auto key = wrappingKey(*secret);
    auto ephemeralPublic = rawPublicOf(ephemeral.get());
    auto nonce = randomBytes(kNonceBytes);
    // These three results are checked together, and any failure among them is cipherFailed.
    if (!key || !ephemeralPublic || !nonce) return std::unexpected(Error::cipherFailed);
    auto sealed = gcmEncrypt(teamKey, *key, *nonce);
    if (!sealed) return std::unexpected(sealed.error());
    // Layout: 64-byte ephemeral public key, 12-byte nonce, then ciphertext and 16-byte tag; a
    // 32-byte team key gives 124 bytes.
    return *ephemeralPublic + *nonce + *sealed;
}

std::expected<std::string, Error> unwrap(std::string_view wrapped, std::string_view devicePrivateKey) {
    // The minimum is 64 + 12 + 16 + 1 = 93 bytes: the fixed parts plus at least one ciphertext
    // byte.
    if (wrapped.size() < kPublicKeyBytes + kNonceBytes + kTagBytes + 1) return std::unexpected(Error::invalidEnvelope);
    // The first 64 bytes are the sender's ephemeral key; ECDH with the device's private key yields
    // the same secret that wrap derived.
    auto secret = sharedSecret(devicePrivateKey, wrapped.substr(0, kPublicKeyBytes));
    if (!secret) return std::unexpected(secret.error());
    auto key = wrappingKey(*secret);
    if (!key) return std::unexpected(key.error());
    // Bytes 64 to 75 are the nonce, and everything from byte 76 on is ciphertext followed by its
    // tag.
    return gcmDecrypt(wrapped.substr(kPublicKeyBytes + kNonceBytes), *key,
                      wrapped.substr(kPublicKeyBytes, kNonceBytes));
}

std::expected<Sealed, Error> seal(std::string_view plaintext, std::string_view key) {
    if (key.size() != kKeyBytes) return std::unexpected(Error::invalidKey);
    auto nonce = randomBytes(kNonceBytes);
    // A fresh random nonce for each call; it is returned beside the ciphertext because open needs
    // it.
    if (!nonce) return std::unexpected(Error::cipherFailed);
    auto sealed = gcmEncrypt(plaintext, key, *nonce);
    if (!sealed) return std::unexpected(sealed.error());
    return Sealed{std::move(*sealed), std::move(*nonce)};
}

std::expected<std::string, Error> open(std::string_view ciphertext, std::string_view nonce, std::string_view key) {
    return gcmDecrypt(ciphertext, key, nonce);
}

std::string randomKeyData() { return randomBytes(kKeyBytes).value_or(std::string{}); }

}  // namespace TeamCrypto

}  // namespace qevkit
