/*
 * Checks a copy of the application against the signed release manifest inside it. readManifest
 * loads the manifest under a byte cap and checks its shape. check then verifies the signature
 * under the gate's key and matches the identifier and team id, which must equal the key's id. It
 * also walks the copy's tree so that every regular file's SHA-256 and every link's target match
 * their listings and nothing unlisted exists. factsOf reads the same manifest without verifying
 * it, and runningTeamId checks the signature and key id but not the files.
 */
#include "appupdate/updater/install/release_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>

#include <openssl/evp.h>

#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"

namespace appupdate {

namespace {

// Byte cap handed to regularFileOutcome for the manifest: 8 << 20, that is 8 MiB.
constexpr std::size_t kManifestCap = 8 << 20;

// Accepts only ASCII letters, digits, dots and hyphens. An empty string passes here, so check
// tests for emptiness first.
bool isGateIdentifier(std::string_view text) {
    for (const char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

struct DigestCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// SHA-256 of a file read in pieces, never through a link.
std::optional<std::string> fileDigestHex(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the last component is a link, so a link is never hashed
    // in place of a file.
    qevkit::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, DigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other read error gives none.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buffer, std::size_t(n));
    }
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each of the 32 digest bytes becomes two lowercase hex digits, 64 characters in all, the form
    // compared against the manifest's listings.
    for (unsigned i = 0; i < size; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

struct ReadManifest {
    nlohmann::json manifest;
    std::string signature;
};

std::expected<ReadManifest, GateRefusal> readManifest(const std::string& appPath) {
    const auto outcome =
        qevkit::QevSafeRead::regularFileOutcome(appPath + "/" + std::string(ReleaseGate::manifestPath), kManifestCap);
    using K = qevkit::QevSafeRead::Outcome::Kind;
    // A missing manifest marks an unsigned copy rather than an unreadable one. A read error
    // carries its error code, and any other non-data outcome reports -1.
    if (outcome.kind == K::absent) return std::unexpected(GateRefusal::unsignedCopy());
    if (outcome.kind != K::data) {
        return std::unexpected(GateRefusal::unreadable(outcome.kind == K::unreadable ? outcome.error : -1));
    }
    auto json = qevkit::BoundedJson::parse(outcome.bytes);
    // The file must be an object holding an object "manifest" and a string "signature"; any other
    // shape, or unparsable bytes, gives unreadable(-1).
    if (json.is_discarded() || !json.is_object() || !json.contains("manifest") || !json["manifest"].is_object() ||
        !json.contains("signature") || !json["signature"].is_string()) {
        return std::unexpected(GateRefusal::unreadable(-1));
    }
    return ReadManifest{json["manifest"], json["signature"].get<std::string>()};
}

// Gives an empty string for a missing or non-string value, which never equals the non-empty
// identifier and team id that check requires.
std::string manifestText(const nlohmann::json& manifest, const char* key) {
    const auto it = manifest.find(key);
    return it != manifest.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

ReleaseGate::ReleaseGate(std::string base64PublicKey) : publicKey_(std::move(base64PublicKey)) {}

std::string ReleaseGate::keyIdOf(std::string_view base64PublicKey) {
    const auto raw = UpdateSignature::decodeBase64Strict(base64PublicKey);
    if (!raw || raw->size() != UpdateSignature::publicKeyByteCount) return {};
    return qevkit::sha256Hex(*raw).substr(0, 16);
}

std::string ReleaseGate::signedBytesOf(const nlohmann::json& manifest) {
    // dump() without indentation yields compact JSON, and nlohmann's default object keeps its keys
    // sorted. A signer must therefore produce exactly these bytes behind the same domain label.
    return std::string(signatureDomain) + manifest.dump();
}

std::optional<ReleaseFacts> ReleaseGate::factsOf(const std::string& appPath) {
    const auto read = readManifest(appPath);
    if (!read) return std::nullopt;
    return ReleaseFacts{manifestText(read->manifest, "identifier"), manifestText(read->manifest, "teamId"),
                        manifestText(read->manifest, "version"), manifestText(read->manifest, "build")};
}

std::expected<void, GateRefusal> ReleaseGate::check(const std::string& appPath, const std::string& identifier,
                                                    const std::string& teamId) const {
    // The argument checks come first, so no file is read for an empty or malformed identifier or
    // team id.
    if (identifier.empty() || teamId.empty()) return std::unexpected(GateRefusal::notOurs());
    if (!isGateIdentifier(identifier) || !isGateIdentifier(teamId)) return std::unexpected(GateRefusal::notOurs());
    auto read = readManifest(appPath);
    if (!read) return std::unexpected(read.error());
    // The signature is verified before any manifest field is trusted.
    if (!UpdateSignature::verify(signedBytesOf(read->manifest), read->signature, publicKey_)) {
        return std::unexpected(GateRefusal::notOurs());
    }
    const auto& manifest = read->manifest;
    // The team id must also be this gate's key id, which ties the manifest's claim to the key that
    // signed it.
    if (manifestText(manifest, "identifier") != identifier || manifestText(manifest, "teamId") != teamId ||
        teamId != keyIdOf(publicKey_)) {
        return std::unexpected(GateRefusal::notOurs());
    }
    // A missing "files" or "links" entry counts as an empty listing; a present one that is not an
    // object is refused.
    const auto files = manifest.value("files", nlohmann::json::object());
    const auto links = manifest.value("links", nlohmann::json::object());
    if (!files.is_object() || !links.is_object()) return std::unexpected(GateRefusal::notOurs());
    std::size_t seenFiles = 0;
    std::size_t seenLinks = 0;
    std::error_code ec;
    namespace fs = std::filesystem;
    // directory_options::none leaves links to directories unfollowed, so each link is judged only
    // by its own target string.
    for (fs::recursive_directory_iterator it(appPath, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto relative = it->path().lexically_relative(appPath).generic_string();
        const auto status = it->symlink_status(ec);
        if (ec) break;
        // Directories are not listed, so they are passed over. So is the manifest, which cannot
        // hold its own digest.
        if (fs::is_directory(status)) continue;
        if (relative == manifestPath) continue;
        if (fs::is_symlink(status)) {
            const auto listed = links.find(relative);
            if (listed == links.end() || !listed->is_string() ||
                fs::read_symlink(it->path(), ec).string() != listed->get<std::string>()) {
                return std::unexpected(GateRefusal::notOurs());
            }
            ++seenLinks;
            continue;
        }
        // Any entry that is neither a link nor a regular file, such as a socket or a device,
        // refuses the copy.
        if (!fs::is_regular_file(status)) return std::unexpected(GateRefusal::notOurs());
        const auto listed = files.find(relative);
        if (listed == files.end() || !listed->is_string()) return std::unexpected(GateRefusal::notOurs());
        const auto digest = fileDigestHex(it->path().string());
        // A hashing failure reports errno when it is set, else -1.
        if (!digest) return std::unexpected(GateRefusal::unreadable(errno != 0 ? errno : -1));
        if (*digest != listed->get<std::string>()) return std::unexpected(GateRefusal::notOurs());
        ++seenFiles;
    }
    if (ec) return std::unexpected(GateRefusal::unreadable(ec.value()));
    // Every visited entry had to match a listing, so equal counts mean that no listed entry is
    // missing from the copy.
    if (seenFiles != files.size() || seenLinks != links.size()) return std::unexpected(GateRefusal::notOurs());
    return {};
}

std::optional<std::string> ReleaseGate::runningTeamId(const std::string& appPath) const {
    const auto read = readManifest(appPath);
    if (!read || !UpdateSignature::verify(signedBytesOf(read->manifest), read->signature, publicKey_)) {
        return std::nullopt;
    }
    const auto teamId = manifestText(read->manifest, "teamId");
    if (teamId.empty() || teamId != keyIdOf(publicKey_)) return std::nullopt;
    return teamId;
}

}  // namespace appupdate
