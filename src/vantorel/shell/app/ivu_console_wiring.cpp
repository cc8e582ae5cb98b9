/*
 * Connects the assistant console to the application's state hub. ivuConsoleAttachment builds
 * closures over the state: a copy of the decisions kept current under a mutex for fact sheets
 * built on any thread, a plain lookup that reads a review's sidecar on the worker pool, an
 * explicit-corpus fetcher bound to the configured team-cloud endpoint, and a route opener. The
 * remaining functions adapt notify items, lane messages and the live context for the assistant
 * host, and feedIvuLiveContext republishes reviews and watch roots on each change. The AppState
 * captured by reference must outlive every closure made here.
 */
#include "vantorel/shell/app/ivu_console_wiring.h"

#include <pwd.h>
#include <unistd.h>

#include <QObject>
#include <mutex>
#include <vector>

#include "ivukit/console/facts/ivu_console_facts.h"
#include "ivukit/console/facts/ivu_plain_lookup.h"
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/bylaw/bylaw_settings_model.h"
#include "vantorel/services/assistant/ivu_console_place_opener.h"
#include "vantorel/services/ivucorpus/ivu_explicit_corpus_cloud_fetcher.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/navigation/sidebar_item.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

std::string loginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r fills entry with strings stored in buffer; any failure, a missing entry or a
    // missing name gives an empty string.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

namespace {

// The account's full name, as the password database gives it (the first
// comma-separated field).
std::string ivuWiringFullName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    std::string gecos = found->pw_gecos;
    // find returns npos when there is no comma, and substr then keeps the whole field; "A.
    // User,Room 1,," gives "A. User".
    return gecos.substr(0, gecos.find(','));
}

// The decisions as last published, for fact sheets built on any thread.
struct IvuWiringDecisions {
    // Guards decisions and scanned together: take writes them on the GUI thread and consoleFacts
    // reads them from any thread.
    std::mutex mutex;
    std::vector<qevkit::DecisionRecord> decisions;
    bool scanned = false;
};

}  // namespace

IvuConsoleAttachment ivuConsoleAttachment(AppState& state, std::function<void()> bringForward) {
    IvuConsoleAttachment attachment;
    auto decisions = std::make_shared<IvuWiringDecisions>();
    // Holds only a weak pointer, so the connection does not keep the copy alive; once the
    // attachment's closures are gone, take does nothing.
    auto take = [&state, weak = std::weak_ptr<IvuWiringDecisions>(decisions)] {
        auto held = weak.lock();
        if (!held) return;
        std::lock_guard guard(held->mutex);
        held->decisions = state.decisions().registry().decisions;
        held->scanned = state.decisions().scanned();
    };
    // Taken once now so the first sheet sees the decisions published before the connection
    // existed.
    take();
    // The decisions state is also the context object, so the connection ends with it.
    QObject::connect(&state.decisions(), &DecisionsState::changed, &state.decisions(), take);
    // The bylaw's reach is measured afresh for each sheet, of the stored
    // document (or the built-in one) with the crew on duty.
    attachment.consoleFacts = [decisions, home = state.context().paths.home, user = loginName(),
                               full = ivuWiringFullName(), store = state.bylawStore(),
                               crew = crewOnDutyFrom(state.context().paths.supportFolder)] {
        ivukit::IvuConsoleFactsInput input;
        {
            // Copied under the lock so a concurrent take cannot change the vector mid-read.
            std::lock_guard guard(decisions->mutex);
            input.decisions = decisions->decisions;
            input.scanned = decisions->scanned;
        }
        input.userName = user;
        input.fullName = full;
        input.home = home;
        const qevkit::BylawCrew onDuty = crew();
        input.reach = qevkit::BylawReachSnapshot::capture(qevkit::BylawService::loadDocument(store), store.places,
                                                          store.clock->now(), &onDuty);
        // Always returns a value; the optional only matches the console's hook type.
        return std::optional(ivukit::consoleFacts(input));
    };
    attachment.plainLookup = ivuPlainLookup(state);
    attachment.installExplicitCorpus = [&state](ivukit::IvuExplicitCorpusSync& sync, std::optional<bool> chosen) {
        const HubContext& context = state.context();
        // Falls back to a Secret Service keychain when the hub provides none.
        std::shared_ptr<qevkit::Keychain> keyring =
            context.keychain ? context.keychain : std::make_shared<qevkit::SecretServiceKeychain>();
        const qevkit::KeychainPrimitives primitives = qevkit::KeychainPrimitives::over(std::move(keyring));
        // The endpoint as configured when each fetch starts; none: not signed in.
        auto endpoint = [&state]() -> std::optional<std::string> {
            // Read at each call, so a change to the configured endpoint applies from the next
            // fetch.
            const std::string& configured = state.config().teamCloudEndpoint();
            if (configured.empty()) return std::nullopt;
            return configured;
        };
        auto fetcher = std::make_shared<IvuExplicitCorpusCloudFetcher>(
            IvuExplicitCorpusCloudFetcher::live(std::move(endpoint), primitives),
            std::shared_ptr<WorkerPool>(&state.workers(), [](WorkerPool*) {}));
        installExplicitCorpusCloud(sync, std::move(fetcher), context.paths.supportFolder, primitives, chosen);
    };
    attachment.startNotifyDrain = [&state] { state.startQevNotifyDrain(); };
    attachment.openRoute = [&state, bringForward = std::move(bringForward)](const std::string& route) {
        const std::optional<SidebarItem> item = qevkit::fromRawValue<SidebarItem>(route);
        // A route that names no sidebar item is ignored, and the window is not brought forward.
        if (!item) return;
        state.navigation().setSidebarSelection(*item);
        if (bringForward) bringForward();
    };
    return attachment;
}

