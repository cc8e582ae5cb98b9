/*
 * Builds one message's notification from localized templates, passing sender, subject and lane as
 * named arguments; the request identifier comes from the message id.
 */
#include "qevkit/lanes/feed/lane_message_banner.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

LaneMessageBanner LaneMessageBanner::of(const LaneMessage& message, const L10n& l10n) {
    LaneMessageBanner banner;
    banner.requestIdentifier = "lanebus-" + message.id;
    banner.title = l10n.t("vl.app.newMessageFrom", {{"sender", message.sender}, {"subject", message.subject}});
    banner.body = l10n.t("vl.app.laneBus", {{"lane", message.lane}});
    return banner;
}

}  // namespace qevkit
