#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// An absolute http(s) address taken apart as libcurl, which sends it, reads
// it: scheme in lower case, the authority (user, host, port), the host alone
// (lower case, without brackets), the path.
struct TeamCloudUrl {
    std::string scheme;
    std::string authority;
    std::string host;
    std::string path;

    std::string text() const { return scheme + "://" + authority + path; }
    // May a bearer or an invite code be sent here: https, or http on this
    // computer's loopback (127.0.0.1, ::1, localhost).
    bool carriesSecrets() const;

    // None unless the text is "http" or "https" with a host and libcurl takes
    // it; the query and fragment are dropped.
    static std::optional<TeamCloudUrl> parse(std::string_view text);
};

// The two addresses of a team cloud endpoint text.
namespace TeamCloudEndpoint {

// The endpoint's readiness address: its path ending in "/ready".
std::optional<std::string> readinessURL(std::string_view endpoint);
// The address of a service path under the endpoint; with no path, the
// endpoint's canonical base, which keys the keyring items of the endpoint.
std::optional<std::string> serviceURL(std::string_view endpoint, std::optional<std::string_view> path = std::nullopt);

// `url` with its query set to the one item `name`=`value`.
std::string withQuery(const std::string& url, std::string_view name, std::string_view value);

}  // namespace TeamCloudEndpoint

}  // namespace qevkit
