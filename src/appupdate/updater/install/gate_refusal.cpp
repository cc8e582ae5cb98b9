/*
 * Converts a GateRefusal to short text and to and from a one-key JSON object. Both directions look
 * up the case name in a table indexed by the Kind's value, so the table's order must stay that of
 * the enum.
 */
#include "appupdate/updater/install/gate_refusal.h"

namespace appupdate {

namespace {

constexpr const char* kGateCaseNames[] = {"unsigned", "unreadable", "notOurs"};

}  // namespace

std::string GateRefusal::plainText() const {
    const std::string name = kGateCaseNames[int(kind)];
    // Only the unsigned case omits its status: unreadable with status 5 reads "unreadable(5)",
    // while unsigned reads just "unsigned".
    return kind == Kind::unsignedCopy ? name : name + "(" + std::to_string(status) + ")";
}

nlohmann::json GateRefusal::toJson() const {
    nlohmann::json inner = nlohmann::json::object();
    if (kind != Kind::unsignedCopy) inner["_0"] = status;
    return {{kGateCaseNames[int(kind)], inner}};
}

std::optional<GateRefusal> GateRefusal::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    std::optional<Kind> found;
    int known = 0;
    for (int i = 0; i < 3; ++i) {
        if (value.contains(kGateCaseNames[i])) {
            ++known;
            found = Kind(i);
        }
    }
    // Keys other than the three case names are ignored, and zero or several case keys give none.
    if (known != 1) return std::nullopt;
    const auto& inner = value.at(kGateCaseNames[int(*found)]);
    if (!inner.is_object()) return std::nullopt;
    if (*found == Kind::unsignedCopy) return unsignedCopy();
    const auto it = inner.find("_0");
    if (it == inner.end() || !it->is_number_integer()) return std::nullopt;
    return GateRefusal{*found, it->get<std::int32_t>()};
}

}  // namespace appupdate
