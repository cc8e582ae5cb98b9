#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// Banner texts are trimmed and clamped to a number of user-perceived
// characters; a clamped text ends in "…" and has exactly `max` of them.
std::string clampBannerText(std::string_view text, int max);

}  // namespace qevkit
