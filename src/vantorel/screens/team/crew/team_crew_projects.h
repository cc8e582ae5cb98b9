#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "qevkit/review/records/qev_review.h"

namespace vantorel::TeamCrewProjects {

// A project root as the crew lens keys it: a leading "~" expanded to
// `home`, empty and "." components and a trailing separator dropped, ".."
// resolved in absolute paths (kept as written in relative ones).
std::string rootKey(std::string_view root, std::string_view home);

// The crew board's projects: one per reviewed root (the newest record of
// each, the first listed on equal times), ordered by the root's key; then
// each watched root never reviewed, in configuration order, named by its
// last component, never opened, with no findings. No root is listed twice.
std::vector<ivukit::CrewBoardProject> of(const std::vector<qevkit::QevReview>& reviews,
                                         const std::vector<std::string>& watchRoots, std::string_view home);

}  // namespace vantorel::TeamCrewProjects
