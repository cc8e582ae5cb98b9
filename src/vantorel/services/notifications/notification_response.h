#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/notifications/queue/notify_item.h"

namespace vantorel {

// The category's one action besides a click on the banner.
inline constexpr std::string_view kOpenQevAction = "OPEN_QEV";
inline constexpr std::string_view kDefaultAction = "default";

// The route a click or an action on a banner opens: its own route, "qev"
// for the open action without one, normalised.
std::string deepLinkOfResponse(const std::optional<std::string>& bannerLink, std::string_view action,
                               const qevkit::QevNotifyQueue::LinkNormalizer& normalize);

// Servers that render body markup read "&", "<" and ">" as markup: texts
// from agents and records are escaped for them.
std::string escapeBodyMarkup(std::string_view text);

}  // namespace vantorel
