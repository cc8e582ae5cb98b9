#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/overview/home/overview_fleet.h"
#include "qevkit/overview/rows/overview_row.h"
#include "qevkit/overview/rows/overview_snapshot.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

// The page of one project: its reading, ledger lines and decisions, the
// project's root compared in its standardised form throughout.
namespace ProjectPage {

std::string subtitle(const DiscoveredProject& project, const std::string& home);
OverviewReading reading(const DiscoveredProject& project, const std::vector<QevReview>& reviews, bool reviewsRead,
                        const std::string& home);
// None for a project nobody watches or before the records are read.
std::vector<LedgerEntry> ledger(const DiscoveredProject& project, const std::vector<QevReview>& reviews,
                                const FindingsLedger::JudgedCount& judged, bool reviewsRead, const std::string& home);
std::vector<DriftRow> decisions(const DiscoveredProject& project, const std::vector<DriftRow>& all,
                                const std::string& home);
// What the decisions section says when the project has none.
std::string noDecisionLine(const DiscoveredProject& project);
std::string bylawReachLine();

}  // namespace ProjectPage

namespace OverviewScreen {

// The project whose page is open: the first discovered project whose
// standardised root is exactly the open path (which is not standardised).
std::optional<DiscoveredProject> openProject(const OverviewSnapshot& snapshot,
                                             const std::optional<std::string>& openRoot, const std::string& home);

// The live tile's figures from the sessions; `read` once the live watch has
// read them.
OverviewLiveFigures liveFigures(const std::vector<LiveSession>& sessions, bool read);

}  // namespace OverviewScreen

}  // namespace qevkit
