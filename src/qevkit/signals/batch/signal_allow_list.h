#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/signals/batch/signal_batch.h"

namespace qevkit {

// The last gate before a batch leaves the machine: only the keys, shapes and
// ranges named here pass; a batch failing an identity check is refused
// whole; anything else that fails is dropped quietly. Its output is the
// exact bytes that are sent and that the viewer shows.
namespace SignalAllowList {

inline constexpr std::size_t maxShared = 20;
inline constexpr std::size_t maxSharedTextCharacters = 2000;
inline constexpr std::int64_t maxCount = 1'000'000;
inline constexpr double maxPerfValue = 1e9;

const std::set<std::string>& proposalKeys();

std::optional<nlohmann::json> sanitize(const nlohmann::json& value);
std::optional<std::string> wireBytes(const SignalBatch& batch);
std::optional<std::string> wireBytesFromJson(std::string_view json);

// Unicode scalars in valid UTF-8 text.
std::size_t scalarCount(std::string_view text);

}  // namespace SignalAllowList

// Sorts a free text into one surface and one kind by fixed word lists.
namespace SignalsClassifier {
std::pair<SignalSurface, SignalKind> classify(std::string_view text);
}

}  // namespace qevkit
