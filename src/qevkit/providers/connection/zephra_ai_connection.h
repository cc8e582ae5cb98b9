#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "qevkit/providers/routes/zephra_ai_route.h"

namespace qevkit {

using ZephraAIDate = std::chrono::system_clock::time_point;

// A provider's browser sign-in record as the sign-in store reads it.
struct ZephraAIOAuthRecordStatus {
    enum class Kind { present, unreadable, none };
    Kind kind = Kind::none;
    std::optional<ZephraAIDate> expiresAt;  // for present; none when the record states none
    bool canRenew = false;                  // for present
    std::string reason;                     // for unreadable

    static ZephraAIOAuthRecordStatus present(std::optional<ZephraAIDate> expires, bool renew) {
        return {Kind::present, expires, renew, {}};
    }
    static ZephraAIOAuthRecordStatus unreadable(std::string why) {
        return {Kind::unreadable, {}, false, std::move(why)};
    }
    static ZephraAIOAuthRecordStatus none() { return {}; }
    bool operator==(const ZephraAIOAuthRecordStatus&) const = default;
};

// Whether a provider is connected, and how, at one moment.
struct ZephraAIConnection {
    enum class Kind { connected, expired, unreadable, notConnected };
    enum class Via { browser, key };
    Kind kind = Kind::notConnected;
    Via via = Via::key;                     // for connected
    std::optional<ZephraAIDate> expiresAt;  // for connected (optional) and expired (always)
    std::string reason;                     // for unreadable

    static ZephraAIConnection connected(Via how, std::optional<ZephraAIDate> expires) {
        return {Kind::connected, how, expires, {}};
    }
    static ZephraAIConnection expired(ZephraAIDate when) { return {Kind::expired, Via::key, when, {}}; }
    static ZephraAIConnection unreadable(std::string why) { return {Kind::unreadable, Via::key, {}, std::move(why)}; }
    static ZephraAIConnection notConnected() { return {}; }
    bool operator==(const ZephraAIConnection&) const = default;

    // Pure; one `now` for one decision. A sign-in record without its key
    // connects nothing; a saved key with a record is a browser connection.
    static ZephraAIConnection derive(const ZephraAIKeyStatus& key, const ZephraAIOAuthRecordStatus& record,
                                     ZephraAIDate now);
};

}  // namespace qevkit
