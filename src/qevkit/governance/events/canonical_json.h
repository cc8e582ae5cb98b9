#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace qevkit::CanonicalJson {

// The canonical bytes of a JSON value, the input of every digest this system
// keeps: object members in ascending byte order of their keys, no white
// space, strings as UTF-8 with only the quotation mark, the reverse solidus,
// the solidus ("\/") and the control characters escaped (\b \f \n \r \t,
// the rest as \u00xx), integers in plain decimal. nlohmann's own dump does
// not escape the solidus, so it cannot stand in for this. Dates are written
// by the caller as UTC whole-second texts and absent optionals are left out
// of the value before it comes here.
std::string write(const nlohmann::json& value);
void appendTo(std::string& out, const nlohmann::json& value);

// One string in its escaped, quoted form.
void appendString(std::string& out, std::string_view text);

}  // namespace qevkit::CanonicalJson
