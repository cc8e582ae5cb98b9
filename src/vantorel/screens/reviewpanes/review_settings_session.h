#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/settingssave/review_settings_pane.h"
#include "vantorel/services/workers/repo_config_writes.h"

namespace vantorel {

class WorkerPool;

// The review console's own state behind its settings and evidence panes:
// the kill switch as it stood when the pipeline pane first appeared, the
// last Save's line, whether a Save is under way, and the first-run block's
// "show all repos" and note. It lives as long as the console does.
//
// Save runs on the worker pool, so the window keeps drawing while many
// repositories are written; one Save at a time.
class ReviewSettingsSession : public QObject {
    Q_OBJECT
public:
    struct Parts {
        WorkerPool& pool;
        std::shared_ptr<const qevkit::Clock> clock;
        std::function<qevkit::QevConfig()> config;  // the configuration as the hub holds it now
        // The configuration as the application's store last saved it: what the
        // Save's copy is an edit of. Asked on the GUI thread as the Save starts.
        std::function<qevkit::QevConfig()> savedConfig;
        // Stores what changed between the two in the application's store;
        // called on a pool thread.
        std::function<void(const qevkit::QevConfig& from, const qevkit::QevConfig& to)> storeEdit;
        std::function<void()> refresh;  // the hub's review refresh, after every Save
        // Held while the repositories are written; none: nothing else writes them.
        std::shared_ptr<RepoConfigWrites> writes;
    };

    explicit ReviewSettingsSession(Parts parts, QObject* parent = nullptr);

    // Taken once, the first time the pipeline pane appears.
    void notePipelinePaneShown();
    const std::optional<bool>& pipelineEnabledAtOpen() const { return pipelineEnabledAtOpen_; }

    // Starts a Save for `pane`; false when one is already under way.
    bool save(qevkit::ReviewSettingsPane pane);
    bool saving() const { return saving_; }
    std::pair<std::size_t, std::size_t> progress() const { return progress_; }
    const std::optional<std::string>& saveNote() const { return saveNote_; }
    const std::optional<std::string>& saveError() const { return saveError_; }

    bool showAllDiscoveredRepos() const { return showAllRepos_; }
    void showAllRepos();
    const std::optional<std::string>& firstRunNote() const { return firstRunNote_; }
    void setFirstRunNote(std::string note);

signals:
    void saveChanged();
    void saveFinished();
    void firstRunChanged();

private:
    Parts parts_;
    std::optional<bool> pipelineEnabledAtOpen_;
    bool saving_ = false;
    std::pair<std::size_t, std::size_t> progress_{0, 0};
    std::optional<std::string> saveNote_;
    std::optional<std::string> saveError_;
    bool showAllRepos_ = false;
    std::optional<std::string> firstRunNote_;
};

}  // namespace vantorel
