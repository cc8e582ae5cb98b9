#pragma once
#include <cstddef>
#include <string_view>

namespace qevkit::crew::CrewNameRules {

// User-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);
// A scalar of general category Cc or Cf: tabs, line breaks, joiners,
// directional marks.
bool hasControl(std::string_view text);

}  // namespace qevkit::crew::CrewNameRules
