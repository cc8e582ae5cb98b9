#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/console/console_filters.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/ledger_memo.h"
#include "qevkit/review/seatboard/seat_board.h"

namespace qevkit {

// The review ids acknowledge-all takes: with every seat, the reviews the
// board lists under its filters, in order; with one seat, each review behind
// that seat's findings once, in first-seen order.
std::vector<std::string> ackTargets(const SeatBoard& board, std::optional<ReviewSeat> seat);

// The empty state shown when the filters hide every ledger line: its words
// and the one thing its button undoes.
struct FilteredEmptyCopy {
    enum class Action { showRead, clearFilters };
    std::string body;
    std::string cta;
    Action action = Action::clearFilters;
    bool operator==(const FilteredEmptyCopy&) const = default;
};
FilteredEmptyCopy filteredEmptyCopy(const SeatBoard& board, const ConsoleFilters& filters);

// "Read reviews hidden: N." over a seat's findings; none while read ones
// show or none are hidden.
std::optional<std::string> readHiddenText(const SeatBoard& board, const ConsoleFilters& filters);

// What the record shows under the toolbar.
struct RecordModel {
    enum class Body { firstRun, ledger, filteredEmpty, seatFindings };
    Body body = Body::firstRun;
    LedgerLines entries = sharedLedgerLines();  // under the project filter; shared, never copied to show
    std::string headline;
    LedgerPrimary primary;
    std::optional<FilteredEmptyCopy> empty;
    std::optional<std::string> readHidden;  // seat findings only
    std::optional<ReviewSeat> seat;
};

struct RecordInputs {
    const std::vector<QevReview>& reviews;
    const std::vector<std::string>& watchRoots;
    const std::vector<QevSeatVerdict>& verdicts;
    const ConsoleFilters& filters;
    const SeatBoard& board;
    std::string home;
    // Resolves the roots records were read from, so a record claiming another
    // repository says so; none leaves claims out.
    QevService::CanonicalRootCache* roots = nullptr;
    // Keeps unchanged lines between calls; none makes every line afresh.
    LedgerMemo* memo = nullptr;
    // Record files the scan could not read: each stands as a line of its own.
    const std::vector<QevUnreadableRecord>* unreadable = nullptr;
    // The shared list `reviews` is, when it is one: the memo then keeps the
    // reviews' fingerprints with it instead of hashing them at every call.
    std::shared_ptr<const std::vector<QevReview>> shared = nullptr;
};
RecordModel makeRecord(const RecordInputs& inputs);

}  // namespace qevkit
