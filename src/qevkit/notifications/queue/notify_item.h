#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::QevNotifyQueue {

// One request of the review worker for a desktop notification, as read from
// its drop file in the queue (or in the missed folder).
struct Item {
    std::string id;
    std::string title;
    std::string body;
    std::string deepLink;  // normalised route name
    std::string filePath;  // where the drop was read
    std::optional<TimePoint> createdAt;
    std::optional<std::string> severity;  // upper case
    bool partial = false;
    std::optional<std::string> project;
    std::optional<bool> reviewed;
    std::optional<std::string> headline;
    std::optional<std::string> reviewID;
    std::optional<std::vector<std::string>> issueFingerprints;

    bool operator==(const Item&) const = default;

    std::string fileName() const;
    // The file name without its extension (the last ".json").
    std::string baseName() const;
};

// Severity words that rank below high; every other drop is guarded: it stays
// longer in the queue and goes to "missed" when it was never shown.
inline const std::set<std::string, std::less<>>& belowHighSeverities() {
    static const std::set<std::string, std::less<>> words{"MED", "MEDIUM", "LOW", "INFO"};
    return words;
}
inline const std::set<std::string, std::less<>>& knownGuardedSeverities() {
    static const std::set<std::string, std::less<>> words{"CRITICAL", "HIGH", "UNKNOWN", "UNREVIEWED"};
    return words;
}

bool isBelowHigh(const Item& item);

// Turns a route name from a drop into the route the application opens
// (handed down by the application, which owns its destinations). Absent:
// trimmed and lower-cased, with an empty result read as "qev".
using LinkNormalizer = std::function<std::string(const std::optional<std::string>&)>;
std::string normalizeWith(const LinkNormalizer& normalizer, const std::optional<std::string>& link);

}  // namespace qevkit::QevNotifyQueue
