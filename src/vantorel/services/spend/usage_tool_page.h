#pragma once
#include <optional>
#include <string>

namespace vantorel {

// The outside usage tool's project page as the build names it (the
// configure option VANTOREL_USAGE_TOOL_PAGE); none when it names no https
// address, and then no link shows.
std::optional<std::string> usageToolPage();

}  // namespace vantorel
