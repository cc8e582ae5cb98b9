#pragma once
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/review/records/qev_review.h"

namespace qevkit {

// A review as the agents get it: the "qev.session_inject/1" payload that the
// review worker writes too, the live findings page rendered from any such
// payload, and the small event the team cloud posts. Pure functions; `home`
// is the user's home folder, written as "~" wherever it would show.
namespace QevSessionInject {

inline constexpr std::string_view kSchema = "qev.session_inject/1";

nlohmann::json payload(const QevReview& review, bool partial, std::string_view home);

// Tolerates missing or mistyped keys: a payload of the worker's is read the
// same way as one of ours.
std::string markdown(const nlohmann::json& payload, std::string_view home);

const std::set<std::string>& cloudEventTypes();
nlohmann::json cloudEventPayload(const QevReview& review, std::string_view type);

}  // namespace QevSessionInject

}  // namespace qevkit
