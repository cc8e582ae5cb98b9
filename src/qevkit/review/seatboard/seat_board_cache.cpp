#include "qevkit/review/seatboard/seat_board_cache.h"

namespace qevkit {

std::shared_ptr<const SeatBoard> SeatBoardCache::board(const SeatBoardInputs& inputs) {
    if (lastBoard_ && lastInputs_ && *lastInputs_ == inputs) {
        // Keep the newest lists: an equal list held under another pointer
        // is compared in full only once.
        lastInputs_ = inputs;
        return lastBoard_;
    }
    if (!projectsKey_ || !sameElements(projectsKey_->reviews, inputs.reviews) ||
        projectsKey_->watchRoots != inputs.watchRoots) {
        static const std::vector<QevReview> none;
        lastProjects_ = SeatBoard::projectEntries(inputs.reviews ? *inputs.reviews : none, inputs.watchRoots, roots_);
        projectsKey_ = ProjectsKey{inputs.reviews, inputs.watchRoots};
        ++projectBuilds_;
    }
    lastBoard_ = std::make_shared<const SeatBoard>(SeatBoard::build(inputs, lastProjects_, roots_));
    lastInputs_ = inputs;
    ++builds_;
    return lastBoard_;
}

}  // namespace qevkit
