#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ivukit {

// The eight lines the thinking row turns through while an answer is worked
// out; never the same one twice in a row.
namespace IvuThinkingPhrases {

std::vector<std::string> all();
// A phrase other than `current`, picked by `random` in [0, 1).
std::string next(const std::optional<std::string>& current, double random);

}  // namespace IvuThinkingPhrases

}  // namespace ivukit
