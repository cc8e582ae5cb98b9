/*
 * Helpers for banners: the route a click or action opens, and body text escaped for servers that
 * render markup.
 */
#include "vantorel/services/notifications/notification_response.h"

namespace vantorel {

std::string deepLinkOfResponse(const std::optional<std::string>& bannerLink, std::string_view action,
                               const qevkit::QevNotifyQueue::LinkNormalizer& normalize) {
    std::optional<std::string> link = bannerLink;
    // Only the open action falls back to "qev"; a plain click on a banner with no link hands none
    // to the normaliser.
    if (action == kOpenQevAction && !link) link = "qev";
    return qevkit::QevNotifyQueue::normalizeWith(normalize, link);
}

std::string escapeBodyMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace vantorel
