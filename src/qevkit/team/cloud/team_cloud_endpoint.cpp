#include "qevkit/team/cloud/team_cloud_endpoint.h"

#include <algorithm>
#include <cctype>

#include "qevkit/foundation/core/ascii_trim.h"

namespace qevkit {

namespace {

std::string_view trimSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Percent-encodes what a path may not hold; an escape already there stays.
std::string encodedPath(std::string_view path) {
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/";
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string_view::npos) {
            out += c;
        } else if (c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2])) {
            out += c;
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

}  // namespace

bool TeamCloudUrl::carriesSecrets() const {
    if (scheme == "https") return true;
    return scheme == "http" && (host == "127.0.0.1" || host == "::1" || host == "localhost");
}

std::optional<TeamCloudUrl> TeamCloudUrl::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    TeamCloudUrl url;
    url.scheme = lowerAscii(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    const auto authorityEnd = rest.find_first_of("/?#");
    url.authority = std::string(rest.substr(0, authorityEnd));
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    const auto pathEnd = rest.find_first_of("?#");
    url.path = std::string(rest.substr(0, pathEnd));

    std::string_view host = url.authority;
    // Two "@" leave it to each client which one ends the user part.
    if (std::ranges::count(host, '@') > 1 || host.find('\\') != std::string_view::npos) return std::nullopt;
    if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return std::nullopt;
        host = host.substr(1, close - 1);
    } else if (const auto portColon = host.find(':'); portColon != std::string_view::npos) {
        const std::string_view port = host.substr(portColon + 1);
        if (!std::ranges::all_of(port, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            return std::nullopt;
        host = host.substr(0, portColon);
    }
    if (host.empty()) return std::nullopt;
    url.host = lowerAscii(host);
    return url;
}

namespace TeamCloudEndpoint {

namespace {
std::optional<TeamCloudUrl> readinessParts(std::string_view endpoint) {
    auto url = TeamCloudUrl::parse(trimmedOf(endpoint));
    if (!url) return std::nullopt;
    std::string path(trimSlashes(url->path));
    if (path != "ready" && !path.ends_with("/ready")) path = path.empty() ? "ready" : path + "/ready";
    url->path = "/" + path;
    return url;
}
}  // namespace

std::optional<std::string> readinessURL(std::string_view endpoint) {
    auto url = readinessParts(endpoint);
    if (!url) return std::nullopt;
    return url->text();
}

std::optional<std::string> serviceURL(std::string_view endpoint, std::optional<std::string_view> path) {
    auto url = readinessParts(endpoint);
    if (!url) return std::nullopt;
    std::string base = url->path.substr(0, url->path.size() - 6);  // without "/ready"
    if (path) {
        const std::string_view head = trimSlashes(base);
        const std::string_view tail = trimSlashes(*path);
        std::string joined(head);
        if (!head.empty() && !tail.empty()) joined += '/';
        joined += tail;
        base = "/" + joined;
    }
    url->path = encodedPath(base);
    return url->text();
}

std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string withQuery(const std::string& url, std::string_view name, std::string_view value) {
    return url.substr(0, url.find_first_of("?#")) + "?" + percentEncoded(name) + "=" + percentEncoded(value);
}

}  // namespace TeamCloudEndpoint

}  // namespace qevkit
