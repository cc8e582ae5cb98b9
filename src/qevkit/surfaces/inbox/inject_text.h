#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::InjectText {

// The first `count` user-perceived characters; a cut never splits one.
std::string firstCharacters(std::string_view text, std::size_t count);

// Each word's first letter in upper case, the rest in lower case.
std::string titleCased(std::string_view text);

// Secrets out, and the user's home folder written as "~" wherever it
// appears in free text, so a finding's prose cannot carry the user's name
// or layout into every agent's context.
std::string redactedProse(std::string_view text, std::string_view home);

}  // namespace qevkit::InjectText
