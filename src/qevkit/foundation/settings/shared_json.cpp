/*
 * Small JSON helpers for the shared settings files. They serialise with a two-space indent and a
 * trailing newline, and parse through BoundedJson, turning a discarded value into none. They also
 * compare a stored version number whatever its JSON number type, and render a found value for
 * messages.
 */
#include "qevkit/foundation/settings/shared_json.h"

#include <cmath>
#include <cstdio>

#include "qevkit/foundation/core/bounded_json.h"

namespace qevkit::SharedJson {

std::expected<std::string, std::string> prettySorted(const nlohmann::json& object) {
    try {
        // nlohmann::json keeps object members in a std::map: sorted by key.
        return object.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

std::optional<nlohmann::json> parse(const std::string& bytes) {
    nlohmann::json value = BoundedJson::parse(bytes);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool isNumberEqualTo(const nlohmann::json& value, double expected) {
    // Each number type is widened to double before comparing. Booleans fail every is_number check,
    // so true never equals 1.
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>()) == expected;
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>()) == expected;
    if (value.is_number_float()) return value.get<double>() == expected;
    return false;
}

std::string describe(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A whole float below 1e15 prints without a fraction, so 1.0 gives "1". Values such as 1.5
        // and 1e20 go through %.15g instead, giving "1.5" and "1e+20".
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<long long>(d));
        }
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", d);
        return buffer;
    }
    return value.dump();
}

}  // namespace qevkit::SharedJson
