/*
 * Parses an absolute address with qevkit::ParsedUrl, accepting any scheme, and keeps the text,
 * scheme, host and path for the policy checks; pathExtension derives the payload type from the
 * path.
 */
#include "appupdate/updater/trust/update_url.h"

#include <algorithm>
#include <cctype>

#include "qevkit/foundation/net/parsed_url.h"

namespace appupdate {

namespace {

std::string lowerAsciiOfUrl(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string UpdateUrl::pathExtension() const {
    const auto slash = path.rfind('/');
    // Example: "/dl/App-1.2.TGZ" gives the last part "App-1.2.TGZ" and the extension "tgz";
    // "/v1.2/app" has no dot in its last part and gives empty.
    const std::string_view last =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos) return {};
    return lowerAsciiOfUrl(last.substr(dot + 1));
}

std::optional<UpdateUrl> UpdateUrl::parse(std::string_view text) {
    const auto parsed = qevkit::ParsedUrl::parse(text, qevkit::ParsedUrl::Schemes::any);
    if (!parsed) return std::nullopt;
    UpdateUrl url;
    url.text = std::string(text);
    url.scheme = parsed->scheme();
    url.host = parsed->host();
    // An IPv6 literal such as "[::1]" is kept as "::1".
    if (url.host.starts_with('[') && url.host.ends_with(']')) url.host = url.host.substr(1, url.host.size() - 2);
    url.path = parsed->path();
    return url;
}

}  // namespace appupdate
