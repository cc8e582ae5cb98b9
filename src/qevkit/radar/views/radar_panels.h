#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/store/radar_store.h"

namespace qevkit {

// The severity pill of a match: its word in capitals; a not-rated record
// names its source instead, a not-measured one is outlined dashed.
struct RadarPill {
    RadarSeverity severity = RadarSeverity::high;
    std::string word;
    bool operator==(const RadarPill&) const = default;
    static RadarPill of(RadarSeverity severity, RadarSource source);
};

struct RadarMatchRow {
    std::string id;
    RadarPill pill;
    std::string heading;
    std::string meta;
    std::string pointer;
    bool selected = false;
    bool operator==(const RadarMatchRow&) const = default;
};

// The list of matches: at most 60 rows, best first when a search is typed,
// newest first otherwise.
struct RadarMatches {
    static constexpr std::size_t shownLimit = 60;
    std::string title;
    std::string trailing;
    std::vector<RadarMatchRow> rows;
    bool operator==(const RadarMatches&) const = default;

    static RadarMatches of(const RadarSnapshot& snapshot, const std::string& query,
                           const std::optional<std::string>& selectedRowID);
    static RadarMatchRow row(const RadarRow& row, bool selected);
};

struct RadarFact {
    std::string label;
    std::string value;
    bool mono = false;
    bool operator==(const RadarFact&) const = default;
};

// One record's provenance; it offers no action but closing.
struct RadarInspectorModel {
    std::string title;
    bool untitled = false;
    std::optional<std::string> libraryWarning;
    std::vector<RadarFact> facts;
    std::optional<std::string> says;
    bool operator==(const RadarInspectorModel&) const = default;

    static RadarInspectorModel of(const RadarRow& row);
};

// How much of every source was read. Nothing unread passes for clean: an
// unread root or a not-measured record turns the tone to attention.
struct RadarCoverageModel {
    bool shown = false;
    bool attention = false;
    std::string overline;
    std::string sentence;
    std::vector<std::string> reasons;
    std::optional<std::string> failure;
    std::string stamp;
    bool operator==(const RadarCoverageModel&) const = default;

    struct Input {
        std::optional<RadarSnapshot> snapshot;
        bool ingesting = false;
        std::optional<TimePoint> lastIngestAt;
        std::optional<std::string> failure;
        TimePoint now{};
    };
    static RadarCoverageModel of(const Input& input);
    // "just now" under a minute either way; else the relative phrase.
    static std::string indexedWhen(TimePoint date, TimePoint now);
};

}  // namespace qevkit
