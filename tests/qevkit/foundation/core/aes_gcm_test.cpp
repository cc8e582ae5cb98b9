// The one AES-256-GCM of the sealing stores and the team cloud.
#include "qevkit/foundation/core/aes_gcm.h"

#include <gtest/gtest.h>

namespace {

std::string gcmTestHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

// The published GCM test cases with a zero 256-bit key and a zero 96-bit IV.
TEST(AesGcm, KnownAnswersAreCiphertextThenTag) {
    const std::string key(32, '\0');
    const std::string nonce(12, '\0');
    EXPECT_EQ(gcmTestHex(*qevkit::AesGcm::seal(key, nonce, "")), "530f8afbc74536b9a963b4f1c4cb738b");
    EXPECT_EQ(gcmTestHex(*qevkit::AesGcm::seal(key, nonce, std::string(16, '\0'))),
              "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
}

TEST(AesGcm, ABoxOpensOnlyWithItsKeyAndAssociatedData) {
    const std::string key(32, 'k');
    const auto box = qevkit::AesGcm::sealBox(key, "the text", "aad");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size(), qevkit::AesGcm::kNonceBytes + 8 + qevkit::AesGcm::kTagBytes);
    EXPECT_EQ(qevkit::AesGcm::openBox(key, *box, "aad"), "the text");
    EXPECT_NE(qevkit::AesGcm::sealBox(key, "the text", "aad"), box);  // a fresh nonce each time
    EXPECT_FALSE(qevkit::AesGcm::openBox(key, *box));
    EXPECT_FALSE(qevkit::AesGcm::openBox(std::string(32, 'x'), *box, "aad"));
    std::string altered = *box;
    altered[qevkit::AesGcm::kNonceBytes] ^= 1;
    EXPECT_FALSE(qevkit::AesGcm::openBox(key, altered, "aad"));
    EXPECT_FALSE(qevkit::AesGcm::openBox(key, box->substr(0, 27), "aad"));
    // A key that is not 32 bytes seals and opens nothing.
    EXPECT_FALSE(qevkit::AesGcm::sealBox("short", "the text"));
    EXPECT_FALSE(qevkit::AesGcm::openBox("short", *box, "aad"));
}

}  // namespace
