/*
 * Decides whether an offered update may be fetched at all, without touching the network or files.
 * admit runs its checks in a fixed order: upgrade, https, signature present, payload extension,
 * feed host, minimum system. It returns the first refusal, so an offer that fails several checks
 * reports only the earliest. Version comparison splits on dots and reads each piece as an integer
 * through policyInteger.
 */
#include "appupdate/updater/trust/update_policy.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "qevkit/foundation/core/ascii_trim.h"

namespace appupdate::UpdatePolicy {

namespace {

// A decimal integer with an optional sign; none otherwise.
std::optional<long long> policyInteger(std::string_view text) {
    // from_chars does not accept a leading '+', so it is dropped here, while a '-' is left for
    // from_chars to read; overflow or trailing characters give none.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<long long> versionPieces(std::string_view version) {
    std::vector<long long> pieces;
    std::size_t start = 0;
    // Empty pieces are skipped and non-numeric ones count 0: "1..2" gives [1, 2] and "1.2b" gives
    // [1, 0].
    while (start <= version.size()) {
        const auto dot = version.find('.', start);
        const auto piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) pieces.push_back(policyInteger(piece).value_or(0));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return pieces;
}

std::string offeredText(std::string_view version, std::string_view build) {
    return std::string(version) + " (build " + std::string(build) + ")";
}

}  // namespace

const std::set<std::string>& installablePathExtensions() {
    static const std::set<std::string> kExtensions{"tgz"};
    return kExtensions;
}

int compareVersions(std::string_view a, std::string_view b) {
    const auto left = versionPieces(a);
    const auto right = versionPieces(b);
    // The shorter list is padded with zeros, so "1.2" and "1.2.0" compare equal.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

bool isUpgrade(std::string_view remoteVersion, std::string_view remoteBuild, std::string_view currentVersion,
               std::string_view currentBuild) {
    const long long remote = policyInteger(qevkit::trimmedOf(remoteBuild)).value_or(0);
    const long long current = policyInteger(qevkit::trimmedOf(currentBuild)).value_or(0);
    // Builds that are missing or not integers count 0. An upgrade needs neither build nor version
    // lower and at least one of them higher: remote 1.3 build 40 over 1.2 build 40 passes, but
    // remote 1.2 build 41 over 1.3 build 40 does not.
    if (remote < current) return false;
    const int versions = compareVersions(remoteVersion, currentVersion);
    if (versions < 0) return false;
    return remote > current || versions > 0;
}

bool isSecure(const UpdateUrl& url) { return url.scheme == "https" && !url.host.empty(); }

bool isSecure(std::string_view url) {
    const auto parsed = UpdateUrl::parse(url);
    return parsed && isSecure(*parsed);
}

std::expected<void, EnclosureRefusal> admit(const OfferedUpdate& offer) {
    using Kind = EnclosureRefusal::Kind;
    if (!isUpgrade(offer.remoteVersion, offer.remoteBuild, offer.currentVersion, offer.currentBuild)) {
        return std::unexpected(EnclosureRefusal{Kind::notAnUpgrade, offeredText(offer.remoteVersion, offer.remoteBuild),
                                                offeredText(offer.currentVersion, offer.currentBuild)});
    }
    const auto url = UpdateUrl::parse(offer.enclosureUrl);
    if (!url || !isSecure(*url)) {
        // The refused scheme is reported; an address that does not parse reports an empty one.
        return std::unexpected(EnclosureRefusal{Kind::insecureTransport, url ? url->scheme : std::string{}, {}});
    }
    if (qevkit::trimmedOf(offer.edSignature).empty()) return std::unexpected(EnclosureRefusal{Kind::missingSignature});
    const auto extension = url->pathExtension();
    // Only "tgz" is in the set, so ".../app.tar.gz" yields "gz" and is refused.
    if (!installablePathExtensions().contains(extension)) {
        return std::unexpected(EnclosureRefusal{Kind::unsupportedPayload, extension, {}});
    }
    std::string feedHost = offer.feedHost;
    // Only the feed host is lower-cased here; the enclosure host is compared exactly as
    // UpdateUrl::parse gave it.
    std::ranges::transform(feedHost, feedHost.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (url->host != feedHost) return std::unexpected(EnclosureRefusal{Kind::foreignHost, url->host, {}});
    if (offer.minimumSystemVersion) {
        const auto minimum = qevkit::trimmedOf(*offer.minimumSystemVersion);
        // A blank minimum is treated as none. Example: system "13.6" against minimum "14" compares
        // -1 and is refused with "14".
        if (!minimum.empty() && compareVersions(offer.systemVersion, minimum) < 0) {
            return std::unexpected(EnclosureRefusal{Kind::needsNewerSystem, std::string(minimum), {}});
        }
    }
    return {};
}

}  // namespace appupdate::UpdatePolicy
