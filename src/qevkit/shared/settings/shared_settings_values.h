#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/providers/catalog/zephra_ai_pick.h"

namespace qevkit {

// What the shared settings file holds (or what a write should set): every
// field but the two at the end is absent when not stored.
struct SharedSettingsValues {
    std::optional<double> heartbeatSeconds;
    std::optional<bool> desktopNotifications;
    std::optional<std::string> notifyMinSeverity;
    std::optional<bool> notifyIncludeClean;
    std::optional<bool> sessionInjectEnabled;
    std::optional<bool> autoPushHighToAlerts;
    // Per analysis domain; keys other than the known domains are kept too.
    std::map<std::string, bool> notifyDomains;
    std::optional<std::string> modelLastWork;
    std::optional<std::string> modelLastCommit;
    std::optional<std::string> modelLastWave;
    std::optional<IvuResponseLength> ivuResponseLength;
    std::optional<ZephraAIPick> zephraaiReviews;
    std::optional<ZephraAIPick> zephraaiIvu;
    std::optional<std::string> ivuName;
    std::optional<std::string> ivuNamePronunciation;
    // Never stored: tells a write to remove the stored pronunciation.
    bool clearsIvuNamePronunciation = false;

    bool operator==(const SharedSettingsValues&) const = default;

    // The names of the fields that are set, in the file's order
    // ("heartbeatSeconds", ..., "notifyDomains.<key>", ..., "ivu.name",
    // "ivu.namePronunciation").
    std::vector<std::string> fieldNames() const;
    bool isEmpty() const { return fieldNames().empty(); }
};

}  // namespace qevkit
