/*
 * Tests three console pieces: the view grant sealed from a device's team keys, the check of a
 * signed console bundle fetched file by file, and the sign-in calls that mint a login code and
 * upload a grant. The grant test pins the exact header JSON. It also shows that the ciphertext is
 * the sealed list of per-project keys, with the header as associated data. The bundle test drives
 * Trust::verify through SignedBundle, which keeps files in a map and records every path fetched.
 * The sign-in test answers two POST routes on a local server and checks how their replies are
 * decoded.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/team/cloud/console_bundle_trust.h"
#include "qevkit/team/cloud/console_sign_in.h"
#include "qevkit/team/cloud/console_view_grant.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "support/appupdate/ed25519_test_key.h"
#include "support/team/loopback_team_cloud_http.h"

namespace {

namespace Grant = qevkit::ConsoleViewGrant;
namespace Trust = qevkit::ConsoleBundleTrust;
using TrustKind = qevkit::ConsoleBundleTrust::Refusal::Kind;

// Fixed grant inputs in the order of the Inputs aggregate: a 32-byte secret, team and device ids,
// a 64-character bundle digest, and projects given out of order with a duplicate. Then come two
// team keys at epochs 3 and 1, the issue time in milliseconds, a 300000 ms lifetime and a 12-byte
// nonce.
Grant::Inputs grantInputs() {
    return {std::string(32, 's'),
            "team-1",
            "dev-1",
            std::string(64, 'b'),
            {"b", "a/x", "b"},
            {{"e", "team-1", 3, std::string(32, '3')}, {"e", "team-1", 1, std::string(32, '1')}},
            1'700'000'000'000,
            300'000,
            std::string(12, 'n')};
}

TEST(ConsoleViewGrant, GoldenHeaderAndOpening) {
    const auto envelope = Grant::make(grantInputs());
    ASSERT_TRUE(envelope);
    const std::string header = *qevkit::Base64::decodeStrict(envelope->header);
    // The header has sorted keys and the projects deduplicated and sorted as ["a/x","b"].
    // expiresAt is issuedAt plus the lifetime: 1700000000000 + 300000 = 1700000300000.
    EXPECT_EQ(header, R"({"bind":")" + Grant::bind(std::string(32, 's')) + R"(","bundle":")" + std::string(64, 'b') +
                          R"(","deviceId":"dev-1","expiresAt":1700000300000,"issuedAt":1700000000000,)"
                          R"("projects":["a/x","b"],"purpose":"console-view","teamId":"team-1","v":1})");
    EXPECT_EQ(Grant::bind(std::string(32, 's')).size(), 32u);
    // With the same nonce, make is deterministic, so two envelopes compare equal.
    EXPECT_EQ(Grant::make(grantInputs()), envelope);  // byte for byte
    auto otherNonce = grantInputs();
    otherNonce.nonce = std::string(12, 'm');
    const auto other = *Grant::make(otherNonce);
    // Changing only the nonce leaves the header as it was but changes the ciphertext.
    EXPECT_EQ(other.header, envelope->header);
    EXPECT_NE(other.ciphertext, envelope->ciphertext);

    // What the console does with the fragment secret.
    const std::string sealed = *qevkit::Base64::decodeStrict(envelope->ciphertext);
    const std::string key = Grant::wrapKey(std::string(32, 's'));
    // Opening without the header as associated data fails, so the header is authenticated along
    // with the ciphertext.
    EXPECT_FALSE(qevkit::TeamCrypto::open(sealed, std::string(12, 'n'), key));  // the header is bound in
    // Checks that sealing succeeds with this key, nonce and header before the expected plaintext
    // is compared.
    const auto plain = qevkit::TeamCrypto::sealWithNonce("", key, std::string(12, 'n'), header);
    ASSERT_TRUE(plain);
    // One entry per project and epoch, ordered by project and then by ascending epoch. Each key
    // comes from projectKey over that epoch's team key and the project id.
    const std::string expectedKeys = nlohmann::json{
        {"keys",
         {{{"epoch", 1},
           {"key", qevkit::Base64::encode(Grant::projectKey(std::string(32, '1'), "a/x"))},
           {"projectId", "a/x"}},
          {{"epoch", 3},
           {"key", qevkit::Base64::encode(Grant::projectKey(std::string(32, '3'), "a/x"))},
           {"projectId", "a/x"}},
          {{"epoch", 1},
           {"key", qevkit::Base64::encode(Grant::projectKey(std::string(32, '1'), "b"))},
           {"projectId", "b"}},
          {{"epoch", 3},
           {"key", qevkit::Base64::encode(Grant::projectKey(std::string(32, '3'), "b"))},
           {"projectId", "b"}}}}}.dump();
    // Sealing adds a 16-byte tag and nothing else, so the ciphertext is the plaintext length plus
    // 16.
    EXPECT_EQ(sealed.size(), expectedKeys.size() + 16);
    EXPECT_EQ(*qevkit::TeamCrypto::sealWithNonce(expectedKeys, key, std::string(12, 'n'), header), sealed);

    // 32 random bytes in unpadded base64url give ceil(32 * 4 / 3) = 43 characters, all from the
    // URL-safe alphabet.
    const std::string fragment = Grant::fragmentSecret(qevkit::TeamCrypto::randomKeyData());
    EXPECT_EQ(fragment.size(), 43u);
    EXPECT_EQ(fragment.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    auto none = grantInputs();
    none.projects.clear();
    none.teamKeys.clear();
    // With both lists empty, noProjects is the answer, so projects are checked first; with one
    // project but no team key, noTeamKey.
    EXPECT_EQ(Grant::make(none).error(), Grant::GrantError::noProjects);
    none.projects = {"a"};
    EXPECT_EQ(Grant::make(none).error(), Grant::GrantError::noTeamKey);
}

// Keeps a bundle in memory: files maps paths to bytes, listed maps paths to the digests the
// manifest will claim, and fetched records the paths Trust::verify asks for. Call sign after any
// change to listed so the manifest matches it.
struct SignedBundle {
    testsupport::Ed25519TestKey key;
    std::map<std::string, std::string> files;
    std::vector<std::string> fetched;
    nlohmann::json listed = nlohmann::json::object();
    std::string manifestBytes;

    // Stores the manifest base64 under bundle-manifest.json, with a signature over kDomain
    // followed by the manifest bytes. withDomain false signs the bare bytes instead.
    void sign(bool withDomain = true) {
        manifestBytes = nlohmann::json{{"v", 1}, {"kind", "vl.console-bundle"}, {"files", listed}}.dump();
        const std::string signedBytes = (withDomain ? std::string(Trust::kDomain) : std::string()) + manifestBytes;
        files["bundle-manifest.json"] = nlohmann::json{
            {"manifest", qevkit::Base64::encode(manifestBytes)},
            {"signature",
             key.signBase64(signedBytes)}}.dump();
    }
    // Clears fetched, then verifies against this bundle's own public key unless another is passed.
    // A path absent from files fetches as nullopt, and the signature check defers to the
    // update-signature verifier.
    std::expected<Trust::Verified, Trust::Refusal> verify(std::string publicKey = "") {
        fetched.clear();
        return Trust::verify(
            [this](const std::string& path) -> std::optional<std::string> {
                fetched.push_back(path);
                const auto it = files.find(path);
                return it == files.end() ? std::nullopt : std::optional(it->second);
            },
            publicKey.empty() ? key.publicKeyBase64() : publicKey,
            [](std::string_view data, std::string_view signature, std::string_view anchor) {
                return appupdate::UpdateSignature::verify(data, signature, anchor).has_value();
            });
    }
    void add(const std::string& path, const std::string& bytes) {
        files[path] = bytes;
        listed[path] = qevkit::sha256Hex(bytes);
    }
};

TEST(ConsoleBundleTrust, VerificationTable) {
    SignedBundle b;
    b.sign();
    // A whitespace-only anchor is refused as noTrustAnchor before anything is fetched.
    EXPECT_EQ(b.verify(" \n "), std::unexpected(Trust::Refusal{TrustKind::noTrustAnchor, ""}));
    EXPECT_TRUE(b.fetched.empty());
    // An empty file list verifies after one fetch, and the result is the SHA-256 hex of the
    // manifest bytes.
    EXPECT_EQ(b.verify(), (Trust::Verified{qevkit::sha256Hex(b.manifestBytes)}));
    EXPECT_EQ(b.fetched.size(), 1u);

    b.add("b.js", "bee");
    b.add("a.js", "ay");
    b.sign();
    ASSERT_TRUE(b.verify());
    // Files are fetched after the manifest in sorted path order, not in the order they were added.
    EXPECT_EQ(b.fetched, (std::vector<std::string>{"bundle-manifest.json", "a.js", "b.js"}));
    b.files["a.js"] = "changed";
    EXPECT_EQ(b.verify(), std::unexpected(Trust::Refusal{TrustKind::digestMismatch, "a.js"}));
    // Verification stops at the first mismatch, after two fetches (manifest and a.js), and names
    // the bad path.
    EXPECT_EQ(b.fetched.size(), 2u);

    SignedBundle unsafe;
    // "..", a leading or trailing slash, an empty segment and a leading dot each make the manifest
    // malformed.
    for (const char* path : {"x..y", "/a", "a/", "a//b", ".hidden"}) {
        unsafe.listed = nlohmann::json::object();
        unsafe.add(path, "x");
        unsafe.sign();
        EXPECT_EQ(unsafe.verify().error().kind, TrustKind::malformedManifest) << path;
    }
    SignedBundle upper;
    upper.files["a.js"] = "ay";
    std::string digest = qevkit::sha256Hex("ay");
    // Digests are compared as lowercase hex, so the uppercase digest of the right bytes is a
    // mismatch.
    for (auto& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper.listed["a.js"] = digest;
    upper.sign();
    EXPECT_EQ(upper.verify().error().kind, TrustKind::digestMismatch);

    SignedBundle noDomain;
    noDomain.sign(false);
    EXPECT_EQ(noDomain.verify().error().kind, TrustKind::badSignature);
    SignedBundle missing;
    // This bundle was never signed, so there is no manifest file and the refusal is
    // manifestUnavailable.
    EXPECT_EQ(missing.verify().error().kind, TrustKind::manifestUnavailable);
}

TEST(ConsoleSignIn, CodeAndUpload) {
    testsupport::StandInCloud cloud;
    testsupport::LoopbackTeamCloudHttp http;
    // The unknown "more" field is ignored, and expiresAt may be fractional.
    std::string codeAnswer = R"({"code":"vll_x","expiresAt":12.5,"more":1})";
    std::string storedAnswer = "{}";
    cloud.server.Post("/v1/console/login-codes", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content(codeAnswer, "application/json");
    });
    cloud.server.Post("/v1/console/view-grants", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content(storedAnswer, "application/json");
    });
    cloud.start();
    const qevkit::TeamDeviceCredentials c{.endpoint = cloud.endpoint(), .deviceToken = "tok"};
    EXPECT_EQ(qevkit::ConsoleSignIn::mintConsoleLoginCode(http, c), (qevkit::ConsoleLoginCode{"vll_x", 12.5}));
    // The login-code request is sent without a Content-Type header.
    EXPECT_FALSE(cloud.received()[0].has_header("Content-Type"));
    codeAnswer = R"({"code":"vll_x","expiresAt":"soon"})";
    // A non-numeric expiresAt makes the reply undecodable, so no code is returned.
    EXPECT_FALSE(qevkit::ConsoleSignIn::mintConsoleLoginCode(http, c));

    const auto grant = *Grant::make(grantInputs());
    // An empty JSON object counts as a stored grant, and the request body carries the grant's JSON
    // under "grant".
    EXPECT_TRUE(qevkit::ConsoleSignIn::uploadViewGrant(http, c, "vll_x", grant));
    EXPECT_EQ(nlohmann::json::parse(cloud.received().back().body)["grant"], grant.toJson());
    // The fragment secret derived from the grant's secret never appears in the uploaded body.
    EXPECT_EQ(cloud.received().back().body.find(Grant::fragmentSecret(std::string(32, 's'))), std::string::npos);
    storedAnswer = R"({"stored":"yes"})";
    // A reply whose stored field is the string "yes" fails the upload, where the empty object
    // succeeded.
    EXPECT_FALSE(qevkit::ConsoleSignIn::uploadViewGrant(http, c, "vll_x", grant));
    // A code is "vll_" followed by 43 characters; one character outside the alphabet makes it
    // malformed.
    EXPECT_TRUE(qevkit::ConsoleSignIn::isWellFormedCode("vll_" + std::string(43, 'a')));
    EXPECT_FALSE(qevkit::ConsoleSignIn::isWellFormedCode("vll_" + std::string(42, 'a') + "!"));
}

}  // namespace
