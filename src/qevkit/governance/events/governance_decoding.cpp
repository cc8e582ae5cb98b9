/*
 * Gives the governance decoders typed access to JSON members, turning each wrong shape into a
 * GovernanceDecodeFailure that names the member by its dotted path. member is the base check that
 * the container is an object and the key is present and not null. objectMember, text and integer
 * build on it and add a type check. optionalText repeats the object check itself so that a missing
 * member is not an error.
 */
#include "qevkit/governance/events/governance_decoding.h"

#include <limits>

namespace qevkit::GovernanceDecoding {

std::string joined(std::string_view path, std::string_view key) {
    // At the top level the key stands alone: ("", "actor") gives "actor", and ("actor",
    // "deviceId") gives "actor.deviceId".
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

GovernanceDecoded<const nlohmann::json*> member(const nlohmann::json& object, std::string_view key,
                                                std::string_view path) {
    if (!object.is_object())
        return std::unexpected(GovernanceDecodeFailure::shape("Expected an object at " +
                                                              std::string(path.empty() ? "the top" : path) + "."));
    const auto it = object.find(key);
    // A member holding null is reported exactly like one that is missing.
    if (it == object.end() || it->is_null())
        return std::unexpected(GovernanceDecodeFailure::shape("Missing member " + joined(path, key) + "."));
    // The pointer points into `object`, so it is valid only while that value lives unchanged.
    return &*it;
}

GovernanceDecoded<const nlohmann::json*> objectMember(const nlohmann::json& object, std::string_view key,
                                                      std::string_view path) {
    auto found = member(object, key, path);
    if (!found) return found;
    if (!(*found)->is_object())
        return std::unexpected(GovernanceDecodeFailure::shape("Expected an object at " + joined(path, key) + "."));
    return found;
}

GovernanceDecoded<std::string> text(const nlohmann::json& object, std::string_view key, std::string_view path) {
    auto found = member(object, key, path);
    // Rewrapped because the error type is shared but the value type differs, whereas objectMember
    // can return `found` as it is.
    if (!found) return std::unexpected(found.error());
    if (!(*found)->is_string())
        return std::unexpected(GovernanceDecodeFailure::shape("Expected a string at " + joined(path, key) + "."));
    return (*found)->get<std::string>();
}

GovernanceDecoded<std::optional<std::string>> optionalText(const nlohmann::json& object, std::string_view key,
                                                           std::string_view path) {
    if (!object.is_object())
        return std::unexpected(GovernanceDecodeFailure::shape("Expected an object at " + std::string(path) + "."));
    const auto it = object.find(key);
    // Both cases give an empty optional, not a failure.
    if (it == object.end() || it->is_null()) return std::optional<std::string>{};
    if (!it->is_string())
        return std::unexpected(GovernanceDecodeFailure::shape("Expected a string at " + joined(path, key) + "."));
    return std::optional<std::string>(it->get<std::string>());
}

GovernanceDecoded<std::int64_t> integer(const nlohmann::json& object, std::string_view key, std::string_view path) {
    auto found = member(object, key, path);
    if (!found) return std::unexpected(found.error());
    const nlohmann::json& value = **found;
    // nlohmann counts unsigned numbers as integers too, so only those above the signed maximum,
    // such as 9223372036854775808, are cut out; any float, even 3.0, fails is_number_integer.
    const bool fits =
        value.is_number_integer() &&
        !(value.is_number_unsigned() &&
          value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!fits)
        return std::unexpected(GovernanceDecodeFailure::shape("Expected a whole number at " + joined(path, key) + "."));
    // Reached only when the value fits, so the conversion cannot wrap.
    return value.get<std::int64_t>();
}

}  // namespace qevkit::GovernanceDecoding
