/*
 * Verifies Ed25519 signatures with OpenSSL, over bytes in memory or over a file. verify checks the
 * key and signature texts in turn for presence, strict base64 and decoded length. Only then does
 * it build a raw public key and run a one-shot digest verify; the first failing step names the
 * error. verifyFile can check the file size first, then maps the file read-only and passes the
 * mapped bytes to verify. MappedPayload releases the descriptor and mapping on every return.
 */
#include "appupdate/updater/trust/update_signature.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/base64.h"

namespace appupdate::UpdateSignature {

namespace {

// Deleters that let unique_ptr free the OpenSSL key and context on every return path of verify.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Closes and unmaps what verifyFile opened.
struct MappedPayload {
    int fd = -1;
    void* base = MAP_FAILED;
    std::size_t size = 0;
    // MAP_FAILED and -1 mark nothing to release, so the destructor is correct at any point where
    // verifyFile returns.
    ~MappedPayload() {
        if (base != MAP_FAILED) ::munmap(base, size);
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> decodeBase64Strict(std::string_view text) { return qevkit::Base64::decodeStrict(text); }

std::string encodeBase64(std::string_view bytes) { return qevkit::Base64::encode(bytes); }

Result verify(std::string_view data, std::string_view base64Signature, std::string_view base64PublicKey) {
    using Kind = UpdateSignatureError::Kind;
    const auto keyText = qevkit::trimmedOf(base64PublicKey);
    const auto signatureText = qevkit::trimmedOf(base64Signature);
    // The key is checked before the signature, so when both are blank the error is
    // missingPublicKey.
    if (keyText.empty()) return std::unexpected(UpdateSignatureError::of(Kind::missingPublicKey));
    if (signatureText.empty()) return std::unexpected(UpdateSignatureError::of(Kind::missingSignature));
    const auto key = decodeBase64Strict(keyText);
    if (!key) return std::unexpected(UpdateSignatureError::of(Kind::malformedPublicKey));
    const auto signature = decodeBase64Strict(signatureText);
    if (!signature) return std::unexpected(UpdateSignatureError::of(Kind::malformedSignature));
    if (key->size() != publicKeyByteCount) {
        return std::unexpected(UpdateSignatureError{Kind::publicKeyWrongLength, std::int64_t(key->size()), 0, {}});
    }
    if (signature->size() != signatureByteCount) {
        return std::unexpected(
            UpdateSignatureError{Kind::signatureWrongLength, std::int64_t(signature->size()), 0, {}});
    }
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()), key->size()));
    if (!pkey) return std::unexpected(UpdateSignatureError::of(Kind::malformedPublicKey));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest argument is null and the data goes into one
    // EVP_DigestVerify call rather than update steps.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        return std::unexpected(UpdateSignatureError::of(Kind::malformedPublicKey));
    }
    // An empty view may carry a null data pointer; a one-byte static gives OpenSSL a valid pointer
    // with length 0.
    static const unsigned char kEmpty = 0;
    const auto* bytes = data.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(data.data());
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                                    signature->size(), bytes, data.size());
    // Any result other than 1, OpenSSL's own errors included, is reported as a mismatch.
    if (ok != 1) return std::unexpected(UpdateSignatureError::of(Kind::signatureMismatch));
    return {};
}

Result verifyFile(const std::string& path, std::string_view base64Signature, std::string_view base64PublicKey,
                  std::optional<std::int64_t> expectedLength) {
    using Kind = UpdateSignatureError::Kind;
    // The size comes from stat on the path, so a link is followed; -1 stands for a file whose size
    // cannot be read.
    if (expectedLength && *expectedLength > 0) {
        struct stat st {};
        const std::int64_t actual = ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_size) : -1;
        if (actual != *expectedLength) {
            return std::unexpected(UpdateSignatureError{Kind::lengthMismatch, *expectedLength, actual, {}});
        }
    }
    MappedPayload payload;
    payload.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (payload.fd < 0)
        return std::unexpected(UpdateSignatureError{Kind::unreadablePayload, 0, 0, std::strerror(errno)});
    struct stat st {};
    if (::fstat(payload.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat succeeds but the file is not regular, errno need not be set, so EINVAL gives
        // the text a reason.
        const int err = errno != 0 ? errno : EINVAL;
        return std::unexpected(UpdateSignatureError{Kind::unreadablePayload, 0, 0, std::strerror(err)});
    }
    payload.size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a zero length, so an empty file is verified as empty data without mapping.
    if (payload.size == 0) return verify({}, base64Signature, base64PublicKey);
    payload.base = ::mmap(nullptr, payload.size, PROT_READ, MAP_PRIVATE, payload.fd, 0);
    if (payload.base == MAP_FAILED) {
        return std::unexpected(UpdateSignatureError{Kind::unreadablePayload, 0, 0, std::strerror(errno)});
    }
    ::madvise(payload.base, payload.size, MADV_SEQUENTIAL);
    // The view points into the mapping, which stays alive until payload is destroyed after verify
    // has returned.
    return verify(std::string_view(static_cast<const char*>(payload.base), payload.size), base64Signature,
                  base64PublicKey);
}

}  // namespace appupdate::UpdateSignature
