#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace appupdate {

struct AppcastItem {
    std::string shortVersion;
    std::string build;  // ASCII digits only
    std::string enclosureUrl;
    std::int64_t length = 0;
    std::string edSignature;
    std::optional<std::string> minimumSystemVersion;
    bool operator==(const AppcastItem&) const = default;
};

// An update feed read by a fixed set of patterns (no XML parser): its date,
// the items it read and how many item openings it could not read.
struct Appcast {
    std::optional<qevkit::TimePoint> lastBuildDate;
    std::vector<AppcastItem> items;
    int unparsedItems = 0;
    bool operator==(const Appcast&) const = default;

    static Appcast parse(std::string_view feed);
    static std::optional<AppcastItem> newestItem(const std::vector<AppcastItem>& items);
    // "EEE, dd MMM yyyy HH:mm:ss Z", without the weekday, or without seconds.
    static std::optional<qevkit::TimePoint> rfc822(std::string_view text);
    // Group 1 of the first match, or of every match; patterns are
    // case-insensitive and the dot matches line ends.
    static std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text);
    static std::vector<std::string> captures(std::string_view pattern, std::string_view text);
    static int countMatches(std::string_view pattern, std::string_view text);
};

}  // namespace appupdate
