#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/governance/events/governance_event_error.h"

namespace qevkit {

// Why a stored governance record could not be read: a refused value of the
// model (an identifier against its rules, a failed check) or a shape the
// format does not have (a member missing, null or of another type, a raw
// value that names nothing).
struct GovernanceDecodeFailure {
    std::optional<GovernanceEventError> error;
    std::string reason;
    std::string message() const { return error ? error->message() : reason; }
    bool operator==(const GovernanceDecodeFailure&) const = default;

    static GovernanceDecodeFailure of(GovernanceEventError e) { return {std::move(e), {}}; }
    static GovernanceDecodeFailure shape(std::string r) { return {std::nullopt, std::move(r)}; }
};

template <class T>
using GovernanceDecoded = std::expected<T, GovernanceDecodeFailure>;

// The typed reads every decoder of the format shares; `path` names the
// member in the failure ("actor.deviceId").
namespace GovernanceDecoding {

GovernanceDecoded<const nlohmann::json*> member(const nlohmann::json& object, std::string_view key,
                                                std::string_view path);
GovernanceDecoded<const nlohmann::json*> objectMember(const nlohmann::json& object, std::string_view key,
                                                      std::string_view path);
GovernanceDecoded<std::string> text(const nlohmann::json& object, std::string_view key, std::string_view path);
// A missing member and a null both read as absent.
GovernanceDecoded<std::optional<std::string>> optionalText(const nlohmann::json& object, std::string_view key,
                                                           std::string_view path);
// A whole number in the signed 64-bit range; a fraction is refused.
GovernanceDecoded<std::int64_t> integer(const nlohmann::json& object, std::string_view key, std::string_view path);

std::string joined(std::string_view path, std::string_view key);

}  // namespace GovernanceDecoding

}  // namespace qevkit
