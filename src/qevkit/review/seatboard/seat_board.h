#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qevkit/review/seatboard/seat_board_inputs.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/verdicts/qev_seat_score.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

namespace QevService {
class CanonicalRootCache;
}

// One row of the project picker.
struct SeatBoardProject {
    std::string id;  // the project key
    std::string title;
    std::string root;
    std::int64_t reviewCount = 0;
    bool operator==(const SeatBoardProject&) const = default;
};

// One finding of one seat in one record. It keeps its record alive, so it
// may outlive the board it came from.
struct SeatFinding {
    ReviewSeat seat = ReviewSeat::zizev;
    // In the seat member's findings as listed; 32 bits, so with the seat it
    // takes one word of a board that holds one per finding.
    std::uint32_t position = 0;
    std::shared_ptr<const QevReview> review;  // the record; never null
    const QevFindingItem* item = nullptr;     // inside `review`

    // "<review id>#<seat>#<position>", e.g. r1#zen#2; also its identity.
    std::string id() const;
    const std::string& reviewID() const { return review->id; }

    bool operator==(const SeatFinding& other) const {
        return seat == other.seat && position == other.position && reviewID() == other.reviewID() &&
               *item == *other.item;
    }
};

// One seat's counts over the shown records.
struct SeatTally {
    std::int64_t findings = 0;  // findings that pass the severity filter
    std::int64_t ran = 0;
    std::int64_t failed = 0;
    std::int64_t didNotRun = 0;
    std::optional<std::string> latestFailure;  // the first failure met (newest with newest-first records)
    std::int64_t refused = 0;
    std::optional<std::string> latestRefusal;
    std::optional<std::string> latestExclusion;  // the first "not part of this review" reason
    bool operator==(const SeatTally&) const = default;
};

// The per-seat view of a set of records under the project, search, read
// and severity filters: immutable once built, read by the screens.
class SeatBoard {
public:
    using Roots = QevService::CanonicalRootCache;

    // Builds in one pass. Without `projects` the picker rows are made by
    // projectEntries.
    static SeatBoard build(const SeatBoardInputs& inputs, std::optional<std::vector<SeatBoardProject>> projects,
                           Roots& roots);
    static std::vector<SeatBoardProject> projectEntries(const std::vector<QevReview>& reviews,
                                                        const std::vector<std::string>& watchRoots, Roots& roots);

    // Records of the project under the search, read ones included.
    std::int64_t projectReviewCount() const { return projectReviewCount_; }
    // Records hidden because they are read; 0 when read ones are shown.
    std::int64_t hiddenReadCount() const { return hiddenReadCount_; }
    // The records of the project under the search, hidden read ones left
    // out; they live as long as the board.
    const std::vector<const QevReview*>& shownReviews() const { return shown_; }
    // The shown records whose headline severity is the filter word.
    const std::vector<const QevReview*>& visibleReviews() const { return visible_; }
    std::optional<std::int64_t> postureScore() const { return postureScore_; }
    std::int64_t postureMeasured() const { return postureMeasured_; }
    std::int64_t posturePopulation() const { return posturePopulation_; }
    const SeatTally& tally(ReviewSeat seat) const { return tallies_[static_cast<std::size_t>(seat)]; }
    const std::array<SeatTally, 4>& tallies() const { return tallies_; }
    const std::vector<SeatBoardProject>& projects() const { return projects_; }
    bool obsidianHasRun() const { return obsidianHasRun_; }
    const std::vector<QevSeatScore>& seatScores() const { return seatScores_; }

    // One seat's findings, or all four lists joined in seat order.
    std::vector<SeatFinding> findings(std::optional<ReviewSeat> seat) const;
    // One seat's filtered finding count, or the sum over the four.
    std::int64_t count(std::optional<ReviewSeat> seat) const;
    // The finding's current operator verdict.
    std::optional<QevSeatVerdictKind> verdict(const SeatFinding& finding) const;
    // The first shown record with that id.
    const QevReview* review(const std::string& id) const;

    bool operator==(const SeatBoard& other) const;

private:
    SeatBoard() = default;

    std::int64_t projectReviewCount_ = 0;
    std::int64_t hiddenReadCount_ = 0;
    std::vector<const QevReview*> shown_;
    std::vector<const QevReview*> visible_;
    std::optional<std::int64_t> postureScore_;
    std::int64_t postureMeasured_ = 0;
    std::int64_t posturePopulation_ = 0;
    std::array<SeatTally, 4> tallies_{};
    std::vector<SeatBoardProject> projects_;
    bool obsidianHasRun_ = false;
    std::vector<QevSeatScore> seatScores_;
    std::array<std::vector<SeatFinding>, 4> findingsBySeat_;
    std::unordered_map<std::string, std::size_t> reviewIndex_;
    std::unordered_map<QevSeatVerdictIdentity, QevSeatVerdictKind, QevSeatVerdictIdentityHash> judgements_;
    // The records the shown pointers point into: the input list itself when
    // no project or search narrows it, else the filtered copies.
    SharedReviews records_;
};

}  // namespace qevkit
