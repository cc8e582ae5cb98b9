#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/foundation/userconfig/config.h"
#include "support/history/kestrune_standin.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/history/journey_service.h"
#include "vantorel/services/history/scratchpad_driver.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/history/journey_state.h"
#include "vantorel/state/history/scratchpad_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace historytest {

// A clipboard that keeps what it was given, or refuses.
class RecordingClipboard final : public qevkit::history::KestruneScratchpadClipboard {
public:
    // Each accepted write, in the order it arrived.
    std::vector<std::string> writes;
    // While set, write returns the kWriteFailed error and records nothing.
    bool refuse = false;
    std::expected<void, std::string> write(const std::string& text) override {
        if (refuse) return std::unexpected(std::string(kWriteFailed));
        writes.push_back(text);
        return {};
    }
};

// The history drivers over the stand-in tool, with the alert rows the hub
// would rebuild from them.
struct HistoryRig {
    std::string toolFolder = testsupport::TestEnv::current().root + "/tool";
    qevkit::InMemoryDefaults defaults;
    std::string script;
    std::unique_ptr<qevkit::Config> config;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    vantorel::SessionHistoryState history;
    vantorel::JourneyState journey;
    vantorel::ActivityState activity;
    vantorel::AlertsState alerts;
    vantorel::WorkerPool pool{4};
    // Set to true so the node resolver answers nullopt, as if node were not on the machine.
    bool nodeMissing = false;
    // The services are declared after the state objects and the pool they take by reference, so
    // they are destroyed before those objects.
    std::unique_ptr<vantorel::SessionHistoryService> service;
    std::unique_ptr<vantorel::JourneyService> journeyService;

    explicit HistoryRig(const nlohmann::json& scenario = nlohmann::json::object()) {
        // The override is placed in defaults before Config is built from those defaults.
        script = testsupport::kestrune::installStandin(toolFolder, scenario);
        defaults.set("kestruneOverride", script);
        config = std::make_unique<qevkit::Config>(defaults, testsupport::TestEnv::current().home);
        auto runner = std::make_shared<qevkit::ProcessRunner>(
            qevkit::ProcessRunner::AllowList{testsupport::TestEnv::current().home, {}, {}});
        service = std::make_unique<vantorel::SessionHistoryService>(vantorel::SessionHistoryService::Parts{
            history, activity, pool, *config, runner, testsupport::TestEnv::current().home, clock,
            [this] {
                // The env check, the history load state and its note feed the ledger, together
                // with an empty review list and the manual clock's current time.
                qevkit::AlertLedger::StateSources sources;
                sources.envCheck = activity.envCheck();
                sources.kestruneState = history.loadState();
                sources.kestruneNote = history.note();
                alerts.rebuild(sources, false, std::make_shared<const std::vector<qevkit::QevReview>>(), clock->now());
            },
            [this] { journey.setLoadedScopeKey(""); },
            [this](std::optional<std::string_view> o, const std::string& home) -> std::optional<std::string> {
                if (nodeMissing) return std::nullopt;
                return qevkit::PathResolver::resolveNode(o, home);
            }});
        journeyService = std::make_unique<vantorel::JourneyService>(journey, history, *service, activity, pool,
                                                                    [this] { return clock->now(); });
    }

    void scenario(const nlohmann::json& s) { testsupport::kestrune::setScenario(toolFolder, s); }
    std::vector<std::vector<std::string>> calls() const { return testsupport::kestrune::calls(toolFolder); }
    // Alert ids in the order alerts() returns the rows.
    std::vector<std::string> alertIds() const {
        std::vector<std::string> ids;
        for (const auto& row : alerts.alerts()) ids.push_back(row.id);
        return ids;
    }
    // Runs `start` with a completion and waits for it.
    template <class Start>
    bool await(Start start) {
        bool finished = false;
        start([&finished] { finished = true; });
        return hubtest::waitUntil([&] { return finished; });
    }
};

}  // namespace historytest
