#pragma once
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "qevkit/foundation/settings/shared_watch_list.h"

namespace qevkit {
class QevConfigService;
}

namespace vantorel {

class ConfigurationState;

// Which folders are watch roots: agent worktrees leave at start, roots of
// live sessions join, the user adds folders, and the shared watch list
// (`watch-roots.json`) is kept in step with other programs without ever
// overwriting a file that cannot be read.
class WatchRootService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigurationState& configuration;
        qevkit::QevConfigService& configService;
        qevkit::SharedWatchList sharedWatchList;
        std::string home;
        std::function<std::vector<std::string>()> liveGitRoots;  // of the live sessions, in order
        std::function<void()> refreshQev;                        // start one review refresh
    };

    explicit WatchRootService(Parts parts, QObject* parent = nullptr);

    // At construction of the hub: drops agent worktrees, saving once.
    void removeAgentWorktreesOnLoad();
    std::vector<std::string> suggestedQevWatchRoots() const;
    void absorbLiveQevRoots();
    void addQevWatchRoot(const std::string& path);

    void startPublishingSharedWatchList();
    bool publishesSharedWatchList() const { return publishing_; }
    void publishSharedWatchList(const std::vector<std::string>& previous);

private:
    void assignRoots(std::vector<std::string> roots);

    Parts parts_;
    bool publishing_ = false;
};

}  // namespace vantorel
