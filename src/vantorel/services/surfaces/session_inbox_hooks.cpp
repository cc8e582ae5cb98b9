/*
 * Fills the hub's inbox hooks with session-inject helpers. When a writer is given, the agent
 * platforms' writes go through its single writer thread. writeSessionInbox writes the inbox on the
 * caller's thread, but its platform callbacks only queue work. markInboxConsumed moves the whole
 * consume onto the writer. Because both use one first-in, first-out thread, a consume always runs
 * after the inject it takes back. agentPlatformSurfaces supplies callbacks that loop over every
 * platform adapter detected in a root.
 */
#include "vantorel/services/surfaces/session_inbox_hooks.h"

#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/files/writes_under_way.h"
#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/surfaces/inbox/session_inject_payload.h"
#include "vantorel/services/neighbours/hub_neighbours.h"

namespace vantorel {

void installSessionInbox(HubNeighbours& neighbours, const qevkit::QevSessionInject::Places& places,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms, AgentPlatformWrites* writer) {
    // With a writer, each platform callback is wrapped so that calling it only queues the job.
    // Without one, the callbacks run inline on whichever thread calls the hook.
    const auto posted = writer ? writer->offTheGuiThread(platforms) : platforms;
    neighbours.writeSessionInbox = [places, posted](const qevkit::QevReview& review,
                                                    const std::vector<std::string>& watchRoots) {
        const auto payload = qevkit::QevSessionInject::payload(review, false, places.home);
        return qevkit::QevSessionInject::writeInbox(review.repoRoot, payload, places, watchRoots, true, posted);
    };
    // The unwrapped platforms are captured here because the whole consume lambda is posted. The
    // platform calls inside it already run on the writer thread and must not be queued a second
    // time.
    neighbours.markInboxConsumed = [places, clock, platforms, writer](const std::set<std::string>& ids,
                                                                      const std::vector<std::string>& watchRoots) {
        // now is taken when the acknowledgement is asked for, not when the writer reaches it. A
        // consume that waits in the queue therefore records the request time.
        auto consume = [ids, watchRoots, places, now = clock->now(), platforms] {
            qevkit::QevSessionInject::markConsumed(ids, watchRoots, places, now, platforms);
        };
        if (writer)
            writer->post(std::move(consume));
        else
            consume();
    };
}

qevkit::QevSessionInject::PlatformSurfaces agentPlatformSurfaces() {
    qevkit::QevSessionInject::PlatformSurfaces platforms;
    platforms.fanOut = [](const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                          const std::string& watchRoot) {
        // A failing adapter is logged and the loop moves on, so one platform's error does not keep
        // the others from receiving the finding.
        for (const auto* adapter : qevkit::AgentPlatformRegistry::detectedPlatforms(root))
            if (auto r = adapter->injectFinding(markdown, payload, root, watchRoot); !r)
                qevkit::Log::application("agentPlatforms").error(r.error().description());
    };
    platforms.clearInject = [](const std::string& root, const std::string& watchRoot) {
        for (const auto* adapter : qevkit::AgentPlatformRegistry::detectedPlatforms(root))
            if (auto r = adapter->clearInject(root, watchRoot); !r)
                qevkit::Log::application("agentPlatforms").error(r.error().description());
    };
    return platforms;
}

void AgentPlatformWrites::post(std::function<void()> work) {
    // The Scope is created at posting and lives as long as the captured lambda. The write
    // therefore counts as under way from the moment it is queued, not only while it runs.
    writer_.start(
        [work = std::move(work), underWay = std::make_shared<const qevkit::WritesUnderWay::Scope>()] { work(); });
}

qevkit::QevSessionInject::PlatformSurfaces AgentPlatformWrites::offTheGuiThread(
    qevkit::QevSessionInject::PlatformSurfaces surfaces) {
    qevkit::QevSessionInject::PlatformSurfaces posted;
    // An empty callback stays empty rather than being wrapped, so a caller's test for a missing
    // callback still sees it missing.
    if (surfaces.fanOut)
        posted.fanOut = [this, fanOut = surfaces.fanOut](const std::string& markdown, const nlohmann::json& payload,
                                                         const std::string& root, const std::string& watchRoot) {
            // The arguments are copied into the job because the caller's references may be gone by
            // the time the writer thread runs it.
            post([fanOut, markdown, payload, root, watchRoot] { fanOut(markdown, payload, root, watchRoot); });
        };
    if (surfaces.clearInject)
        posted.clearInject = [this, clear = surfaces.clearInject](const std::string& root,
                                                                  const std::string& watchRoot) {
            post([clear, root, watchRoot] { clear(root, watchRoot); });
        };
    return posted;
}

}  // namespace vantorel
