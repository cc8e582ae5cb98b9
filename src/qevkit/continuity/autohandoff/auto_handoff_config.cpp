/*
 * Stores the automatic handoff settings as one JSON object under a single defaults key. `load`
 * accepts either an object or a text holding one, and falls back to the built-in defaults when
 * anything is missing, mistyped or unparseable. `fromJson` requires all nine members and ignores
 * any extra keys, and `save` writes the object made by `toJson`.
 */
#include "qevkit/continuity/autohandoff/auto_handoff_config.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/defaults.h"

namespace qevkit {

nlohmann::json AutoHandoffConfig::toJson() const {
    return {{"autoEnabled", autoEnabled},
            {"minIntervalSeconds", minIntervalSeconds},
            {"writeOnQuit", writeOnQuit},
            {"writeOnActiveChange", writeOnActiveChange},
            {"writeOnCollisionChange", writeOnCollisionChange},
            {"writePerProject", writePerProject},
            {"showCrashRecoveryBanner", showCrashRecoveryBanner},
            {"includeKestruneSnippet", includeKestruneSnippet},
            {"maxDirtyPaths", maxDirtyPaths}};
}

std::optional<AutoHandoffConfig> AutoHandoffConfig::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    AutoHandoffConfig c;
    bool ok = true;
    // A missing or non-boolean flag only clears `ok`, so the remaining keys are still read; the
    // failure is acted on at the end.
    auto flag = [&](const char* key, bool& out) {
        auto it = value.find(key);
        if (it == value.end() || !it->is_boolean())
            ok = false;
        else
            out = it->get<bool>();
    };
    flag("autoEnabled", c.autoEnabled);
    flag("writeOnQuit", c.writeOnQuit);
    flag("writeOnActiveChange", c.writeOnActiveChange);
    flag("writeOnCollisionChange", c.writeOnCollisionChange);
    flag("writePerProject", c.writePerProject);
    flag("showCrashRecoveryBanner", c.showCrashRecoveryBanner);
    flag("includeKestruneSnippet", c.includeKestruneSnippet);
    auto interval = value.find("minIntervalSeconds");
    auto paths = value.find("maxDirtyPaths");
    // `minIntervalSeconds` takes any number, but `maxDirtyPaths` must be an integer, so 24.0 is
    // rejected.
    if (interval == value.end() || !interval->is_number() || paths == value.end() || !paths->is_number_integer())
        return std::nullopt;
    c.minIntervalSeconds = interval->get<double>();
    c.maxDirtyPaths = paths->get<std::int64_t>();
    if (!ok) return std::nullopt;
    return c;
}

AutoHandoffConfig AutoHandoffConfig::load(const Defaults& defaults) {
    std::optional<nlohmann::json> stored = defaults.value(kDefaultsKey);
    // A stored text is parsed, and whatever it yields goes through `fromJson`, which accepts only
    // an object.
    if (stored && stored->is_string()) stored = BoundedJson::parse(stored->get_ref<const std::string&>());
    // Nothing stored gives the built-in defaults.
    if (!stored) return {};
    return fromJson(*stored).value_or(AutoHandoffConfig{});
}

void AutoHandoffConfig::save(Defaults& defaults) const { defaults.set(kDefaultsKey, toJson()); }

}  // namespace qevkit
