/*
 * Lists the settings a SharedSettingsValues carries, using the names they have in the file.
 * isEmpty is built on this list, so a value is empty only when no optional is set, notifyDomains
 * has no key and the pronunciation clear flag is off.
 */
#include "qevkit/shared/settings/shared_settings_values.h"

namespace qevkit {

std::vector<std::string> SharedSettingsValues::fieldNames() const {
    std::vector<std::string> names;
    auto note = [&](bool set, const char* name) {
        if (set) names.emplace_back(name);
    };
    note(heartbeatSeconds.has_value(), "heartbeatSeconds");
    note(desktopNotifications.has_value(), "desktopNotifications");
    note(notifyMinSeverity.has_value(), "notifyMinSeverity");
    note(notifyIncludeClean.has_value(), "notifyIncludeClean");
    note(sessionInjectEnabled.has_value(), "sessionInjectEnabled");
    note(autoPushHighToAlerts.has_value(), "autoPushHighToAlerts");
    // Each domain key becomes its own entry, in the map's sorted key order. For example, keys "b"
    // and "a" give "notifyDomains.a" and then "notifyDomains.b".
    for (const auto& [key, on] : notifyDomains) names.push_back("notifyDomains." + key);
    note(modelLastWork.has_value(), "modelLastWork");
    note(modelLastCommit.has_value(), "modelLastCommit");
    note(modelLastWave.has_value(), "modelLastWave");
    note(ivuResponseLength.has_value(), "ivu.responseLength");
    note(zephraaiReviews.has_value(), "zephraai.reviews");
    note(zephraaiIvu.has_value(), "zephraai.ivu");
    note(ivuName.has_value(), "ivu.name");
    // A pending clear counts as a set field, so a write that carries only the clear is not empty.
    note(ivuNamePronunciation.has_value() || clearsIvuNamePronunciation, "ivu.namePronunciation");
    return names;
}

}  // namespace qevkit
