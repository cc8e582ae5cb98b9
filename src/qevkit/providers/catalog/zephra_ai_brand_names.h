#pragma once
#include <map>
#include <memory>
#include <string>

#include "qevkit/foundation/l10n/ivu_name.h"

namespace qevkit::ZephraAIBrandNames {

// Provider id ("openrouter") -> the brand name shown for it ("OpenRouter"):
// the ten cloud providers. Built once, read-only afterwards.
const std::map<std::string, std::string, std::less<>>& providerNames();

// The names the assistant may not take: the built-in list and every
// provider's id and brand name. Built once, shared.
std::shared_ptr<const IvuName::ReservedNames> reservedForAssistant();

}  // namespace qevkit::ZephraAIBrandNames
