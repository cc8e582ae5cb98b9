#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config_service.h"

namespace benchsupport {

// What a hub is built from over a generated home: its folders under
// `folder`, in-memory defaults, and the review configuration watching
// `roots` with highs pushed to the alerts.
struct BenchHubHome {
    qevkit::AppPaths paths;
    qevkit::InMemoryDefaults defaults;
    qevkit::QevConfigService configService;

    BenchHubHome(const std::string& home, const std::string& folder, const std::vector<std::string>& roots)
        : configService(defaults, home) {
        paths.home = home;
        paths.supportFolder = folder + "/support";
        paths.configFolder = folder + "/config";
        auto config = configService.loadConfig();
        config.watchRoots = roots;
        config.autoPushHighToAlerts = true;
        configService.saveConfig(config);
    }
};

}  // namespace benchsupport
