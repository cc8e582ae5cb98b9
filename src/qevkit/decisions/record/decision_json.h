#pragma once
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/decisions/record/decision_record.h"

namespace qevkit::DecisionJson {

// A member missing or of the wrong type, an unknown origin, kind or
// verdict, a date that is not an internet date-time, or a status object
// without exactly one known case.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Dates are written as UTC internet date-times in whole seconds.
std::string dateText(TimePoint at);
TimePoint dateFrom(const nlohmann::json& value);

nlohmann::json toJson(const AcceptanceCheck& check);
nlohmann::json toJson(const DecisionStatus& status);
nlohmann::json toJson(const DecisionRecord& record);
nlohmann::json toJson(const DriftEvaluation& evaluation);

// Each throws Error; members with other names are ignored.
AcceptanceCheck checkFrom(const nlohmann::json& object);
DecisionStatus statusFrom(const nlohmann::json& object);
DecisionRecord recordFrom(const nlohmann::json& object);
DriftEvaluation evaluationFrom(const nlohmann::json& object);

}  // namespace qevkit::DecisionJson
