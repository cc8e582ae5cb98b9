#pragma once
#include <string>
#include <vector>

#include "qevkit/overview/rows/overview_row.h"

namespace qevkit {

// The projects block of the home screen: a few chips while collapsed, the
// table of every project with a review set up and the group of those
// without one while expanded. Input order (worst first) is kept throughout.
namespace OverviewProjectsTable {

struct Groups {
    std::vector<OverviewRow> table;  // any standing but no review set up
    std::vector<OverviewRow> unset;  // no review set up
};
Groups split(const std::vector<OverviewRow>& rows);

inline constexpr std::size_t kChips = 5;
// The first five table rows; unset rows are never chips.
std::vector<OverviewRow> chips(const std::vector<OverviewRow>& rows);

// "All projects (9)" while collapsed (every row counted), "Fewer projects".
std::string toggleTitle(std::size_t rowCount, bool expanded);

// A chip opens a watched project's page; any other chip expands the block.
enum class ChipAction { openProject, expand };
ChipAction chipAction(const OverviewRow& row);

// The decisions column is drawn blocked when it mentions drift.
bool decisionsDrifted(const std::string& decisionsText);
// Only a project nobody watches is framed by the dashed border.
bool dashed(const OverviewRow& row);
// The row's spoken label.
std::string rowLabel(const OverviewRow& row);

}  // namespace OverviewProjectsTable

}  // namespace qevkit
