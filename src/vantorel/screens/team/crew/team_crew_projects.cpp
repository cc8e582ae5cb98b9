/*
 * Turns reviews and watched roots into crew board projects. Reviews are grouped by their
 * standardised root, and only the newest review of each root is kept. Each kept review gives a
 * project with its honest state and the findings of all its seat runs, in key order. Every watched
 * root that has no review and has not been seen yet is then added once, in the given order, as
 * never opened with no findings.
 */
#include "vantorel/screens/team/crew/team_crew_projects.h"

#include <algorithm>
#include <map>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/seat_run.h"

namespace vantorel::TeamCrewProjects {

std::string rootKey(std::string_view root, std::string_view home) {
    // Roots are standardised against the home's user path so that different spellings of one
    // folder share a key.
    return qevkit::LexicalPath::standardize(root, qevkit::LexicalPath::userPath(home));
}

std::vector<ivukit::CrewBoardProject> of(const std::vector<qevkit::QevReview>& reviews,
                                         const std::vector<std::string>& watchRoots, std::string_view home) {
    // std::map orders its keys bytewise, which is the order of code points
    // for UTF-8 text.
    std::map<std::string, const qevkit::QevReview*> kept;
    for (const auto& review : reviews) {
        // The first review for a key is kept unless a later one is strictly newer, so on equal
        // times the earlier one in the input stays.
        auto [at, fresh] = kept.try_emplace(rootKey(review.repoRoot.view(), home), &review);
        if (!fresh && review.createdAt > at->second->createdAt) at->second = &review;
    }
    std::vector<ivukit::CrewBoardProject> projects;
    projects.reserve(kept.size() + watchRoots.size());
    for (const auto& [key, review] : kept) {
        ivukit::CrewBoardProject project;
        // Reviews whose root standardises to an empty key share one entry and are named by
        // projectName instead of a path component.
        project.name = key.empty() ? review->projectName.str() : qevkit::LexicalPath::lastComponent(key);
        project.state = qevkit::HonestState::of(*review).kind();
        for (auto& run : qevkit::seatRuns(*review))
            std::move(run.findings.begin(), run.findings.end(), std::back_inserter(project.findings));
        projects.push_back(std::move(project));
    }
    std::set<std::string> listed;
    for (const auto& root : watchRoots) {
        std::string key = rootKey(root, home);
        // Empty keys, roots that already have a review and roots already listed are all skipped.
        if (key.empty() || kept.contains(key) || !listed.insert(key).second) continue;
        projects.push_back({qevkit::LexicalPath::lastComponent(key), qevkit::HonestState::Kind::neverOpened, {}});
    }
    return projects;
}

}  // namespace vantorel::TeamCrewProjects
