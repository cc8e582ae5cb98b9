/*
 * Builds the canonical text of a finding and its SHA-256, which a sidecar entry must match to be
 * shown.
 */
#include "qevkit/review/qev_plain_explanation_source.h"

#include <openssl/evp.h>

#include <array>

namespace qevkit::QevPlainExplanation {

std::string canonicalSource(const QevFindingItem& item) {
    // Seven fields joined by U+001F, absent ones empty: severity "HIGH", title "T", detail "D" and
    // nothing else give HIGH, T, D and four trailing separators.
    const std::string separator = "\x1F";
    return item.severity + separator + item.title + separator + item.detail + separator + item.evidence.value_or("") +
           separator + item.disproof.value_or("") + separator + item.file.value_or("") + separator +
           (item.line ? std::to_string(*item.line) : std::string());
}

std::string sourceSHA256(const QevFindingItem& item) {
    const std::string source = canonicalSource(item);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(source.data(), source.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // Lowercase hex, high nibble first: 32 digest bytes give 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace qevkit::QevPlainExplanation
