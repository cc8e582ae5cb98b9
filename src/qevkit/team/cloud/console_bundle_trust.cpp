/*
 * Verifies a served console bundle in a fixed order: trust key, signed manifest fetch, signature
 * over the domain label plus the decoded manifest bytes, manifest shape, then each listed file's
 * SHA-256. The signature is checked before the manifest's JSON is read, and every path is screened
 * by isSafePath before it is fetched. The first failure becomes a Refusal, and nothing after it
 * runs.
 */
#include "qevkit/team/cloud/console_bundle_trust.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/sha256_hex.h"

namespace qevkit::ConsoleBundleTrust {

namespace {
std::unexpected<Refusal> refusedBundle(Refusal::Kind kind, std::string path = {}) {
    return std::unexpected(Refusal{kind, std::move(path)});
}
}  // namespace

// Each segment must start with a letter or digit, so "js/app.js" passes while "/x", "a//b" and
// ".hidden" fail. The separate ".." test also refuses names like "a..b". A pattern that cannot run
// counts as unsafe.
bool isSafePath(std::string_view path) {
    // \A and \z: the whole path, never up to a trailing line break.
    static const IcuPattern pattern(R"(\A[A-Za-z0-9][A-Za-z0-9._-]*(/[A-Za-z0-9][A-Za-z0-9._-]*)*\z)");
    return path.find("..") == std::string_view::npos && pattern.foundIn(path).value_or(false);
}

std::expected<Verified, Refusal> verify(const Fetch& fetch, std::string_view base64PublicKey,
                                        const SignatureCheck& check) {
    using K = Refusal::Kind;
    const std::string_view key = trimmedOf(base64PublicKey);
    if (key.empty()) return refusedBundle(K::noTrustAnchor);
    const auto signedManifest = fetch("bundle-manifest.json");
    if (!signedManifest) return refusedBundle(K::manifestUnavailable);
    const auto outer = BoundedJson::parse(*signedManifest);
    const auto manifestText = JsonMembers::text(outer, "manifest");
    const auto signature = JsonMembers::text(outer, "signature");
    if (!manifestText || !signature) return refusedBundle(K::malformedManifest);
    const auto manifest = Base64::decodeStrict(*manifestText);
    if (!manifest) return refusedBundle(K::malformedManifest);
    if (!check(std::string(kDomain) + *manifest, *signature, key)) return refusedBundle(K::badSignature);
    const auto inner = BoundedJson::parse(*manifest);
    const auto v = inner.is_object() ? inner.find("v") : inner.end();
    const bool versionOne = inner.is_object() && v != inner.end() && v->is_number() && *v == 1;
    const auto files = inner.is_object() ? inner.find("files") : inner.end();
    if (!versionOne || JsonMembers::text(inner, "kind") != std::optional<std::string>("vl.console-bundle") ||
        files == inner.end() || !files->is_object())
        return refusedBundle(K::malformedManifest);
    // All digests are type-checked before any file is fetched, so a bad entry refuses without a
    // single download.
    for (const auto& [path, digest] : files->items())
        if (!digest.is_string()) return refusedBundle(K::malformedManifest);
    // The object keeps its members sorted by path.
    for (const auto& [path, digest] : files->items()) {
        if (!isSafePath(path)) return refusedBundle(K::malformedManifest);
        const auto bytes = fetch(path);
        if (!bytes) return refusedBundle(K::fileUnavailable, path);
        // Compared as exact strings, so the manifest's digest must match sha256Hex's output
        // character for character.
        if (sha256Hex(*bytes) != digest.get<std::string>()) return refusedBundle(K::digestMismatch, path);
    }
    // The hash is of the decoded inner manifest, not the outer signed document; an empty files
    // object passes with no fetches.
    return Verified{sha256Hex(*manifest)};
}

}  // namespace qevkit::ConsoleBundleTrust
