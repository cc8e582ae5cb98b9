#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/repoconfig/config_write_incomplete.h"
#include "qevkit/review/settingssave/review_settings_pane.h"

namespace qevkit {

struct QevReaderLexicon;

// What one Save of the review settings is asked to do.
struct ReviewSettingsSaveRequest {
    QevConfig config;
    ReviewSettingsPane pane = ReviewSettingsPane::heartbeat;
    std::optional<bool> pipelineEnabledAtOpen;
    std::optional<AppLocale> readerLanguage;
    std::shared_ptr<const QevReaderLexicon> readerTable;  // may be null
};

// How a Save went, repository by repository. The repositories that could
// be written were written; the configuration is stored on this computer
// whatever happened in them.
struct ReviewSettingsSaveOutcome {
    // A repository the save could not finish: what failed and why.
    struct Failed {
        std::string root;
        std::string path;
        std::string reason;  // the system's message
        bool operator==(const Failed&) const = default;
    };

    QevService::ConfigWriteIncomplete repos;  // written, not rewritten, staying off, refused links
    std::vector<Failed> failed;
    bool operator==(const ReviewSettingsSaveOutcome&) const = default;

    bool succeeded() const { return repos.isComplete() && failed.empty(); }
    // Every repository named with what happened there, for the save line.
    std::string errorDescription() const;
};

struct ReviewSettingsSaveContext {
    const Clock& clock;
    // Stores the configuration in the application's own store.
    std::function<void(const QevConfig&)> storeConfig;
    // Told after each repository, with how many of how many are done.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Merges the review settings into every watch root's .qev/config.json and
// kill-switch stamp, one repository at a time, going on past a repository
// that fails, then stores the configuration. Blocking: run it off the GUI
// thread.
ReviewSettingsSaveOutcome saveReviewSettings(const ReviewSettingsSaveRequest& request,
                                             const ReviewSettingsSaveContext& context);

}  // namespace qevkit
