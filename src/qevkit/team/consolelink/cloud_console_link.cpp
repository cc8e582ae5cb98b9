/*
 * Builds the address that opens the team's web console signed in, and the fetch used to check the
 * console's bundle before a view key is made. open reads the active credentials under the vault
 * lock, mints a login code, asks prepareViewKey for a key, then puts the code, tab and key in the
 * sign-in page's fragment; a failure before that falls back to the plain sign-in page.
 * prepareViewKey loads the team keys, verifies the bundle from Parts::bundle, draws a secret and
 * nonce, then makes and uploads the grant. Each bundleFetch's closures share one tally, so its
 * limits cover a whole bundle check.
 */
#include "qevkit/team/consolelink/cloud_console_link.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/console_sign_in.h"
#include "qevkit/team/cloud/console_view_grant.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_key_vault.h"

namespace qevkit::CloudConsoleLink {

namespace {

// 32 bytes as unpadded URL-safe base64 take ceil(32 * 4 / 3) = 43 characters.
constexpr std::size_t kViewKeyLength = 43;
constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::int64_t kGrantLifetimeMs = 300'000;

bool isUrlSafeBase64(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

std::string signInFailed(const std::string& reason) {
    return L10n::shared().t("vl.team.cloudConsoleSignInFailed", {{"reason", reason}});
}

std::int64_t millisecondsSince1970(TimePoint at) {
    // Milliseconds are counted as a double and rounded to the nearest whole one, halves away from
    // zero.
    const double ms = std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
    return static_cast<std::int64_t>(std::llround(ms));
}

// What one bundle check has fetched so far.
struct BundleTally {
    std::mutex mutex;
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    std::optional<std::chrono::steady_clock::time_point> began;
};

}  // namespace

const std::set<std::string, std::less<>>& consoleTabs() {
    static const std::set<std::string, std::less<>> tabs = {"fleet",      "devices", "teams", "bylaws", "auth",
                                                            "connectors", "siem",    "audit", "lake"};
    return tabs;
}

std::optional<std::string> signInPage(std::string_view endpoint) {
    auto page = TeamCloudEndpoint::serviceURL(endpoint, std::string_view("login"));
    if (!page) return std::nullopt;
    if (!page->ends_with('/')) *page += '/';
    return page;
}

bool isViewKey(std::string_view text) {
    return text.size() == kViewKeyLength && std::ranges::all_of(text, isUrlSafeBase64);
}

std::optional<std::string> effectiveTab(const std::optional<std::string>& tab, bool withViewKey) {
    // A tab that was asked for but is unknown gives none and never falls back to "lake"; tabs are
    // matched as given, without case folding.
    const std::optional<std::string> wanted = tab           ? tab
                                              : withViewKey ? std::optional<std::string>("lake")
                                                            : std::nullopt;
    if (!wanted || !consoleTabs().contains(*wanted)) return std::nullopt;
    return wanted;
}

ConsoleBundleTrust::Fetch bundleFetch(TeamCloudHttp& http, const std::string& endpoint, BundleLimits limits,
                                      std::stop_token stop) {
    // One tally per bundleFetch call, shared by every copy of the closure, so files, bytes and
    // time add up across the bundle check; `http` is captured by reference and must outlive the
    // fetch.
    auto tally = std::make_shared<BundleTally>();
    return [&http, endpoint, limits, stop, tally](const std::string& path) -> std::optional<std::string> {
        {
            std::lock_guard lock(tally->mutex);
            const auto now = std::chrono::steady_clock::now();
            // The clock starts at the first file; once the file limit is reached or the bundle
            // time has passed, each further path is refused before any request.
            if (!tally->began) tally->began = now;
            if (tally->files >= limits.files || now - *tally->began > limits.bundleTime) return std::nullopt;
            ++tally->files;
        }
        const auto url = TeamCloudEndpoint::serviceURL(endpoint, "console/" + path);
        if (!url) return std::nullopt;
        TeamCloudHttpRequest request;
        request.method = "GET";
        request.url = *url;
        request.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
        request.timeout = std::chrono::seconds(20);
        request.stallTimeout = std::chrono::seconds(5);
        auto reply = http.perform(request, limits.fileBytes, nullptr, stop);
        if (!reply || reply->status != 200) return std::nullopt;
        // Bytes are added only after a 200 reply, so the bundle total is checked once a file has
        // arrived; perform is handed fileBytes as its limit for each single file.
        std::lock_guard lock(tally->mutex);
        tally->bytes += static_cast<std::int64_t>(reply->body.size());
        if (tally->bytes > limits.bundleBytes) return std::nullopt;
        return std::move(reply->body);
    };
}

std::string secureRandom(std::size_t count) {
    std::string out(count, '\0');
    // RAND_bytes returns 1 on success; any other result gives the empty string that Parts::random
    // promises on a failed source.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return {};
    return out;
}

std::optional<std::string> prepareViewKey(const TeamDeviceCredentials& credentials, const std::string& code,
                                          std::vector<std::string> projects, const Parts& parts) {
    // Sorted so the grant lists the projects in one order whatever order the request gave.
    std::ranges::sort(projects);
    if (projects.empty() || parts.trustAnchor.empty()) return std::nullopt;
    auto keys = TeamKeyVault::load(credentials.endpoint, credentials.teamId, TeamKeyVault::Keychain::over(parts.vault));
    if (!keys || keys->empty()) return std::nullopt;
    const TimePoint checkedAt = parts.clock.now();
    const auto verified =
        ConsoleBundleTrust::verify(parts.bundle(credentials.endpoint), parts.trustAnchor, parts.signatureCheck);
    if (!verified) return std::nullopt;
    const std::string secret = parts.random(kSecretBytes);
    const std::string nonce = parts.random(kNonceBytes);
    // An empty result from `random` fails this size check, so no key is made.
    if (secret.size() != kSecretBytes || nonce.size() != kNonceBytes) return std::nullopt;
    const auto grant = ConsoleViewGrant::make({.secret = secret,
                                               .teamId = credentials.teamId,
                                               .deviceId = credentials.deviceId,
                                               .bundleHash = verified->bundleHash,
                                               .projects = std::move(projects),
                                               .teamKeys = std::move(*keys),
                                               .issuedAt = millisecondsSince1970(checkedAt),
                                               .lifetimeMs = kGrantLifetimeMs,
                                               .nonce = nonce});
    if (!grant) return std::nullopt;
    // The key is handed back only once the grant has been uploaded with this login code.
    if (!ConsoleSignIn::uploadViewGrant(parts.http, credentials, code, *grant, parts.stop)) return std::nullopt;
    return ConsoleViewGrant::fragmentSecret(secret);
}

Outcome open(const Request& request, const Parts& parts) {
    std::string plainEndpoint(UnicodeText::trimmed(request.configuredEndpoint));
    // A blank configured endpoint, after trimming, falls back to the hosted one; when both are
    // empty there is no plain page at all.
    if (plainEndpoint.empty()) plainEndpoint = request.hostedEndpoint;
    const std::optional<std::string> plainPage = plainEndpoint.empty() ? std::nullopt : signInPage(plainEndpoint);

    std::optional<TeamDeviceCredentials> credentials;
    {
        // The vault lock is held only while the active credentials are read, not during the
        // network calls that follow.
        std::lock_guard lock(TeamDeviceVault::vaultLock());
        auto active = TeamDeviceVault::activeUnlocked(request.configuredEndpoint, parts.vault);
        // A vault read error still offers the plain page, with the error text as the problem.
        if (!active) return {plainPage, active.error().message()};
        credentials = std::move(*active);
    }
    // No active credentials means not enrolled: the plain page, with no problem shown.
    if (!credentials) return {plainPage, std::nullopt};

    const auto code = ConsoleSignIn::mintConsoleLoginCode(parts.http, *credentials, parts.stop);
    if (!code) return {plainPage, signInFailed(code.error().message())};

    const std::optional<std::string> viewKey = prepareViewKey(*credentials, code->code, request.syncProjects, parts);
    const std::optional<std::string> page = signInPage(credentials->endpoint);
    // A malformed code, or an endpoint without a sign-in page, drops any view key already made and
    // falls back to the plain page.
    if (!ConsoleSignIn::isWellFormedCode(code->code) || !page)
        return {plainPage, signInFailed(L10n::shared().t("vl.services.requestWasRejected"))};

    // The fragment is "code=C", then "&tab=T" when a valid tab results, then "&k=K" when the key
    // has view-key form; with a key and no tab asked it ends "&tab=lake&k=K".
    std::string fragment = "code=" + code->code;
    if (const auto tab = effectiveTab(request.tab, viewKey.has_value())) fragment += "&tab=" + *tab;
    if (viewKey && isViewKey(*viewKey)) fragment += "&k=" + *viewKey;
    return {*page + "#" + fragment, std::nullopt};
}

}  // namespace qevkit::CloudConsoleLink
