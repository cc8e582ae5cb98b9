/*
 * Tests for CanonicalJson::write, which turns a JSON value into one fixed byte form: keys sorted
 * at every level, no whitespace, and a fixed set of escapes.
 */
#include <gtest/gtest.h>

#include "qevkit/governance/events/canonical_json.h"

namespace {

TEST(CanonicalJsonTest, SortsKeysLeavesNoSpaceAndEscapesTheSolidus) {
    const nlohmann::json value = {{"b", "a/b"}, {"a", {{"z", 1}, {"y", -2}}}, {"c", "q\"\\\n\r\t\b\f\x01"}};
    EXPECT_EQ(qevkit::CanonicalJson::write(value), R"({"a":{"y":-2,"z":1},"b":"a\/b","c":"q\"\\\n\r\t\b\f\u0001"})");
}

TEST(CanonicalJsonTest, KeepsUtf8AsItsOwnBytesAndOrdersKeysByByte) {
    const nlohmann::json value = {{"é", "ü"}, {"Z", true}, {"a", nlohmann::json::array({1, "x"})}};
    // Keys are sorted by byte: "Z" before "a", and "é", whose first UTF-8 byte is above every
    // ASCII byte, comes last.
    EXPECT_EQ(qevkit::CanonicalJson::write(value), "{\"Z\":true,\"a\":[1,\"x\"],\"é\":\"ü\"}");
}

}  // namespace
