#include "vantorel/services/surfaces/session_inbox_hooks.h"

#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/surfaces/inbox/session_inject_payload.h"
#include "vantorel/services/neighbours/hub_neighbours.h"

namespace vantorel {

void installSessionInbox(HubNeighbours& neighbours, const qevkit::QevSessionInject::Places& places,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms) {
    neighbours.writeSessionInbox = [places, platforms](const qevkit::QevReview& review,
                                                       const std::vector<std::string>& watchRoots) {
        const auto payload = qevkit::QevSessionInject::payload(review, false, places.home);
        return qevkit::QevSessionInject::writeInbox(review.repoRoot, payload, places, watchRoots, true, platforms);
    };
    neighbours.markInboxConsumed = [places, clock, platforms](const std::set<std::string>& ids,
                                                              const std::vector<std::string>& watchRoots) {
        qevkit::QevSessionInject::markConsumed(ids, watchRoots, places, clock->now(), platforms);
    };
}

qevkit::QevSessionInject::PlatformSurfaces agentPlatformSurfaces() {
    qevkit::QevSessionInject::PlatformSurfaces platforms;
    platforms.fanOut = [](const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                          const std::string& watchRoot) {
        qevkit::AgentPlatformRegistry::fanOut(markdown, payload, root, watchRoot);
    };
    platforms.clearInject = [](const std::string& root, const std::string& watchRoot) {
        for (const auto* adapter : qevkit::AgentPlatformRegistry::detectedPlatforms(root))
            (void)adapter->clearInject(root, watchRoot);
    };
    return platforms;
}

}  // namespace vantorel
