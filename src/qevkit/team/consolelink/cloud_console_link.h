#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/team/cloud/console_bundle_trust.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The team's web console opened signed in: an enrolled computer mints a
// one-time login code, prepares a short-lived view key for the projects
// chosen for team sync, and the console's sign-in page gets the code, the
// tab and the key in its address's fragment (which never reaches the
// service). Without enrolment, or when anything on the way fails, the plain
// sign-in page is the answer.
namespace CloudConsoleLink {

// The nine tabs the console accepts.
const std::set<std::string, std::less<>>& consoleTabs();
// The endpoint's "login/" page (its path ending in a slash); none when the
// endpoint is no http(s) address.
std::optional<std::string> signInPage(std::string_view endpoint);
// 43 characters of URL-safe base64: 32 bytes without padding.
bool isViewKey(std::string_view text);
// The tab asked for, else "lake" when a view key goes along; only one the
// console accepts.
std::optional<std::string> effectiveTab(const std::optional<std::string>& tab, bool withViewKey);

// What a console bundle may hold: past any of them it counts as missing,
// so no view key is made.
struct BundleLimits {
    std::int64_t fileBytes = 16LL << 20;
    std::int64_t bundleBytes = 64LL << 20;
    std::int64_t files = 2000;
    std::chrono::milliseconds bundleTime{60'000};
};

// The bundle's fetch over its own client: "console/" and the path under the
// endpoint's service address, fetched afresh (no cache), 5 s without a
// byte and 20 s a file at most, status 200 only; the limits counted across
// one bundle check.
ConsoleBundleTrust::Fetch bundleFetch(TeamCloudHttp& http, const std::string& endpoint, BundleLimits limits = {},
                                      std::stop_token stop = {});

struct Parts {
    TeamCloudHttp& http;       // the login code and the grant's upload
    KeychainPrimitives vault;  // the device vault and the team keys
    // A fetch of the endpoint's console bundle, made for each opening.
    std::function<ConsoleBundleTrust::Fetch(const std::string& endpoint)> bundle;
    ConsoleBundleTrust::SignatureCheck signatureCheck;
    std::string trustAnchor;  // base64 Ed25519 public key; empty: no view key
    const Clock& clock;
    // Secure random bytes; empty when the source fails.
    std::function<std::string(std::size_t count)> random;
    std::stop_token stop;
};

struct Request {
    std::string configuredEndpoint;  // as the settings hold it
    std::string hostedEndpoint;      // the build's default; may be empty
    std::optional<std::string> tab;
    std::vector<std::string> syncProjects;
};

struct Outcome {
    std::optional<std::string> address;  // none: nothing opens
    std::optional<std::string> problem;  // for the team board
    bool operator==(const Outcome&) const = default;
};

// One opening, blocking: vault, network, keyring and sealing. Never throws.
Outcome open(const Request& request, const Parts& parts);

// The view key for an opening: none without sync projects, trust anchor or
// team keys, when the bundle does not check out, or when the grant cannot
// be made or stored. Never throws.
std::optional<std::string> prepareViewKey(const TeamDeviceCredentials& credentials, const std::string& code,
                                          std::vector<std::string> projects, const Parts& parts);

// The system's secure random source.
std::string secureRandom(std::size_t count);

}  // namespace CloudConsoleLink

}  // namespace qevkit
