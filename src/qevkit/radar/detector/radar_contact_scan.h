#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/radar/detector/radar_detector.h"

namespace qevkit {

struct RadarContactScanReport {
    struct Reading {
        enum class Kind { unreadable, read, noSource };
        Kind kind = Kind::noSource;
        std::string reason;  // unreadable
        bool operator==(const Reading&) const = default;
    };
    Reading reading;
    std::vector<RadarContact> contacts;  // newest first
    int considered = 0;
    int unreadable = 0;
    int outsideWindow = 0;
    int cut = 0;
    bool operator==(const RadarContactScanReport&) const = default;
};

// The Claude Code transcripts under `<home>/.claude/projects` that changed
// recently, each read and judged. Writes nothing; nothing in the
// application runs it yet.
namespace RadarContactScan {

inline constexpr double recentWithin = 21'600;
inline constexpr std::size_t maxContacts = 200;

RadarContactScanReport scan(const std::string& home, TimePoint now, const RadarDirectiveLedgerReading& directives,
                            double within, const ProjectDiscovery& fs);

}  // namespace RadarContactScan

}  // namespace qevkit
