/*
 * Maps links of the application's own scheme to a resolution. resolveVantorelUrl splits the link
 * with UrlParts and rejects other schemes. It then lets resolveIvuSummons claim links aimed at the
 * assistant, and finally reads the target name from the host or path and checks it against a fixed
 * list. normalizeDeepLink stands apart and turns a free-text destination into a lowered name,
 * defaulting to "qev".
 */
#include "vantorel/shell/routes/vantorel_url.h"

#include <array>
#include <cctype>

#include "qevkit/foundation/core/unicode_text.h"
#include "vantorel/shell/routes/url_parts.h"

namespace vantorel {

namespace {

using qevkit::UnicodeText::lowercased;

std::string_view strippedOfSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

// The host, or the path when there is no host, as the target name.
std::string targetName(const UrlParts& parts) {
    // A host that is present but empty falls back to the path. "vantorel:overview" has no host, so
    // its path "overview" is the name.
    const std::string& raw = parts.host && !parts.host->empty() ? *parts.host : parts.path;
    return lowercased(strippedOfSlashes(raw));
}

}  // namespace

bool isKnownDestinationFragment(std::string_view lowered) {
    static constexpr std::array<std::string_view, 13> known{"overview", "findings", "bylaw",   "decisions", "team",
                                                            "qev",      "alerts",   "team",    "live",      "audit",
                                                            "projects", "kestrune", "settings"};
    for (std::string_view name : known)
        if (name == lowered) return true;
    return false;
}

std::optional<VantorelUrlResolution> resolveIvuSummons(std::string_view url) {
    using Kind = VantorelUrlResolution::Kind;
    const std::string lowered = lowercased(url);
    if (lowered == "vantorel://ivu" || lowered == "vantorel://ivu/") return VantorelUrlResolution::of(Kind::summonIvu);
    if (auto parts = UrlParts::split(url); parts && targetName(*parts) == "ivu")
        return VantorelUrlResolution::of(Kind::invalid);
    constexpr std::string_view prefix = "vantorel://ivu";
    if (lowered.starts_with(prefix) && lowered.size() > prefix.size()) {
        const auto c = static_cast<unsigned char>(lowered[prefix.size()]);
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return VantorelUrlResolution::of(Kind::invalid);
    }
    return std::nullopt;
}

VantorelUrlResolution resolveVantorelUrl(std::string_view url) {
    using Kind = VantorelUrlResolution::Kind;
    const auto parts = UrlParts::split(url);
    // The scheme is compared lowered, so "Vantorel:" is accepted as well.
    if (!parts || lowercased(parts->scheme) != "vantorel") return VantorelUrlResolution::of(Kind::invalid);
    if (auto summons = resolveIvuSummons(url)) return *summons;
    const std::string name = targetName(*parts);
    if (name.empty() || name == "main") return VantorelUrlResolution::of(Kind::main);
    if (isKnownDestinationFragment(name)) return VantorelUrlResolution::to(name);
    return VantorelUrlResolution::of(Kind::invalid);
}

std::string normalizeDeepLink(const std::optional<std::string>& link) {
    const std::string text = link ? lowercased(qevkit::UnicodeText::trimmed(*link)) : std::string();
    // Example: " Main " trims and lowers to "main" and so becomes "qev"; " Team " becomes "team".
    if (text.empty() || text == "main") return "qev";
    return text;
}

}  // namespace vantorel
