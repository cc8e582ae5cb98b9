/*
 * Combines the key status, the sign-in record status and one moment into a connection state,
 * checking them in a fixed order.
 */
#include "qevkit/providers/connection/zephra_ai_connection.h"

namespace qevkit {

ZephraAIConnection ZephraAIConnection::derive(const ZephraAIKeyStatus& key, const ZephraAIOAuthRecordStatus& record,
                                              ZephraAIDate now) {
    // The key's unreadable state is checked first, so its reason wins when both key and record
    // fail.
    if (key.kind == ZephraAIKeyStatus::Kind::unreadable) return unreadable(key.reason);
    if (record.kind == ZephraAIOAuthRecordStatus::Kind::unreadable) return unreadable(record.reason);
    if (key.kind == ZephraAIKeyStatus::Kind::notSaved) return notConnected();
    if (record.kind == ZephraAIOAuthRecordStatus::Kind::none) return connected(Via::key, std::nullopt);
    if (!record.expiresAt) return connected(Via::browser, std::nullopt);
    // An expiry equal to now already counts as expired.
    if (*record.expiresAt <= now) return expired(*record.expiresAt);
    return connected(Via::browser, record.expiresAt);
}

}  // namespace qevkit
