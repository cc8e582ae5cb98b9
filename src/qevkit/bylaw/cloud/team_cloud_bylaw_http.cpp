/*
 * Adapts the team cloud client's bylaw calls to the narrower interface the bylaw pull uses. Each
 * call goes through the shared HTTP client, and every client error passes through `sorted`, so the
 * screen sees only the kinds it words.
 */
#include "qevkit/bylaw/cloud/team_cloud_bylaw_http.h"

#include "qevkit/team/cloud/team_bylaw.h"

namespace qevkit {

TeamCloudError TeamCloudBylawHttpClient::sorted(const TeamCloudClientError& error) {
    using From = TeamCloudClientError::Kind;
    using To = TeamCloudError::Kind;
    using Transport = TeamCloudTransportError::Kind;
    // Every kind except an HTTP failure starts from this value, so `detail` stays empty unless the
    // transport branch fills it.
    TeamCloudError out{To::other, 0, 0, {}};
    switch (error.kind) {
        // An HTTP failure returns at once with its status in `status` and `code` left at 0; every
        // other kind falls through and takes the status as `code`.
        case From::http: return {To::http, static_cast<int>(error.status), 0, error.detail};
        case From::keychain: out.kind = To::keychain; break;
        case From::teamKeyKeychain: out.kind = To::teamKeyKeychain; break;
        case From::deviceKeychainUnreadable: out.kind = To::deviceKeychainUnreadable; break;
        case From::teamKeyPartlySaved: out.kind = To::teamKeyPartlySaved; break;
        case From::invalidEndpoint:
        // An insecure endpoint is worded the same way as an invalid one.
        case From::insecureEndpoint: out.kind = To::invalidEndpoint; break;
        case From::malformedResponse: out.kind = To::malformedResponse; break;
        case From::teamKeyUnavailable: out.kind = To::teamKeyUnavailable; break;
        case From::cryptography: out.kind = To::cryptography; break;
        case From::transport:
            switch (error.transportError.kind) {
                case Transport::offline: out.kind = To::noNetwork; break;
                case Transport::connection:
                case Transport::timeout: out.kind = To::unreachable; break;
                // An oversized answer is reported as malformed, not as a network fault.
                case Transport::tooLarge: out.kind = To::malformedResponse; break;
                case Transport::certificate:
                case Transport::cancelled: out.kind = To::other; break;
            }
            // Only transport failures carry a message onward, and only into `detail`, which the
            // screen never shows.
            out.detail = error.transportError.message;
            break;
    }
    out.code = static_cast<int>(error.status);
    return out;
}

std::expected<TeamBylawEffectiveResponse, TeamCloudError> TeamCloudBylawHttpClient::fetchBylawEffective(
    const TeamDeviceCredentials& credentials) {
    auto answer = TeamBylaw::fetchBylawEffective(*http_, credentials);
    if (!answer) return std::unexpected(sorted(answer.error()));
    return *answer;
}

std::expected<void, TeamCloudError> TeamCloudBylawHttpClient::ackBylaw(const TeamDeviceCredentials& credentials,
                                                                       const BylawAckHashes& hashes) {
    auto acked = TeamBylaw::ackBylaw(*http_, credentials, hashes.effectiveHash, hashes.enterpriseHash, hashes.groupHash,
                                     hashes.deviceHash);
    if (!acked) return std::unexpected(sorted(acked.error()));
    return {};
}

}  // namespace qevkit