IvuConsoleAttachment::PlainLookup ivuPlainLookup(AppState& state) {
    return [&state](const std::string& key, std::function<void(std::optional<ivukit::IvuPlainFacts>)> answer) {
        // review points into this shared snapshot; its root and path are copied into the job
        // below, so the job does not depend on the snapshot.
        const ReviewsState::Reviews reviews = state.reviews().sharedReviews();
        const qevkit::QevReview* review = nullptr;
        if (reviews)
            for (const qevkit::QevReview& candidate : *reviews)
                if (candidate.id == key) {
                    review = &candidate;
                    break;
                }
        std::optional<qevkit::QevFindingItem> worst =
            review ? ivukit::IvuPlainLookup::worstFinding(*review) : std::nullopt;
        // With no matching review or no worst finding, answer is called at once with none, on the
        // calling thread.
        if (!worst) return answer(std::nullopt);
        // The sidecar is read on the pool; the answer comes back here.
        state.workers().run(
            &state,
            [root = review->repoRoot, path = review->path, finding = std::move(*worst)] {
                const qevkit::QevPlainExplanation::Loaded sidecar =
                    qevkit::QevPlainExplanation::load(root, path, qevkit::ProjectDiscovery::live());
                const auto lexicon = qevkit::QevReaderLexiconCache::shared().installed(std::nullopt);
                return ivukit::IvuPlainLookup::factsOf(finding, sidecar, lexicon.get());
            },
            std::move(answer));
    };
}

ivukit::IvuPlaceOpener ivuConsolePlaceOpener(AppState& state, std::shared_ptr<IvuLiveContext> context,
                                             std::shared_ptr<qevkit::Scheduler> gui) {
    const HubContext& hub = state.context();
    IvuConsolePlaces::Sources sources;
    // home, support folder and clock are captured by value, but defaults by pointer, so the hub's
    // defaults must outlive the opener.
    sources.candidates = [context, home = hub.paths.home, supportFolder = hub.paths.supportFolder,
                          defaults = &hub.defaults, clock = hub.clock] {
        // Each scan builds a configuration naming only the given roots, with a fresh
        // canonical-root cache per call.
        const auto scan = [&](const std::vector<std::string>& roots) {
            qevkit::QevConfig config;
            config.watchRoots = roots;
            qevkit::QevService::CanonicalRootCache canonical(home);
            const qevkit::QevScanContext scanning{*defaults, canonical, qevkit::QevService::ClaimLog::shared(), *clock};
            return qevkit::QevService::scanReviews(config, scanning);
        };
        // The shared watch list is loaded afresh from the support folder on each call, next to the
        // live context's current snapshot.
        return ivuPlaceCandidates(context->snapshot(),
                                  qevkit::SharedWatchList::inSupportFolder(supportFolder, home).load(), scan, home);
    };
    sources.installed = [&state] { return state.findingOpening().installedEditors(); };
    sources.preferred = [&state](const IvuConsolePlaces::Resolved& place) {
        return qevkit::FindingPlaces::preferredEditor(place, state.findingOpening().registry());
    };
    sources.clock = hub.clock;
    sources.gui = std::move(gui);
    // Background work for the places is posted to the pool, with no result sent back.
    sources.worker = [&state](std::function<void()> task) { state.workers().post(std::move(task)); };
    return ivuPlaceOpener(std::make_shared<IvuConsolePlaces>(std::move(sources)), state.findingOpening().hostName(),
                          [&state](const qevkit::FindingOpenPlan& plan) { state.findingOpening().perform(plan); });
}

std::function<void(const qevkit::QevNotifyQueue::Item&)> ivuDropHandOver(IvuHost& host) {
    // Each item is turned into a drop event and yielded to the host, which must outlive the
    // returned function.
    return
        [&host](const qevkit::QevNotifyQueue::Item& item) { host.yield(ivukit::IvuHostEvent::drop(ivuDropOf(item))); };
}

void tellIvuHostOfLaneMessages(HubNeighbours& neighbours, IvuHost& host) {
    neighbours.tellAssistantOfLaneMessage = [&host](const qevkit::LaneMessage& message) {
        // Only the message's sender is passed on.
        host.yield(ivukit::IvuHostEvent::lane(message.sender));
    };
}

std::function<std::map<std::string, std::string>()> ivuEngineStateWords(std::shared_ptr<IvuLiveContext> context) {
    return [context = std::move(context)] {
        // The words are derived from the live context's fact sheet at each call, so they follow
        // its latest publish.
        return ivuoutbound::ZephraAILiveFormServices::stateWords(context->factSheet(std::string()));
    };
}

void feedIvuLiveContext(AppState& state, const std::shared_ptr<IvuLiveContext>& context) {
    auto publish = [&state, weak = std::weak_ptr<IvuLiveContext>(context)] {
        // The weak pointer means that once the context is destroyed, later change signals publish
        // nothing.
        if (auto live = weak.lock())
            live->publish({state.reviews().sharedReviews(), state.configuration().qevConfig().watchRoots});
    };
    // Published at once so the context starts from the current reviews and watch roots rather than
    // waiting for the first change.
    publish();
    QObject::connect(&state.reviews(), &ReviewsState::qevReviewsChanged, &state.reviews(), publish);
    // Either signal republishes both values together, since the context takes reviews and roots in
    // one call.
    QObject::connect(&state.configuration(), &ConfigurationState::qevConfigChanged, &state.configuration(), publish);
}

}  // namespace vantorel
