#include "vantorel/services/surfaces/session_inbox_hooks.h"

#include "qevkit/surfaces/inbox/session_inject_payload.h"
#include "vantorel/services/neighbours/hub_neighbours.h"

namespace vantorel {

void installSessionInbox(HubNeighbours& neighbours, const qevkit::AppPaths& paths,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms) {
    neighbours.writeSessionInbox = [paths, platforms](const qevkit::QevReview& review,
                                                      const std::vector<std::string>& watchRoots) {
        const auto payload = qevkit::QevSessionInject::payload(review, false, paths.home);
        return qevkit::QevSessionInject::writeInbox(review.repoRoot, payload, paths, watchRoots, true, platforms);
    };
    neighbours.markInboxConsumed = [paths, clock, platforms](const std::set<std::string>& ids,
                                                             const std::vector<std::string>& watchRoots) {
        qevkit::QevSessionInject::markConsumed(ids, watchRoots, paths, clock->now(), platforms);
    };
}

}  // namespace vantorel
