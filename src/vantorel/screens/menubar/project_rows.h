#pragma once
#include <memory>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"
#include "vantorel/screens/menubar/overview_row.h"

namespace vantorel {

// The popup's project rows: the overview's own rows (worst standing first)
// over the discovered projects and the review records.
namespace ProjectRows {

std::vector<OverviewRow> make(const std::vector<qevkit::DiscoveredProject>& discovered,
                              const std::vector<qevkit::QevReview>& reviews, const std::string& home, bool reviewsRead,
                              const std::set<std::string>& recordsWaiting);

// The rows, and which of their newest reviews still hold a finding without
// an operator verdict, made from the shared list on whatever thread calls:
// every walk over the reviews the popup needs.
struct Reading {
    std::vector<OverviewRow> rows;
    std::set<std::string> unjudged;  // review ids
    std::thread::id madeOn;          // the thread that made it
};
Reading read(const std::vector<qevkit::DiscoveredProject>& discovered,
             const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews, const std::string& home,
             bool reviewsRead, const std::set<std::string>& recordsWaiting,
             std::span<const qevkit::QevSeatVerdict> verdicts);

// "~/src/web" for a folder in the home folder, else the path itself.
std::string displayPath(const std::string& root, const std::string& home);

// The unwatched projects with a review store whose findings folder holds
// at least one record (blocking: reads folders).
std::set<std::string> recordsWaiting(const std::vector<qevkit::DiscoveredProject>& projects, const std::string& home);

}  // namespace ProjectRows

}  // namespace vantorel
