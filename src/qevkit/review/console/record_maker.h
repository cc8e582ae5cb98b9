#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "qevkit/review/console/console_filters.h"
#include "qevkit/review/console/console_record.h"
#include "qevkit/review/ledger/ledger_memo.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "qevkit/review/seatboard/seat_board_cache.h"

namespace qevkit {

// Everything one rendering of the console's record is made from, fixed when
// it is asked for: the shared (never copied) reviews and verdicts, the watch
// roots and the filters.
struct RecordRequest {
    SeatBoardInputs board;
    ConsoleFilters filters;
    // Record files the scan could not read; none: no such lines.
    std::shared_ptr<const std::vector<QevUnreadableRecord>> unreadable;
};

// One rendering: the seat board under the filters and the record it shows.
struct RecordAnswer {
    std::shared_ptr<const SeatBoard> board;
    RecordModel record;
    std::thread::id madeOn;  // the thread that made it
};

// Makes the record from a request on whatever thread calls it, one request
// at a time, keeping the board, the ledger's unchanged lines and the
// resolved roots between requests. Every part of the work proportional to
// the number of reviews happens here, so a view can hand it to a worker.
class RecordMaker {
public:
    explicit RecordMaker(std::string home);

    RecordAnswer make(const RecordRequest& request);
    // The board of no reviews, for a view before its first answer.
    static std::shared_ptr<const SeatBoard> emptyBoard(const SeatBoardInputs& like);

    QevService::CanonicalRootCache& roots() { return roots_; }

private:
    std::mutex lock_;
    std::string home_;
    QevService::CanonicalRootCache roots_;
    SeatBoardCache boards_;
    LedgerMemo memo_;
};

}  // namespace qevkit
