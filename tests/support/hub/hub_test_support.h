/*
 * Lets hub tests lay out a project root, write review records into it in the review worker's file
 * layout, and build an AppState over the test environment's home. A test typically calls makeRoot,
 * writes Records with writeRecord, may store a review configuration through Hub::configure, then
 * calls Hub::make. Hub holds the defaults, configuration service and scheduler it hands to the
 * AppState's context, next to that state.
 */
#pragma once
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config_service.h"
#include "support/qt_wait.h"
#include "support/test_env.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/scheduling/qt_scheduler.h"

namespace hubtest {

// Runs the GUI thread's events until `done` holds or the time is up.
using testsupport::waitUntil;

// One finding of one seat in a record written by the stand-in.
struct Finding {
    // The seat must be one of the four seats writeRecord lays out. Any other seat gets a new
    // member entry holding only findings, with no ran or verdict.
    std::string seat = "zizev";
    std::string severity = "HIGH";
    std::string title = "Unchecked index";
};

// A Record with no findings gives a file where every seat passed and found nothing. `id` also
// names the file.
struct Record {
    std::string id;
    std::string createdAt = "2025-03-01T10:00:00Z";
    std::string projectName = "Parser";
    bool panelComplete = true;
    std::vector<Finding> findings;
};

// Writes <root>/.qev/findings/<id>.json as the review worker would.
inline std::string writeRecord(const std::string& root, const Record& record) {
    nlohmann::json members = nlohmann::json::object();
    // Every seat starts as a run that passed with an empty findings list, so the record is whole
    // even when it lists no findings.
    for (const char* seat : {"zizev", "echo", "zen", "obsidian"})
        members[seat] = {{"ran", true}, {"verdict", "PASS"}, {"summary", ""}, {"findings", nlohmann::json::array()}};
    // Findings are appended in order to their seat's list, so several findings for one seat all
    // land there.
    for (const auto& finding : record.findings)
        members[finding.seat]["findings"].push_back({{"severity", finding.severity}, {"title", finding.title}});
    // The panel always reports four seats expected and all four as ran, whatever the findings say.
    // Only `complete` follows the Record.
    nlohmann::json json = {
        {"id", record.id},
        {"created_at", record.createdAt},
        {"project", {{"id", record.projectName}, {"display_name", record.projectName}, {"repo_root", root}}},
        {"scope", "last-work"},
        {"headline", "QEV · review"},
        {"panel",
         {{"complete", record.panelComplete},
          {"expected", 4},
          {"failReasons", nlohmann::json::array()},
          {"ran", {"echo", "obsidian", "zen", "zizev"}},
          {"failed", nlohmann::json::array()}}},
        {"members", members}};
    std::string path = root + "/.qev/findings/" + record.id + ".json";
    testsupport::writeFile(path, json.dump(2));
    return path;
}

// A hub over the test's own home: in-memory defaults, a review
// configuration service over them, the Qt scheduler.
struct Hub {
    qevkit::InMemoryDefaults defaults;
    // Created on first use by ensureService, so configure and make share one service over the same
    // defaults.
    std::unique_ptr<qevkit::QevConfigService> configService;
    vantorel::QtScheduler scheduler;
    std::unique_ptr<vantorel::AppState> state;

    // Read from the current test environment on each call, not stored.
    std::string home() const { return testsupport::TestEnv::current().home; }

    // Stores the review configuration the hub will load.
    void configure(const std::function<void(qevkit::QevConfig&)>& edit) {
        ensureService();
        auto config = configService->loadConfig();
        edit(config);
        configService->saveConfig(config);
    }

    // Each call replaces any earlier AppState. The live scanner is set to return an empty report
    // before `adjust` runs, so a test can still replace it.
    vantorel::AppState& make(const std::function<void(vantorel::HubContext&)>& adjust = {}) {
        ensureService();
        vantorel::HubContext context{testsupport::TestEnv::current().paths, defaults, *configService, scheduler};
        context.liveScanner = [] { return qevkit::LiveScanReport{}; };
        if (adjust) adjust(context);
        state = std::make_unique<vantorel::AppState>(std::move(context));
        return *state;
    }

private:
    void ensureService() {
        // Built over the test home. make hands this same service to the AppState, so whatever
        // configure saved is what the state loads.
        if (!configService) configService = std::make_unique<qevkit::QevConfigService>(defaults, home());
    }
};

// Creates <test root>/<name> together with its .qev/findings folder, so writeRecord can write into
// it.
inline std::string makeRoot(const std::string& name) {
    std::string root = testsupport::TestEnv::current().root + "/" + name;
    std::filesystem::create_directories(root + "/.qev/findings");
    return root;
}

}  // namespace hubtest
