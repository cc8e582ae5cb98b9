#pragma once
#include <nlohmann/json.hpp>

namespace appupdate {

// The build's own information entries, compiled in from the configure
// options: "SUFeedURL", "SUPublicEDKey", "SUEnableAutomaticChecks",
// "SUScheduledCheckInterval", "VLBuildDate", "CFBundleShortVersionString",
// "CFBundleVersion", "CFBundleIdentifier" and "CFBundleName". An option left
// empty leaves its entry out.
nlohmann::json compiledInfo();

}  // namespace appupdate
