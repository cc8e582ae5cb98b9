#pragma once
#include <optional>
#include <string>

#include "qevkit/overview/rows/overview_standing.h"

namespace qevkit {

// One project on the overview, identified by its standardised root; every
// text is finished and localised when the row is made.
struct OverviewRow {
    std::string root;
    std::string name;
    std::string displayPath;
    bool watched = false;
    OverviewStanding standing;
    std::string reviewSentence;
    std::string decisions;
    std::string bylawReach;
    std::string lastReview;
    std::optional<std::string> newestReviewID;
    bool operator==(const OverviewRow&) const = default;
};

// The one action the overview offers first.
struct OverviewPrimary {
    enum class Kind { watch, run, open, addFolder, readRecord };
    Kind kind = Kind::addFolder;
    std::string scope;  // run: "last-work" or "last-commit"
    std::string root;   // watch, run, open
    std::string title;
    bool operator==(const OverviewPrimary&) const = default;
};

// The one-line reading of a page header; its standing picks the colour.
struct OverviewReading {
    std::string overline;
    std::string sentence;
    OverviewStanding standing;
    bool operator==(const OverviewReading&) const = default;
};

}  // namespace qevkit
