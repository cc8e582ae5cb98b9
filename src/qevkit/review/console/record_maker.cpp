/*
 * Builds one console record per request under a single mutex: the seat board comes from the cached
 * board store, and the maker's root cache and ledger memo go to makeRecord so later requests reuse
 * them. A static helper builds a throwaway board of no reviews with its own fresh caches.
 */
#include "qevkit/review/console/record_maker.h"

namespace qevkit {

// Members initialize in declaration order (home_, roots_, boards_), so home is copied before it is
// moved into roots_, and boards_ is given an already built roots_.
RecordMaker::RecordMaker(std::string home) : home_(home), roots_(std::move(home)), boards_(roots_) {}

RecordAnswer RecordMaker::make(const RecordRequest& request) {
    static const std::vector<QevReview> noReviews;
    static const std::vector<QevSeatVerdict> noVerdicts;
    std::lock_guard hold(lock_);
    RecordAnswer answer;
    answer.board = boards_.board(request.board);
    const auto& reviews = request.board.reviews ? *request.board.reviews : noReviews;
    const auto& verdicts = request.board.verdicts ? *request.board.verdicts : noVerdicts;
    answer.record = makeRecord({reviews, request.board.watchRoots, verdicts, request.filters, *answer.board, home_,
                                &roots_, &memo_, request.unreadable.get(), request.board.reviews});
    answer.madeOn = std::this_thread::get_id();
    return answer;
}

std::shared_ptr<const SeatBoard> RecordMaker::emptyBoard(const SeatBoardInputs& like) {
    SeatBoardInputs inputs = like;
    inputs.reviews = std::make_shared<const std::vector<QevReview>>();
    inputs.verdicts = nullptr;
    QevService::CanonicalRootCache roots("");
    SeatBoardCache cache(roots);
    return cache.board(inputs);
}

}  // namespace qevkit
