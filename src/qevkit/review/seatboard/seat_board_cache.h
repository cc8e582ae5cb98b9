#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/seatboard/seat_board.h"

namespace qevkit {

// Keeps the last seat board and hands the same one back while the inputs
// stay equal; the project rows are kept apart and made again only when the
// records or the watch roots change. Belongs to one view on one thread: no
// lock.
class SeatBoardCache {
public:
    explicit SeatBoardCache(SeatBoard::Roots& roots) : roots_(roots) {}

    std::shared_ptr<const SeatBoard> board(const SeatBoardInputs& inputs);

    std::int64_t builds() const { return builds_; }
    std::int64_t projectBuilds() const { return projectBuilds_; }

private:
    struct ProjectsKey {
        SharedReviews reviews;
        std::vector<std::string> watchRoots;
    };

    SeatBoard::Roots& roots_;
    std::optional<SeatBoardInputs> lastInputs_;
    std::shared_ptr<const SeatBoard> lastBoard_;
    std::optional<ProjectsKey> projectsKey_;
    std::vector<SeatBoardProject> lastProjects_;
    std::int64_t builds_ = 0;
    std::int64_t projectBuilds_ = 0;
};

}  // namespace qevkit
