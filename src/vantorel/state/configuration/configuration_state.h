#pragma once
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/userconfig/config.h"
#include "qevkit/review/config/qev_config.h"

namespace vantorel {

// The user's configuration (`config`) and the review configuration
// (`qevConfig`) as the screens see them, with the shared watch list's
// error and the agent worktrees dropped from the watch roots at start.
class ConfigurationState : public QObject {
    Q_OBJECT
public:
    ConfigurationState(qevkit::Config& config, qevkit::QevConfig qevConfig, QObject* parent = nullptr);

    const qevkit::Config& config() const { return config_; }
    // Every edit of the user's configuration goes through here, so views hear of it.
    void editConfig(const std::function<void(qevkit::Config&)>& edit);

    const qevkit::QevConfig& qevConfig() const { return qevConfig_; }
    // Always assigns and notifies; when the watch roots changed (as ordered
    // lists) the watch-roots hook hears the previous ones.
    void setQevConfig(qevkit::QevConfig config);
    // Assigns only when different; whether it did.
    bool assignQevConfigIfChanged(qevkit::QevConfig config);
    using WatchRootsHook = std::function<void(const std::vector<std::string>& previous)>;
    void setWatchRootsHook(WatchRootsHook hook) { watchRootsHook_ = std::move(hook); }

    const std::optional<std::string>& sharedWatchListError() const { return sharedWatchListError_; }
    bool setSharedWatchListError(std::optional<std::string> error);

    const std::vector<std::string>& watchRootsRemovedOnLoad() const { return watchRootsRemovedOnLoad_; }
    void setWatchRootsRemovedOnLoad(std::vector<std::string> roots);

signals:
    void configChanged();
    void qevConfigChanged();
    void sharedWatchListErrorChanged();
    void watchRootsRemovedOnLoadChanged();

private:
    qevkit::Config& config_;
    qevkit::QevConfig qevConfig_;
    WatchRootsHook watchRootsHook_;
    std::optional<std::string> sharedWatchListError_;
    std::vector<std::string> watchRootsRemovedOnLoad_;
};

}  // namespace vantorel
