/*
 * Declares the radar's judgments of a trace: condition kinds and loop shapes with their stored
 * words, the facts and verdict a condition carries, the tunable thresholds, the reason words used
 * for unmeasured results, and the judged contact. Only stuck and looping have detectors.
 * `RadarContact::build` fills a contact from a trace by calling the `RadarDetector` functions
 * declared at the end.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/radar/detector/radar_contact.h"

namespace qevkit {

// Stuck and looping are judged; the other three are words only.
enum class RadarConditionKind { stuck, looping, drifting, colliding, stoppedWithOpenHigh };
// The conditions that have detectors, which are the same two keys `RadarContact::build` fills.
inline constexpr RadarConditionKind kBuiltRadarConditions[] = {RadarConditionKind::stuck, RadarConditionKind::looping};
std::string_view radarConditionRaw(RadarConditionKind kind);
std::optional<RadarConditionKind> radarConditionKind(std::string_view word);

enum class RadarLoopShape { sameFailure, sameEdit };
std::string_view radarLoopShapeRaw(RadarLoopShape shape);
std::optional<RadarLoopShape> radarLoopShape(std::string_view word);

struct RadarConditionFacts {
    std::optional<std::string> tool;
    std::optional<std::string> subject;
    // Set only by stuck, together with callOpen. Looping sets repeats and loopShape, and sets
    // failureDigest only for sameFailure loops.
    std::optional<long long> quietSeconds;
    bool callOpen = false;
    std::optional<int> repeats;
    std::optional<RadarLoopShape> loopShape;
    std::optional<std::string> signature;
    std::optional<std::string> failureDigest;
    bool operator==(const RadarConditionFacts&) const = default;
};

// Present (since when, on what facts), unmeasured (why), or absent. A
// condition the trace cannot tell is never reported absent.
struct RadarConditionVerdict {
    enum class Kind { present, unmeasured, absent };
    Kind kind = Kind::absent;
    // Meaningful only when present; other verdicts leave it at the clock's epoch.
    TimePoint since{};
    RadarConditionFacts facts;
    // Set only by unmeasured.
    std::string reason;
    static RadarConditionVerdict present(TimePoint since, RadarConditionFacts facts) {
        return {Kind::present, since, std::move(facts), {}};
    }
    static RadarConditionVerdict unmeasured(std::string reason) {
        return {Kind::unmeasured, {}, {}, std::move(reason)};
    }
    static RadarConditionVerdict absent() { return {}; }
    bool operator==(const RadarConditionVerdict&) const = default;
};

struct RadarThresholds {
    // Seconds of silence before a working trace counts as stuck; 1200 is twenty minutes.
    double stuckAfter = 1200.0;
    // Counted in actions, not in all activities.
    int loopWindow = 12;
    int loopRepeats = 3;
    // Seconds the last event may lie ahead of now before stuck becomes unmeasured.
    double futureSkew = 300.0;
    // Returns the default values above.
    static RadarThresholds declared() { return {}; }
    bool operator==(const RadarThresholds&) const = default;
};

namespace RadarReason {
// Stored reason words, which traces, verdicts and scans carry as text in their reason fields.
inline constexpr std::string_view noActivity = "no_activity";
inline constexpr std::string_view clockAhead = "clock_ahead";
inline constexpr std::string_view noInFlightRecord = "no_in_flight_record";
inline constexpr std::string_view noOutcomeRecord = "no_outcome_record";
inline constexpr std::string_view notARegularFile = "not_a_regular_file";
inline constexpr std::string_view linkRefused = "link_refused";
inline constexpr std::string_view unreadableFolder = "unreadable_folder";
inline constexpr std::string_view tailOnly = "tail_only";
inline constexpr std::string_view skippedLines = "skipped_lines";
}  // namespace RadarReason

// A contact as the radar shows it, judged.
struct RadarContact {
    RadarContactID id;
    RadarOrchestrator orchestrator;
    std::optional<std::string> cwd;
    std::optional<std::string> branch;
    // Sorted and without duplicates.
    std::vector<std::string> files;
    std::optional<TimePoint> lastActed;
    RadarContactState state;
    RadarDirectiveTally directives;
    std::map<RadarConditionKind, RadarConditionVerdict> conditions;  // exactly stuck and looping

    static RadarContact build(const RadarTrace& trace, const RadarDirectiveTally& directives, TimePoint now,
                              const RadarThresholds& thresholds);
    bool operator==(const RadarContact&) const = default;
};

namespace RadarDetector {
bool isSubagentTool(const std::optional<std::string>& tool);
bool isEditTool(const std::optional<std::string>& tool);
bool isFileTool(const std::optional<std::string>& tool);
RadarContactState state(const RadarTrace& trace);
RadarConditionVerdict stuck(const RadarTrace& trace, TimePoint now, const RadarThresholds& thresholds);
RadarConditionVerdict looping(const RadarTrace& trace, const RadarThresholds& thresholds);
}  // namespace RadarDetector

}  // namespace qevkit
