/*
 * Makes the single team-cloud request for the explicit word list and maps its outcome onto
 * IvuExplicitCorpusFetch kinds. Also supplies a credentials reader backed by the device vault.
 */
#include "ivukit/wording/explicit/ivu_explicit_corpus_cloud.h"

#include <mutex>

#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_corpus_fetch.h"
#include "qevkit/team/cloud/team_device_vault.h"

namespace ivukit {

// An address that does not parse may never carry the bearer.
bool IvuExplicitCorpusCloud::mayCarryTheBearer(std::string_view url) {
    const auto parsed = qevkit::TeamCloudUrl::parse(url);
    return parsed && parsed->carriesSecrets();
}

IvuExplicitCorpusFetch IvuExplicitCorpusCloud::fetch(const std::string& endpoint, qevkit::TeamCloudHttp& http,
                                                     const CredentialsRead& credentials, std::stop_token stop) {
    using K = IvuExplicitCorpusFetch::Kind;
    // Checks run in order. An address that cannot be built reads as notSignedIn. An insecure one
    // stops before any credentials are read. A missing reader or missing credentials also read as
    // notSignedIn.
    const auto url = qevkit::TeamCloudEndpoint::serviceURL(endpoint, path);
    if (!url) return {K::notSignedIn, {}, 0};
    if (!mayCarryTheBearer(*url)) return {K::insecureEndpoint, {}, 0};
    const auto device = credentials ? credentials(endpoint) : std::nullopt;
    if (!device) return {K::notSignedIn, {}, 0};
    auto body = qevkit::TeamCorpusFetch::fetchIvuExplicitCorpus(http, *device, stop);
    if (body) return {K::corpus, std::move(*body), 0};
    const qevkit::TeamCloudClientError& error = body.error();
    // Only HTTP 401 and 403 keep their status, as refused; every other error, HTTP or not, becomes
    // unreachable with status 0.
    if (error.kind == qevkit::TeamCloudClientError::Kind::http && (error.status == 401 || error.status == 403))
        return {K::refused, {}, static_cast<int>(error.status)};
    return {K::unreachable, {}, 0};
}

IvuExplicitCorpusCloud::CredentialsRead IvuExplicitCorpusCloud::deviceVaultCredentials(
    qevkit::KeychainPrimitives calls) {
    // The keychain calls are moved into the returned reader, and each call holds the vault's lock
    // for the whole read.
    return [calls = std::move(calls)](const std::string& endpoint) -> std::optional<qevkit::TeamDeviceCredentials> {
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        auto active = qevkit::TeamDeviceVault::activeUnlocked(endpoint, calls);
        if (!active) return std::nullopt;
        return *active;
    };
}

}  // namespace ivukit
