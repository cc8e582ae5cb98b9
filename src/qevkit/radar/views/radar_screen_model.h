#pragma once
#include <optional>
#include <string>

#include "qevkit/radar/index/radar_index.h"
#include "qevkit/radar/rows/radar_filter.h"

namespace qevkit {

enum class RadarSkeletonKind { loading, unread, noMatch };

// What the radar shows under its banner: the cannot-open card alone, a state
// card over a skeleton, or the results.
struct RadarContent {
    enum class Kind { cannotOpen, loading, empty, notMeasured, noResults, results };
    Kind kind = Kind::loading;
    std::optional<std::string> symbol;  // a symbol name, none for the spinner or none at all
    std::string text;
    bool busy = false;
    std::optional<RadarSkeletonKind> skeleton;
    bool operator==(const RadarContent&) const = default;

    // The open error goes before the state.
    static RadarContent choose(const std::optional<std::string>& openError, const RadarScreenState& state,
                               long long indexTotal);
};

// The line the screen shows for this run when the index it found could not
// be used and was set aside; none otherwise.
std::optional<std::string> radarSetAsideLine(const std::optional<RadarIndex::SetAside>& aside);

// The placeholder's words: the tiles show "—" until something was counted,
// and 0 only after a search that matched nothing.
struct RadarSkeletonTexts {
    std::string tileValue;
    std::string tileLine;
    std::string plateTitle;
    std::string pulseLine;
    std::string heatLine;
    bool operator==(const RadarSkeletonTexts&) const = default;

    static RadarSkeletonTexts of(RadarSkeletonKind kind);
};

// A pick in the heat grid or the category bars: exactly that category (and
// project); the query, severities, sources, dates and limit stay.
RadarFilter radarPicked(RadarFilter filter, const std::string& category,
                        const std::optional<std::string>& project = std::nullopt);

}  // namespace qevkit
