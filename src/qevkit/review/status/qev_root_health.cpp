/*
 * Turns a root's health fields into a display label and a tone. Both check the fields in a fixed
 * order, so the first problem found decides the text.
 */
#include "qevkit/review/status/qev_root_health.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string QevRootHealth::label() const {
    // "missing", "disabled" and the counted line have no keys: they read the
    // same in every language.
    if (!rootExists) return "missing";
    if (disabled) return "disabled";
    if (!qevDirPresent) return L10n::shared().t("qev.review.noQev");
    if (!findingsCount) return L10n::shared().t("qev.review.findingsNotMeasured");
    if (*findingsCount == 0) return L10n::shared().t("qev.review.readyNoReviewYet");
    // Example: findingsCount 3 with newestReviewComplete false gives "ready · 3 reviews · newest
    // not read in full".
    std::string text = "ready · " + std::to_string(*findingsCount) + " review";
    if (*findingsCount != 1) text += "s";
    if (!newestReviewComplete)
        text += " · newest not measured";
    else if (!*newestReviewComplete)
        text += " · newest not read in full";
    return text;
}

std::string QevRootHealth::tone() const {
    if (!rootExists || disabled) return "alert";
    // An absent newestReviewComplete does not equal true, so such a root stays "beacon" even when
    // every other check passes.
    if (qevDirPresent && findingsCount && *findingsCount != 0 && newestReviewComplete == true) return "signal";
    return "beacon";
}

}  // namespace qevkit
