/*
 * Serialises an InstallRefusal as a single key, its case name, taken from a table indexed by the
 * Kind's value, so the table must follow the enum's order. That key's object holds whatever
 * payload the kind carries, and fromJson parses that form back. The six text kinds use "_0", gate
 * nests GateRefusal's own JSON under "_0", versionMismatch stores "expected" and "found", and the
 * rest hold an empty object.
 */
#include "appupdate/updater/install/install_refusal.h"

#include <array>

namespace appupdate {

namespace {

constexpr std::array<const char*, 11> kRefusalCaseNames = {
    "unsignedRunningBuild", "notWritable",  "notInApplications", "noAppInImage", "imageUnreadable", "gate",
    "versionMismatch",      "notAnUpgrade", "needsNewerSystem",  "swapFailed",   "rolledBack"};

// These are the kinds whose single payload is the text field. toJson and fromJson both consult
// this list, so a kind's form changes in both directions at once.
bool refusalHasText(InstallRefusal::Kind k) {
    using K = InstallRefusal::Kind;
    return k == K::notWritable || k == K::notInApplications || k == K::imageUnreadable || k == K::needsNewerSystem ||
           k == K::swapFailed || k == K::rolledBack;
}

}  // namespace

nlohmann::json InstallRefusal::toJson() const {
    nlohmann::json inner = nlohmann::json::object();
    if (refusalHasText(kind)) inner["_0"] = text;
    if (kind == Kind::gate) inner["_0"] = gateRefusal.toJson();
    if (kind == Kind::versionMismatch) {
        inner["expected"] = text;
        inner["found"] = found;
    }
    return {{kRefusalCaseNames[std::size_t(kind)], inner}};
}

std::optional<InstallRefusal> InstallRefusal::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    std::optional<Kind> found;
    int known = 0;
    for (std::size_t i = 0; i < kRefusalCaseNames.size(); ++i) {
        if (value.contains(kRefusalCaseNames[i])) {
            ++known;
            found = Kind(i);
        }
    }
    // As with GateRefusal, unknown keys are ignored. A gate refusal parses from, for example,
    // {"gate": {"_0": {"notOurs": {"_0": -67050}}}}.
    if (known != 1) return std::nullopt;
    const auto& inner = value.at(kRefusalCaseNames[std::size_t(*found)]);
    if (!inner.is_object()) return std::nullopt;
    const auto textOf = [&inner](const char* key) -> std::optional<std::string> {
        const auto it = inner.find(key);
        if (it == inner.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    if (refusalHasText(*found)) {
        const auto text = textOf("_0");
        if (!text) return std::nullopt;
        return of(*found, *text);
    }
    if (*found == Kind::gate) {
        const auto it = inner.find("_0");
        if (it == inner.end()) return std::nullopt;
        const auto refusal = GateRefusal::fromJson(*it);
        if (!refusal) return std::nullopt;
        return gate(*refusal);
    }
    if (*found == Kind::versionMismatch) {
        const auto expected = textOf("expected");
        const auto foundText = textOf("found");
        if (!expected || !foundText) return std::nullopt;
        return versionMismatch(*expected, *foundText);
    }
    // A kind without a payload ignores whatever its object holds, so {"notAnUpgrade": {"x": 1}}
    // still parses.
    return of(*found);
}

}  // namespace appupdate
