#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The card for the independent review panel beside the crew's lead: the
// four reviewer seats, which report to the user, not to the crew. A fixed
// statement in the current language.
struct CrewReviewPanelFace {
    std::string title;
    std::string line;
    std::vector<std::string> seats;
    bool operator==(const CrewReviewPanelFace&) const = default;

    static CrewReviewPanelFace make(const qevkit::L10n& l10n = qevkit::L10n::shared());
};

}  // namespace ivukit
