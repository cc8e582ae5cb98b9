#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/crew/model/crew_stable_json.h"

namespace qevkit::crew {

// Judges whether an assignment record may stand for a seat record. Both are
// plain JSON, so records from elsewhere are judged like the desk's own; the
// answer is a list of codes, empty when the assignment stands.
namespace RosterAssignmentContract {

inline constexpr int version = 1;
const std::vector<std::string>& fields();
const std::vector<std::string>& requiredIds();
const std::vector<std::string>& nullableIds();
const std::vector<std::string>& stringLists();
const std::vector<std::string>& bylawScopes();
const std::vector<std::string>& provenances();
// The bylaw hash that stands for no bylaw at all.
const std::string& emptyBylawHash();

// The seat record as the contract holds it: the object when it is a valid
// seat record, else nothing.
struct SeatRecord {
    std::optional<nlohmann::json> object;
    explicit SeatRecord(const std::optional<nlohmann::json>& value);
    bool isValid() const { return object.has_value(); }
};

std::vector<std::string> validate(const std::optional<nlohmann::json>& assignment, const SeatRecord& record);
std::vector<std::string> validate(const std::optional<nlohmann::json>& assignment,
                                  const std::optional<nlohmann::json>& seat);
bool seatIsValid(const std::optional<nlohmann::json>& value);
bool competencyIsValid(const nlohmann::json& value);
// The canonical form of a plain value; nothing for booleans, fractions, numbers
// beyond 2^53 - 1 and values of other kinds.
std::optional<CrewStableJSON::Value> stableValue(const nlohmann::json& value);
// The plain form of a canonical value.
nlohmann::json jsonObject(const CrewStableJSON::Value& value);

// The value rules the checks share.
bool nonEmpty(const nlohmann::json* value);
bool epochMs(const nlohmann::json* value);
bool isSha256Hex(const nlohmann::json* value);
bool isStringList(const nlohmann::json* value);

}  // namespace RosterAssignmentContract
}  // namespace qevkit::crew
