#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "qevkit/review/workerenv/operator_env.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

namespace qevkit {
class Defaults;
class LaneBus;
class FolderWatching;
class ProcessRunner;
class QevConfigService;
class Keychain;
namespace history {
class KestruneScratchpadClipboard;
}
}  // namespace qevkit

namespace vantorel {

// What the state hub is built from: where things live, the user defaults
// and review configuration service, the clock, the scheduler of the GUI
// thread, the process runner, and the hooks of neighbouring subsystems.
// The application fills it once at start-up; tests fill it with their own
// home, in-memory defaults, a manual scheduler or stand-in scanners.
struct HubContext {
    qevkit::AppPaths paths;
    qevkit::Defaults& defaults;
    qevkit::QevConfigService& qevConfigService;
    qevkit::Scheduler& scheduler;
    std::shared_ptr<const qevkit::Clock> clock = std::make_shared<qevkit::SystemClock>();
    std::shared_ptr<const qevkit::ProcessRunner> runner;  // none: one for paths.home
    // The process's environment as the review worker's settings see it.
    qevkit::QevService::EnvLookup environment;  // none: the real environment
    // Folder watching of the review event bus; none: inotify.
    std::function<std::unique_ptr<qevkit::FolderWatching>()> folderWatching;
    // Replaces the live monitor; none: the real scan of the agents' stores.
    std::function<qevkit::LiveScanReport()> liveScanner;
    // The lane bus; none: the mailbox under paths.home.
    std::shared_ptr<qevkit::LaneBus> laneBus;
    // The keyring that keeps the scratchpad's key; none: the desktop's
    // Secret Service.
    std::shared_ptr<qevkit::Keychain> keychain;
    // Where scratchpad copies go; none: the desktop's clipboard.
    std::shared_ptr<qevkit::history::KestruneScratchpadClipboard> scratchpadClipboard;
    HubNeighbours neighbours;
    // The team board's HTTP client and keyring; none: libcurl and the
    // desktop's Secret Service.
    std::optional<TeamCloudServices> teamCloud;
    // Opens a web page (the team's console); none: the desktop portal, else
    // Qt's desktop services.
    std::function<void(const std::string& address)> openWebPage;
    // What this build says of itself, for exports and the diagnostics report.
    BuildStamp build;
    // The process's working folder at start (the evidence workspace indexes
    // it when it is a git working tree other than the home); empty: none.
    std::string currentDirectory;
    double reviewRunTimeoutSeconds = 300;
    int workerThreads = 4;
};

}  // namespace vantorel
