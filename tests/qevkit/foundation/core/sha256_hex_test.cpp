#include "qevkit/foundation/core/sha256_hex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256HexTest, KnownDigests) {
    EXPECT_EQ(qevkit::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(qevkit::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(qevkit::sha256Hex(std::string_view("a\0b", 3)), qevkit::sha256Hex("a"));  // a NUL is data
}

// The short key is the digest's first eight bytes, read most significant
// first.
TEST(Sha256HexTest, ThePrefixKeyIsTheDigestsFirstEightBytes) {
    EXPECT_EQ(qevkit::sha256Prefix64(""), 0xe3b0c44298fc1c14ULL);
    EXPECT_EQ(qevkit::sha256Prefix64("abc"), 0xba7816bf8f01cfeaULL);
}

}  // namespace
