#pragma once
#include <string>

#include "qevkit/lanes/bus/lane_message.h"

namespace qevkit {

class L10n;

// What a new lane message's system notification says. Sender, subject and
// lane come from agents: they are texts to show, placed once into the
// wording, never read as markup or placeholders.
struct LaneMessageBanner {
    std::string requestIdentifier;  // "lanebus-<id>": one banner per message
    std::string title;
    std::string body;
    std::string deepLink = "findings";
    bool operator==(const LaneMessageBanner&) const = default;

    static LaneMessageBanner of(const LaneMessage& message, const L10n& l10n);
};

}  // namespace qevkit
