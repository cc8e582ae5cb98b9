#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/overview/rows/overview_row.h"

namespace qevkit {

// What needs the user now, worst first: findings, drifted decisions,
// projects nobody watches, reviews that stopped early, decisions never
// checked. An unread decision registry yields no decision need at all.
struct OverviewNeed {
    struct Action {
        enum class Kind { openProject, watch, openDecisions };
        Kind kind = Kind::openDecisions;
        std::string root;  // openProject, watch
        bool operator==(const Action&) const = default;
    };
    std::string id;  // "project:<root>", "decisions:drifted", "decisions:unverified"
    std::string overline;
    OverviewTone tone = OverviewTone::blocked;
    std::string sentence;
    std::string whereLine;
    std::string actionTitle;
    Action action;
    bool operator==(const OverviewNeed&) const = default;
};

// The line the needs card shows on top when nothing needs the user.
struct OverviewCalmLine {
    std::string overline;
    std::string sentence;
    OverviewTone tone = OverviewTone::observed;
    bool operator==(const OverviewCalmLine&) const = default;
};

namespace OverviewNeeds {

std::vector<OverviewNeed> build(const std::vector<OverviewRow>& rows, const std::vector<DriftRow>& decisions,
                                bool decisionsRead);
int neverOpened(const std::vector<OverviewRow>& rows);
// None while a need is left; "nothing needs you" only when both the records
// and the decisions were read, "not read yet" otherwise.
std::optional<OverviewCalmLine> calm(std::size_t needCount, bool reviewsRead, bool decisionsRead);

// What the card shows of the needs: all when expanded or fewer than four,
// else the first three and how many were left out.
struct Shown {
    std::vector<OverviewNeed> needs;
    int hiddenCount = 0;
};
Shown shown(const std::vector<OverviewNeed>& all, bool expanded);
// "Also waiting: 2 · Projects never opened: 3", or empty.
std::string moreLine(int hiddenCount, int neverOpened, bool expanded);
// Whether the card has a footer, and whether the footer has the toggle.
bool hasFooter(int hiddenCount, int neverOpened, bool expanded);
bool hasToggle(int hiddenCount, bool expanded);

}  // namespace OverviewNeeds

}  // namespace qevkit
