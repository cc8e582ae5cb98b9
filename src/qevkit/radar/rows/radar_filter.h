#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/rows/radar_outcome.h"
#include "qevkit/radar/rows/radar_row.h"

namespace qevkit {

// What the user searches for. Sets restrict one-of within a field and
// all-of between fields; a date bound excludes undated rows.
struct RadarFilter {
    std::string query;
    std::set<std::string> categories;
    std::set<RadarSeverity> severities;
    std::set<std::string> projects;
    std::set<RadarSource> sources;
    std::optional<TimePoint> from;  // at or after
    std::optional<TimePoint> to;    // before
    int limit = 200;
    bool operator==(const RadarFilter&) const = default;
};

struct RadarHit {
    RadarRow row;
    std::optional<double> rank;  // lower is better; none without a text query
    bool operator==(const RadarHit&) const = default;
};

// The counts behind the radar's charts, all under one filter.
struct RadarFacets {
    long long total = 0;
    std::map<std::string, long long> byCategory;
    std::map<RadarSeverity, long long> bySeverity;
    std::map<std::string, long long> byProject;
    std::map<RadarSource, long long> bySource;
    std::map<int, std::map<RadarSeverity, long long>> byDay;
    long long undated = 0;
    std::map<std::string, std::map<std::string, RadarSeverity>> worst;
    std::map<std::string, std::map<std::string, RadarSeverity>> worstMeasured;
    std::map<std::string, std::set<std::string>> unmeasuredCells;
    std::map<std::string, std::map<std::string, long long>> cells;
    std::map<std::string, std::map<RadarSeverity, long long>> severityByCategory;
    std::map<RadarCategoryBasis, long long> byBasis;
    std::map<std::string, std::map<RadarCategoryBasis, long long>> basisByCategory;
    bool operator==(const RadarFacets&) const = default;
};

// Which face the radar shows.
struct RadarScreenState {
    enum class Kind { notMeasured, loading, empty, noResults, results };
    Kind kind = Kind::loading;
    std::size_t notMeasuredCount = 0;  // notMeasured only
    bool operator==(const RadarScreenState&) const = default;

    static RadarScreenState derive(bool ingesting, const RadarCoverage& coverage, long long indexTotal, long long hits);
};

}  // namespace qevkit
