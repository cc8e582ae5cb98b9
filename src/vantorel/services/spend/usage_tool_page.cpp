/*
 * Gives the build's configured page only when it is an https address with something after the
 * scheme.
 */
#include "vantorel/services/spend/usage_tool_page.h"

#include <string_view>

namespace vantorel {

std::optional<std::string> usageToolPage() {
    constexpr std::string_view page = VANTOREL_USAGE_TOOL_PAGE;
    if (!page.starts_with("https://") || page.size() <= 8) return std::nullopt;
    return std::string(page);
}

}  // namespace vantorel
