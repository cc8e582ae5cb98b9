/*
 * Tests Ed25519 verification with a test key that can sign: UpdateSignature for payload strings
 * and files, and FeedSignature for a feed whose last line carries its signature and length. The
 * tests fix the order in which malformed keys and signatures are refused, that a file's length is
 * checked before its bytes are read, and the exact closing-line format.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/trust/feed_signature.h"
#include "appupdate/updater/trust/update_signature.h"
#include "support/appupdate/ed25519_test_key.h"
#include "support/test_env.h"

namespace {

using appupdate::FeedSignatureError;
using appupdate::UpdateSignatureError;
namespace UpdateSignature = appupdate::UpdateSignature;
namespace FeedSignature = appupdate::FeedSignature;
using Kind = UpdateSignatureError::Kind;

// Base64 of n bytes, so the value decodes to exactly n bytes for the length checks.
std::string b64OfCount(std::size_t n) { return UpdateSignature::encodeBase64(std::string(n, 'x')); }

TEST(UpdateSignature, VerifiesWhatTheKeySignedAndNothingElse) {
    const testsupport::Ed25519TestKey key;
    const auto signature = key.signBase64("payload");
    EXPECT_TRUE(UpdateSignature::verify("payload", signature, key.publicKeyBase64()));
    // Whitespace around the public key is tolerated.
    EXPECT_TRUE(UpdateSignature::verify("payload", signature, "  " + key.publicKeyBase64() + "\n"));
    // Two letters swapped in the signed data is enough to cause a mismatch.
    EXPECT_EQ(UpdateSignature::verify("paylaod", signature, key.publicKeyBase64()).error().kind,
              Kind::signatureMismatch);
    // The key probe: a well-formed key against 64 zero bytes is a mismatch.
    EXPECT_EQ(UpdateSignature::verify("", UpdateSignature::encodeBase64(std::string(64, '\0')), key.publicKeyBase64())
                  .error()
                  .kind,
              Kind::signatureMismatch);
}

TEST(UpdateSignature, RefusalsComeInTheirOrder) {
    struct Case {
        std::string key, signature;
        UpdateSignatureError expected;
    };
    // Decodes to 64 bytes, the length of an Ed25519 signature.
    const std::string good64 = b64OfCount(64);
    // Order shown by the cases: a missing key comes before a missing signature (a single space
    // counts as missing), a malformed key before a malformed signature, the URL-safe "-_" alphabet
    // is malformed, then key length (31 bytes) before signature length (63 bytes). Each length
    // error carries the wrong length.
    const Case cases[] = {
        {"", "", UpdateSignatureError::of(Kind::missingPublicKey)},
        {b64OfCount(32), " ", UpdateSignatureError::of(Kind::missingSignature)},
        {"not base64!", "also not!", UpdateSignatureError::of(Kind::malformedPublicKey)},
        {"ab-_ab-_ab-_", good64, UpdateSignatureError::of(Kind::malformedPublicKey)},
        {b64OfCount(31), "%%%%", UpdateSignatureError::of(Kind::malformedSignature)},
        {b64OfCount(31), b64OfCount(63), {Kind::publicKeyWrongLength, 31, 0, {}}},
        {b64OfCount(32), b64OfCount(63), {Kind::signatureWrongLength, 63, 0, {}}},
    };
    for (const auto& c : cases) {
        const auto result = UpdateSignature::verify("data", c.signature, c.key);
        ASSERT_FALSE(result) << c.key;
        EXPECT_EQ(result.error(), c.expected) << c.key << " / " << c.signature;
    }
}

TEST(UpdateSignature, FileChecksLengthBeforeReading) {
    const testsupport::Ed25519TestKey key;
    const auto& env = testsupport::TestEnv::current();
    const std::string path = env.root + "/update.tgz";
    testsupport::writeFile(path, "archive bytes");
    const auto signature = key.signBase64("archive bytes");
    // 13 is the size of "archive bytes"; both nullopt and 0 skip the length check.
    EXPECT_TRUE(UpdateSignature::verifyFile(path, signature, key.publicKeyBase64(), 13));
    EXPECT_TRUE(UpdateSignature::verifyFile(path, signature, key.publicKeyBase64(), std::nullopt));
    EXPECT_TRUE(UpdateSignature::verifyFile(path, signature, key.publicKeyBase64(), 0));
    EXPECT_EQ(UpdateSignature::verifyFile(path, signature, key.publicKeyBase64(), 14).error(),
              (UpdateSignatureError{Kind::lengthMismatch, 14, 13, {}}));
    EXPECT_EQ(UpdateSignature::verifyFile(env.root + "/missing", signature, key.publicKeyBase64(), 5).error(),
              (UpdateSignatureError{Kind::lengthMismatch, 5, -1, {}}));
    EXPECT_EQ(
        UpdateSignature::verifyFile(env.root + "/missing", signature, key.publicKeyBase64(), std::nullopt).error().kind,
        Kind::unreadablePayload);
    // One flipped byte never verifies.
    testsupport::writeFile(path, "archive bytez");
    EXPECT_EQ(UpdateSignature::verifyFile(path, signature, key.publicKeyBase64(), 13).error().kind,
              Kind::signatureMismatch);
}

// The content followed by the line that signs it together with its byte length.
std::string signedFeed(const testsupport::Ed25519TestKey& key, const std::string& content) {
    return content + FeedSignature::line(key.signBase64(content), std::int64_t(content.size()));
}

TEST(FeedSignature, OpensASignedFeedWithOrWithoutItsLastLineFeed) {
    const testsupport::Ed25519TestKey key;
    const std::string content = "<rss>\n<channel/>\n</rss>\n";
    const auto feed = signedFeed(key, content);
    EXPECT_EQ(FeedSignature::verifiedContent(feed, key.publicKeyBase64()).value(), content);
    // Dropping the closing line's final line feed still verifies.
    EXPECT_EQ(FeedSignature::verifiedContent(feed.substr(0, feed.size() - 1), key.publicKeyBase64()).value(), content);
    // Only a signature line: the empty content, signed with length 0.
    EXPECT_EQ(FeedSignature::verifiedContent(signedFeed(key, ""), key.publicKeyBase64()).value(), "");
}

TEST(FeedSignature, RefusesWhatIsNotExactlyTheClosingLine) {
    using FK = FeedSignatureError::Kind;
    const testsupport::Ed25519TestKey key;
    const std::string content = "<rss/>\n";
    const auto sig = key.signBase64(content);
    const auto feed = signedFeed(key, content);
    struct Case {
        std::string feed;
        FK kind;
    };
    // "<rss/>\n" is 7 bytes. Anything after the signature line, or no line at all, is unsigned. A
    // zero-padded length, a space inside the signature or a doubled space is malformed. A length
    // of 8 is a mismatch, and changed content with the right length fails the signature.
    const Case cases[] = {
        {feed + "\n", FK::unsignedFeed},
        {feed + "<!-- trailing -->\n", FK::unsignedFeed},
        {content, FK::unsignedFeed},
        {content + "<!-- vl-feed-signature ed25519=\"" + sig + "\" length=\"0000000000007\" -->\n", FK::malformedLine},
        {content + "<!-- vl-feed-signature ed25519=\"ab cd\" length=\"7\" -->\n", FK::malformedLine},
        {content + "<!-- vl-feed-signature  ed25519=\"" + sig + "\" length=\"7\" -->\n", FK::malformedLine},
        {content + FeedSignature::line(sig, 8), FK::lengthMismatch},
        {"<rsz/>\n" + FeedSignature::line(sig, 7), FK::signature},
    };
    for (const auto& c : cases) {
        const auto result = FeedSignature::verifiedContent(c.feed, key.publicKeyBase64());
        ASSERT_FALSE(result) << c.feed;
        EXPECT_EQ(result.error().kind, c.kind) << c.feed;
    }
    // The length error reports 8 from the line as expected and 7 measured as actual.
    const auto lengthOff = FeedSignature::verifiedContent(content + FeedSignature::line(sig, 8), key.publicKeyBase64());
    EXPECT_EQ(lengthOff.error().expected, 8);
    EXPECT_EQ(lengthOff.error().actual, 7);
}

}  // namespace
