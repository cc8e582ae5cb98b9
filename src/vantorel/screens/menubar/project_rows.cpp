/*
 * Builds the popup's project rows through the shared project overview and, in read, also finds
 * which rows' newest reviews still hold an unjudged finding. read makes the rows first, then maps
 * each newest review id to its first record in the shared list, then asks the seat judgement about
 * each found record and notes the calling thread.
 */
#include "vantorel/screens/menubar/project_rows.h"

#include <map>

#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/judgement/seat_judgement.h"

namespace vantorel::ProjectRows {

std::string displayPath(const std::string& root, const std::string& home) {
    return qevkit::ProjectOverview::displayPath(root, home);
}

std::set<std::string> recordsWaiting(const std::vector<qevkit::DiscoveredProject>& projects, const std::string& home) {
    return qevkit::ProjectOverview::recordsWaiting(projects, qevkit::ProjectDiscovery::live(), home);
}

std::vector<OverviewRow> make(const std::vector<qevkit::DiscoveredProject>& discovered,
                              const std::vector<qevkit::QevReview>& reviews, const std::string& home, bool reviewsRead,
                              const std::set<std::string>& recordsWaiting) {
    // The popup shows no decisions column: they are left unread here.
    static const std::vector<qevkit::DriftRow> kNoDecisions;
    return qevkit::ProjectOverview::rows(
        {discovered, reviews, kNoDecisions, home, {}, {}, reviewsRead, false, recordsWaiting});
}

Reading read(const std::vector<qevkit::DiscoveredProject>& discovered,
             const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews, const std::string& home,
             bool reviewsRead, const std::set<std::string>& recordsWaiting,
             std::span<const qevkit::QevSeatVerdict> verdicts) {
    Reading reading;
    reading.rows = make(discovered, *reviews, home, reviewsRead, recordsWaiting);
    // Keys view the ids held in reading.rows, which stay put until the map is gone; rows sharing a
    // newest review collapse to one key, and nullptr means no record matched yet.
    std::map<std::string_view, const qevkit::QevReview*> byId;
    for (const auto& row : reading.rows)
        if (row.newestReviewID) byId.emplace(*row.newestReviewID, nullptr);
    for (const qevkit::QevReview& review : *reviews)
        if (auto it = byId.find(review.id); it != byId.end() && !it->second) it->second = &review;
    // Ids whose record never turned up stay null and are skipped; the map walks ids in sorted
    // order, so each id is judged once.
    for (const auto& [id, review] : byId) {
        // The finding keeps the shared list alive, not a copy of its record.
        if (review &&
            qevkit::SeatJudgement::worstUnjudged(std::shared_ptr<const qevkit::QevReview>(reviews, review), verdicts))
            reading.unjudged.insert(std::string(id));
    }
    // Records the building thread so whoever takes the reading can check where it was made.
    reading.madeOn = std::this_thread::get_id();
    return reading;
}

}  // namespace vantorel::ProjectRows
