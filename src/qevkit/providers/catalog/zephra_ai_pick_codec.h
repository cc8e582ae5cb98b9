#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/providers/catalog/zephra_ai_pick.h"

namespace qevkit {

// The stored form of an engine pick in the shared settings file. Strict: a
// stored pick is taken only when every member is known, well formed and
// allowed for its slot; anything else is refused whole, never repaired.
namespace ZephraAIPickCodec {

// The object stored for the pick. A consent naming another provider is
// left out, so what is written always decodes again.
nlohmann::json encode(const ZephraAIPick& pick);

// `isIvu` is true for the assistant's slot, false for the reviews slot
// (which takes only review-capable providers). None when refused.
std::optional<ZephraAIPick> decode(const nlohmann::json& value, bool isIvu);

// True when `name`, lower-cased, is not "keyservice" and holds one of the
// words that would mean a secret or an address ("key", "secret", "token",
// "password", "url", "endpoint", "host", "base").
bool isForbiddenName(std::string_view name);

}  // namespace ZephraAIPickCodec

namespace ZephraAIEngine {

// 1 to 65535.
bool isValidPort(long long port);

// Trimmed and lower-cased, ends in "-cloud" or holds ":cloud" or ":free": a
// model name that, served by a local app, runs on another computer.
bool isOffMacName(std::string_view name);

}  // namespace ZephraAIEngine

}  // namespace qevkit
