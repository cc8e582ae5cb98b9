/*
 * Converts a heartbeat to and from the one-line JSON of its file, storing times as epoch seconds
 * through ContinuityTime. decode rejects the whole beat when a required key is missing or of the
 * wrong type. A malformed optional key is dropped, and the beat still decodes.
 */
#include "qevkit/continuity/heartbeat/continuity_heartbeat.h"

#include <nlohmann/json.hpp>

#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/bounded_json.h"

namespace qevkit {

std::string ContinuityHeartbeat::encode() const {
    nlohmann::json out = nlohmann::json::object();  // std::map: keys sorted
    out["kern_boottime"] = ContinuityTime::epochSeconds(kernBoottime);
    out["vl_pid"] = vlPid;
    out["written_at"] = ContinuityTime::epochSeconds(writtenAt);
    out["clean_quit"] = cleanQuit;
    // Optional keys are left out when absent, so decode reads them back as none.
    if (startTicks) out["vl_start_ticks"] = *startTicks;
    if (bootId) out["boot_id"] = *bootId;
    return out.dump();
}

std::optional<ContinuityHeartbeat> ContinuityHeartbeat::decode(std::string_view bytes) {
    const nlohmann::json value = BoundedJson::parse(bytes);
    if (!value.is_object()) return std::nullopt;
    // Accepts integers and floating-point values alike, returning each as a double.
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = value.find(key);
        if (it == value.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    const auto boot = number("kern_boottime");
    const auto written = number("written_at");
    const auto pid = value.find("vl_pid");
    const auto clean = value.find("clean_quit");
    // The pid must be a JSON integer and clean_quit a JSON boolean; a float pid such as 12.0 is
    // rejected.
    if (!boot || !written || pid == value.end() || !pid->is_number_integer() || clean == value.end() ||
        !clean->is_boolean())
        return std::nullopt;
    const auto pidValue = pid->get<std::int64_t>();
    // The range check comes before narrowing, so a value such as 4294967296 is rejected rather
    // than truncated into some other pid.
    if (pidValue < INT32_MIN || pidValue > INT32_MAX) return std::nullopt;
    ContinuityHeartbeat beat;
    beat.kernBoottime = ContinuityTime::fromEpochSeconds(*boot);
    beat.vlPid = static_cast<std::int32_t>(pidValue);
    beat.writtenAt = ContinuityTime::fromEpochSeconds(*written);
    beat.cleanQuit = clean->get<bool>();
    // Only unsigned integers are accepted, so a negative or fractional tick count is dropped and
    // leaves startTicks empty.
    if (auto it = value.find("vl_start_ticks"); it != value.end() && it->is_number_unsigned())
        beat.startTicks = it->get<std::uint64_t>();
    if (auto it = value.find("boot_id"); it != value.end() && it->is_string()) beat.bootId = it->get<std::string>();
    return beat;
}

}  // namespace qevkit
