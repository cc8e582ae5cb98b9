#pragma once
#include <map>
#include <string>

namespace qevkit::ZephraAIBrandNames {

// Provider id ("openrouter") -> the brand name shown for it ("OpenRouter"):
// the ten cloud providers. Built once, read-only afterwards.
const std::map<std::string, std::string, std::less<>>& providerNames();

}  // namespace qevkit::ZephraAIBrandNames
