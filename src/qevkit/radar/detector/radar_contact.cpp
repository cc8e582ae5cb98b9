/*
 * Converts radar enums to and from their stored words, fills in a trace's last-event time, and
 * counts ledger directives per contact. Each word pair is looked up linearly in both directions
 * from one switch or table. An unknown word yields nullopt, and an out-of-range enum value falls
 * back to the first word.
 */
#include "qevkit/radar/detector/radar_contact.h"

#include <algorithm>

namespace qevkit {

std::string_view RadarActivity::raw(Kind kind) {
    switch (kind) {
        case Kind::action: return "action";
        case Kind::prompt: return "prompt";
        case Kind::turnEnd: return "turn_end";
        case Kind::sessionEnd: return "session_end";
    }
    // Reached only for a value outside the enumerators, which then reads as an action.
    return "action";
}

std::optional<RadarActivity::Kind> RadarActivity::kindFromRaw(std::string_view word) {
    for (const auto kind : {Kind::action, Kind::prompt, Kind::turnEnd, Kind::sessionEnd})
        if (raw(kind) == word) return kind;
    return std::nullopt;
}

RadarTrace RadarTrace::make(RadarContactID contact, std::optional<std::string> cwd, std::optional<std::string> branch,
                            std::vector<RadarActivity> activities, RadarTraceCapabilities capabilities,
                            RadarTraceReading reading, std::optional<TimePoint> lastEventAt) {
    // Only fills in a missing time. With activities at 10, 30 and 20 seconds it becomes 30; with
    // no activities it stays empty.
    if (!lastEventAt)
        for (const auto& activity : activities)
            if (!lastEventAt || activity.at > *lastEventAt) lastEventAt = activity.at;
    return {std::move(contact), std::move(cwd),     std::move(branch), std::move(activities),
            capabilities,       std::move(reading), lastEventAt};
}

namespace {
constexpr std::pair<RadarDirectiveStage, std::string_view> kRadarStageWords[] = {
    {RadarDirectiveStage::issued, "issued"},
    {RadarDirectiveStage::delivered, "delivered"},
    {RadarDirectiveStage::acknowledged, "acknowledged"},
    {RadarDirectiveStage::fixed, "fixed"},
    {RadarDirectiveStage::verified, "verified"},
};
}  // namespace

std::string_view radarDirectiveStageRaw(RadarDirectiveStage stage) {
    for (const auto& [s, word] : kRadarStageWords)
        if (s == stage) return word;
    return "issued";
}

std::optional<RadarDirectiveStage> radarDirectiveStage(std::string_view word) {
    for (const auto& [s, w] : kRadarStageWords)
        if (w == word) return s;
    return std::nullopt;
}

RadarDirectiveTally RadarDirectiveTally::tally(const RadarDirectiveLedgerReading& ledger,
                                               const RadarContactID& contact) {
    switch (ledger.kind) {
        case RadarDirectiveLedgerReading::Kind::unreadable: return {Kind::unmeasured, ledger.reason, {}};
        // Having no ledger at all reads as noneIssued, the same as a ledger that names nobody
        // here.
        case RadarDirectiveLedgerReading::Kind::noLedger: return {};
        case RadarDirectiveLedgerReading::Kind::read: break;
    }
    std::map<RadarDirectiveStage, int> counts;
    // Matching uses the full contact id, agent included, so a sub-agent's directives are not
    // counted toward its session's main thread.
    for (const auto& entry : ledger.entries)
        if (entry.target == contact) ++counts[entry.stage];
    // Returning noneIssued here keeps a counts tally from ever being empty. E.g. entries issued→A,
    // delivered→A and issued→B, tallied for A, give {issued: 1, delivered: 1}.
    if (counts.empty()) return {};
    return {Kind::counts, {}, std::move(counts)};
}

}  // namespace qevkit
