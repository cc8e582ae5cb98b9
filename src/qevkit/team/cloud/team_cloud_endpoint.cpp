/*
 * Turns an endpoint text typed by the user into the addresses the team cloud client calls.
 * TeamCloudUrl::parse splits an http(s) address into scheme, authority, host and path, and
 * carriesSecrets judges from scheme and host whether a credential may go there. readinessParts
 * forces the path to end in "/ready", so readinessURL uses it as it is, and serviceURL strips that
 * suffix to get the base and joins a service path under it. withQuery replaces a parsed address's
 * query with one escaped item.
 */
#include "qevkit/team/cloud/team_cloud_endpoint.h"

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/net/parsed_url.h"
#include "qevkit/foundation/net/url_escape.h"

namespace qevkit {

namespace {

std::string_view trimSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

// Each segment's escapes read and the segment encoded again, so an escape
// already there stays one and anything a path may not hold is escaped.
std::string encodedPath(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        // On the last segment `slash` is npos, so the count is huge and substr takes the rest of
        // the text. A leading "/" yields an empty first segment, so "/api" comes out as "/api".
        out += UrlEscape::encoded(UrlEscape::lenientlyDecoded(path.substr(start, slash - start)));
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

std::optional<ParsedUrl> endpointUrl(std::string_view text) {
    auto url = ParsedUrl::parse(text);
    // Only http and https with a non-empty host are accepted.
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty()) return std::nullopt;
    return url;
}

}  // namespace

bool TeamCloudUrl::carriesSecrets() const {
    if (scheme == "https") return true;
    return scheme == "http" && (host == "127.0.0.1" || host == "::1" || host == "localhost");
}

std::optional<TeamCloudUrl> TeamCloudUrl::parse(std::string_view text) {
    const auto parsed = endpointUrl(text);
    if (!parsed) return std::nullopt;
    TeamCloudUrl url;
    url.scheme = parsed->scheme();
    const std::string host = parsed->host();
    // Brackets are dropped from host only, so "[::1]" matches the "::1" loopback check while the
    // authority keeps "[::1]".
    url.host = host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host;
    if (const auto user = parsed->user()) {
        url.authority = *user;
        // A password is added only after a user.
        if (const auto password = parsed->password()) url.authority += ":" + *password;
        url.authority += "@";
    }
    url.authority += host;
    if (const auto port = parsed->port()) url.authority += ":" + std::to_string(*port);
    // The query and fragment are not copied.
    url.path = parsed->path();
    return url;
}

namespace TeamCloudEndpoint {

namespace {
// The endpoint with its path ending in "/ready", its query and fragment gone.
std::optional<ParsedUrl> readinessParts(std::string_view endpoint) {
    auto url = endpointUrl(trimmedOf(endpoint));
    if (!url) return std::nullopt;
    std::string path(trimSlashes(url->path()));
    if (path != "ready" && !path.ends_with("/ready")) path = path.empty() ? "ready" : path + "/ready";
    if (!url->replacePathAndQuery("/" + path)) return std::nullopt;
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
    const std::string ready = url->path();
    // readinessParts always leaves a path ending in "/ready", so "/api/ready" gives "/api" and
    // "/ready" gives "".
    std::string base = ready.substr(0, ready.size() - 6);  // without "/ready"
    if (path) {
        const std::string_view head = trimSlashes(base);
        const std::string_view tail = trimSlashes(*path);
        std::string joined(head);
        if (!head.empty() && !tail.empty()) joined += '/';
        joined += tail;
        // With base "/api" and path "v1/bylaws/effective" the result is
        // "/api/v1/bylaws/effective"; with an empty base it is "/v1/bylaws/effective".
        base = "/" + joined;
    }
    if (!url->replacePathAndQuery(base.empty() ? "/" : encodedPath(base))) return std::nullopt;
    std::string text = url->text();
    // libcurl writes an empty path as "/"; the base without one keys the
    // endpoint's keyring items as it always did.
    if (base.empty() && text.ends_with('/')) text.pop_back();
    return text;
}

std::string withQuery(const std::string& url, std::string_view name, std::string_view value) {
    auto parsed = ParsedUrl::parse(url);
    if (!parsed) return url;
    // Any existing query is replaced, not extended. If the address does not parse or the
    // replacement fails, it comes back unchanged.
    if (!parsed->replacePathAndQuery(parsed->path(), UrlEscape::encoded(name) + "=" + UrlEscape::encoded(value)))
        return url;
    return parsed->text();
}

}  // namespace TeamCloudEndpoint

}  // namespace qevkit
