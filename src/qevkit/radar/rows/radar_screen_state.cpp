/*
 * Picks the screen state in order: no roots means loading; a non-empty index shows results or no
 * results by hit count; otherwise unmeasured roots are counted; otherwise it is loading while
 * ingesting and empty after.
 */
#include "qevkit/radar/rows/radar_filter.h"

namespace qevkit {

RadarScreenState RadarScreenState::derive(bool ingesting, const RadarCoverage& coverage, long long indexTotal,
                                          long long hits) {
    if (coverage.roots.empty()) return {Kind::loading, 0};
    if (indexTotal > 0) return {hits > 0 ? Kind::results : Kind::noResults, 0};
    if (const auto n = coverage.notMeasuredRoots().size(); n > 0) return {Kind::notMeasured, n};
    return {ingesting ? Kind::loading : Kind::empty, 0};
}

}  // namespace qevkit
