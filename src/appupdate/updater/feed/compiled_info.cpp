/*
 * Builds the program's information entries as a JSON object from values fixed at compile time. Any
 * value that is empty is left out, so readers such as UpdateChannel::read see the entry as
 * missing.
 */
#include "appupdate/updater/feed/compiled_info.h"

#include <string_view>

namespace appupdate {

nlohmann::json compiledInfo() {
    nlohmann::json info = nlohmann::json::object();
    // Copies each value into the object under its key, skipping empty values.
    const auto put = [&info](const char* key, std::string_view value) {
        if (!value.empty()) info[key] = std::string(value);
    };
    put("SUFeedURL", VANTOREL_UPDATE_FEED);
    put("SUPublicEDKey", VANTOREL_UPDATE_KEY);
    put("SUEnableAutomaticChecks", VANTOREL_UPDATE_AUTOMATIC_CHECKS);
    put("SUScheduledCheckInterval", VANTOREL_UPDATE_CHECK_INTERVAL);
    put("VLBuildDate", VANTOREL_BUILD_DATE);
    put("CFBundleShortVersionString", VANTOREL_VERSION);
    put("CFBundleVersion", VANTOREL_BUILD_NUMBER);
    put("CFBundleIdentifier", VANTOREL_IDENTIFIER);
    // A literal, so this entry is always present.
    put("CFBundleName", "Vantorel");
    return info;
}

}  // namespace appupdate
