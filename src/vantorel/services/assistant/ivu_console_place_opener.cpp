/*
 * Gathers the files an assistant answer may point at and turns a named place into an action for
 * the chat. ivuPlaceCandidates merges the published reviews with fresh scans of the roots that
 * only the shared list adds. ivuPlaceOpener wraps IvuConsolePlaces::resolve, so each lookup ends
 * in an optional action handed to the chat's callback.
 */
#include "vantorel/services/assistant/ivu_console_place_opener.h"

#include <algorithm>
#include <cstdint>

namespace vantorel {

std::vector<qevkit::FindingPlaceCandidate> ivuPlaceCandidates(
    const IvuLiveContext::Snapshot& published, const std::optional<std::vector<std::string>>& shared,
    const std::function<std::vector<qevkit::QevReview>(const std::vector<std::string>& roots)>& scan,
    const std::string& home) {
    const std::vector<std::string>& configured = published.watchRoots;
    // A missing shared list counts as empty, so only the configured roots are looked under and
    // nothing is scanned.
    const std::vector<std::string> roots =
        IvuConsolePlaces::roots(configured, shared.value_or(std::vector<std::string>{}));
    std::vector<qevkit::QevReview> reviews;
    if (published.reviews) reviews = *published.reviews;
    // The configured roots were scanned by the application already.
    std::vector<std::string> unscanned;
    // Example: configured {a} and shared {a, b} give roots {a, b}; only b is unscanned and passed
    // to scan.
    for (const std::string& root : roots)
        if (std::find(configured.begin(), configured.end(), root) == configured.end()) unscanned.push_back(root);
    if (!unscanned.empty() && scan) {
        std::vector<qevkit::QevReview> more = scan(unscanned);
        reviews.insert(reviews.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return qevkit::FindingPlaces::candidates(reviews, roots, home);
}

ivukit::IvuPlaceOpener ivuPlaceOpener(std::shared_ptr<IvuConsolePlaces> places, std::string app,
                                      ivukit::IvuPlaceAction::Performer perform) {
    // The lambda holds its own share of places, so the resolver lives at least as long as the
    // opener.
    return [places = std::move(places), app = std::move(app), perform = std::move(perform)](
               const ivukit::IvuPlaceRef& place, std::function<void(std::optional<ivukit::IvuPlaceAction>)> done) {
        const std::optional<std::int64_t> line = place.line ? std::optional<std::int64_t>(*place.line) : std::nullopt;
        places->resolve(place.file, line,
                        [app, perform, done = std::move(done)](std::optional<IvuConsolePlaces::Resolved> resolved) {
                            // done may be empty. resolve can call back before it returns when its
                            // memo is fresh.
                            if (done) done(ivukit::IvuPlaceAction::of(resolved, app, perform));
                        });
    };
}

}  // namespace vantorel
