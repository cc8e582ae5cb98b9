/*
 * Holds the last snapshot the application published behind a mutex and builds fact sheets from a
 * copy of it. publish swaps the snapshot in, while snapshot and factSheet copy it out. factSheet
 * does the slow project discovery, sidecar reads and crew read after releasing the lock.
 */
#include "vantorel/services/assistant/ivu_live_context.h"

#include <chrono>

#include "qevkit/crew/store/company_profile_store.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/discovery/project_discovery.h"

namespace vantorel {

void IvuLiveContext::publish(Snapshot snapshot) {
    Snapshot previous;
    {
        std::lock_guard guard(mutex_);
        // The old snapshot moves into previous, which is declared outside the lock, so its reviews
        // are released only after the mutex is unlocked.
        previous = std::exchange(snapshot_, std::move(snapshot));
    }
}

IvuLiveContext::CrewReader IvuLiveContext::crewIn(const std::string& supportFolder) {
    return [supportFolder]() -> std::optional<ivukit::IvuQevContext::CrewInputs> {
        return ivukit::IvuQevContext::readCrew(
            qevkit::crew::CrewStore(qevkit::crew::CrewStore::defaultPath(supportFolder)),
            qevkit::crew::CompanyProfileStore(qevkit::crew::CompanyProfileStore::defaultPath(supportFolder)));
    };
}

IvuLiveContext::Snapshot IvuLiveContext::snapshot() const {
    std::lock_guard guard(mutex_);
    return snapshot_;
}

ivukit::IvuFactSheet IvuLiveContext::factSheet(const std::string&) {
    Snapshot snapshot;
    {
        std::lock_guard guard(mutex_);
        snapshot = snapshot_;
    }
    const qevkit::ProjectDiscovery discovery = qevkit::ProjectDiscovery::live();
    const std::vector<qevkit::DiscoveredProject> projects = discovery.discover(home_, snapshot.watchRoots);
    static const std::vector<qevkit::QevReview> none;
    // No published reviews reads as an empty list; the static keeps the reference valid.
    const std::vector<qevkit::QevReview>& reviews = snapshot.reviews ? *snapshot.reviews : none;
    // The reader holds discovery by reference, which is valid only during this call.
    const ivukit::IvuQevContext::PlainReader plain = [&discovery](const qevkit::QevReview& review) {
        return qevkit::QevPlainExplanation::load(review.repoRoot, review.path, discovery);
    };
    return ivukit::IvuQevContext::build(projects, reviews, userName_, home_, plain,
                                        crew_ ? crew_() : std::nullopt, std::chrono::system_clock::now());
}

}  // namespace vantorel
