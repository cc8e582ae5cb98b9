#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// How many review notifications were never shown, and how old the oldest
// is: the drops the notify drain settled into the queue's "missed" folder
// without a banner. Nothing deletes them, so the count has no time window.
struct MissedDropsSummary {
    std::int64_t count = 0;
    std::optional<TimePoint> oldest;  // none when no drop had a time
    TimePoint now{};                  // the moment of measurement
    bool operator==(const MissedDropsSummary&) const = default;
};

// What the measurement reads, the queue's own reading by default: the drop
// names in "missed" (no file read), then every drop or the named ones,
// each as its creation time (the drop's own, else the file's).
struct MissedDropsReader {
    std::function<std::set<std::string>(const std::string& supportFolder)> names;
    std::function<std::vector<std::optional<TimePoint>>(const std::string& supportFolder)> readAll;
    std::function<std::vector<std::optional<TimePoint>>(const std::string& supportFolder,
                                                        const std::set<std::string>& names)>
        readNamed;
    static MissedDropsReader queue();
};

// Remembers, per support folder, which drop names were measured and what
// they counted, so an unchanged folder costs one listing and no file read,
// and added drops cost only their own reads. Safe from any thread.
class MissedDropsMemo {
public:
    struct Measured {
        std::set<std::string> names;
        std::int64_t count = 0;
        std::optional<TimePoint> oldest;
        bool operator==(const Measured&) const = default;
    };

    // The record for these names: unchanged, extended by reading the added
    // drops, or none when a name went away (then the caller measures in full).
    std::optional<Measured> resolve(const std::string& folder, const std::set<std::string>& names,
                                    const MissedDropsReader& reader);
    void store(const std::string& folder, Measured measured);

private:
    std::mutex lock_;
    std::map<std::string, Measured> byFolder_;
};

namespace FindingsMissedDrops {

// Lists the folder and reads what the memo does not know. Never fails: a
// folder that is missing or cannot be listed counts 0.
MissedDropsSummary load(const std::string& supportFolder, TimePoint now, MissedDropsMemo& memo,
                        const MissedDropsReader& reader = MissedDropsReader::queue());

// "3 notifications never shown · oldest 2d ago"; none for a count of 0.
std::optional<std::string> line(const MissedDropsSummary& summary);
// The tooltip of the line.
std::string help(const std::string& line);
// The count with the grouping of the active language ("1,234").
std::string formatted(std::int64_t count);

}  // namespace FindingsMissedDrops

}  // namespace qevkit
